#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs of it: the
# desktop entry and the AppStream metainfo validate, the icons have their sizes, and the
# Debian package carries the files (the window's and the command's), the shared-library
# dependencies and Qt's Wayland plugin, the -dev package the library's, and lintian finds
# nothing to warn of in either. As root it also
# installs the package with apt, starts `vantorel` from the PATH under Xvfb, and removes it.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail

build=$1
app_id=org.vantorel.Vantorel
HARNESS_NAME=package
source "$(dirname "$0")/../harness.sh"
work=$harness_work

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/vantorel" ] || fail "no bin/vantorel"
pass "installs bin/vantorel"

desktop="$prefix/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
grep -qx "Exec=vantorel" "$desktop" || fail "desktop entry does not start vantorel"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry names another icon"
pass "desktop entry validates"

metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "metainfo does not validate"
for needed in "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
              "<binary>vantorel</binary>" "<screenshot" "<content_rating" "<release "; do
    grep -qF "$needed" "$metainfo" || fail "metainfo lacks $needed"
done
pass "metainfo validates"

# Every language the program speaks also names and describes it on the desktop.
source_dir="$(dirname "$0")/../.."
languages=()
for ts in "$source_dir"/translations/vantorel_*.ts; do
    language=${ts##*/vantorel_}
    language=${language%.ts}
    languages+=("$language")
    for key in GenericName Comment Keywords; do
        grep -q "^$key\[$language\]=." "$desktop" || fail "desktop entry lacks $key[$language]"
    done
done
# Each text a software centre shows (summary, description, screenshot caption, release note)
# in each language, beside the English one.
untranslated=$(/usr/bin/python3 - "$metainfo" "${languages[@]}" <<'PYTHON'
import sys
import xml.etree.ElementTree as ElementTree
LANG = "{http://www.w3.org/XML/1998/namespace}lang"
root = ElementTree.parse(sys.argv[1]).getroot()
for parent in root.iter():
    for tag in ("summary", "p", "caption"):
        english = [c for c in parent.findall(tag) if c.get(LANG) is None]
        for language in sys.argv[2:]:
            have = [c for c in parent.findall(tag) if c.get(LANG) == language]
            if len(have) != len(english):
                print("%s %s: %d of %d" % (language, tag, len(have), len(english)))
PYTHON
) || fail "the metainfo could not be read"
[ -z "$untranslated" ] || fail "metainfo texts missing a translation: $untranslated"
[ ${#languages[@]} -ge 9 ] || fail "only ${#languages[@]} translations: ${languages[*]}"
pass "desktop entry and metainfo in ${languages[*]}"

png_size() {  # width x height from the PNG header
    local bytes
    read -r -a bytes < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}
for size in 48 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" || fail "no scalable icon"
pass "icons at 48, 128, 256 and scalable"

cmake --build "$build" --target deb >/dev/null || fail "cpack failed"
deb=$(ls "$build"/vantorel_*.deb | head -n1)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libmpfr6 libc6; do
    [[ "$depends" == *"$lib"* ]] || fail "package does not depend on $lib: $depends"
done
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/vantorel "./usr/share/applications/$app_id.desktop" \
            "./usr/share/metainfo/$app_id.metainfo.xml" ./usr/share/man/man1/vantorel.1.gz \
            ./usr/share/doc/vantorel/copyright ./usr/share/doc/vantorel/changelog.gz \
            ./usr/bin/vantorel-cli ./usr/share/man/man1/vantorel-cli.1.gz \
            ./usr/share/bash-completion/completions/vantorel-cli \
            ./usr/share/zsh/vendor-completions/_vantorel-cli \
            ./usr/share/fish/vendor_completions.d/vantorel-cli.fish; do
    [[ "$contents" == *" $file"* ]] || fail "package lacks $file"
done
pass "Debian package with Depends: $depends"

# The library's package: static libraries and headers, and the -dev packages they link.
dev_deb=$(ls "$build"/vantorel-dev_*.deb | head -n1)
[ "$(dpkg-deb -f "$dev_deb" Section)" = libdevel ] || fail "vantorel-dev is not in libdevel"
dev_depends=$(dpkg-deb -f "$dev_deb" Depends)
[[ "$dev_depends" == *libmpfr-dev* && "$dev_depends" == *libgmp-dev* ]] ||
    fail "vantorel-dev does not depend on MPFR's and GMP's -dev packages: $dev_depends"
dev_contents=$(dpkg-deb -c "$dev_deb")
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for file in ./usr/include/vantorel/vantorel.h "./usr/lib/$multiarch/libvantorel_solver.a" \
            "./usr/lib/$multiarch/cmake/Vantorel/VantorelConfig.cmake" \
            "./usr/lib/$multiarch/pkgconfig/vantorel.pc" ./usr/share/doc/vantorel-dev/copyright; do
    [[ "$dev_contents" == *" $file"* ]] || fail "vantorel-dev lacks $file"
done
[[ "$dev_contents" != *"/usr/bin/"* && "$contents" != *"/usr/include/"* ]] ||
    fail "the program's and the library's files are mixed"
pass "vantorel-dev with Depends: $dev_depends"

# Without Qt's Wayland plugin the window cannot open where there is no X server.
declared="$(dpkg-deb -f "$deb" Depends), $(dpkg-deb -f "$deb" Recommends)"
wayland_plugin='(^|[ ,])qt6-wayland([ ,(]|$)'
[[ "$declared" =~ $wayland_plugin ]] ||
    fail "package neither depends on nor recommends qt6-wayland: $declared"
pass "package brings Qt's Wayland plugin: Recommends: $(dpkg-deb -f "$deb" Recommends)"
qt_translations='(^|[ ,])qt6-translations-l10n([ ,(]|$)'
[[ "$declared" =~ $qt_translations ]] ||
    fail "package does not recommend Qt's translations of its dialogs: $declared"
pass "package recommends Qt's translations of its dialogs"

# The copyright file is LICENSE in Debian's machine-readable form.
copyright="$work/copyright"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/vantorel/copyright >"$copyright"
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' &&
    grep -qxF "Copyright: $holder" "$copyright" && grep -qx 'License: Expat' "$copyright" &&
    grep -qF " $(grep '^Permission is hereby granted' "$source_dir/LICENSE")" "$copyright" ||
    fail "the copyright file does not carry LICENSE: $(cat "$copyright")"
pass "copyright file in machine-readable form, from LICENSE"

require_tools lintian
lintian_status=0
report=$(lintian "$deb" "$dev_deb" 2>&1) || lintian_status=$?
if grep -qE '^[EW]: ' <<<"$report" || [ "$lintian_status" -ne 0 ]; then
    fail "lintian $(lintian --version) reports (status $lintian_status): $report"
fi
pass "$(lintian --version) reports no error and no warning"

if [ "$(id -u)" -ne 0 ]; then
    echo "package: not root: skipping the apt install of the package"
    finish
    exit 0
fi
installed_before=$(dpkg-query -W -f='${Status}' vantorel 2>/dev/null || true)
if [[ "$installed_before" == *"install ok installed"* ]]; then
    echo "package: vantorel is installed on this system already: skipping the apt install"
    finish
    exit 0
fi
cp "$deb" "$work/vantorel.deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$work/vantorel.deb" >/dev/null 2>&1 ||
    fail "apt-get install of the package failed"
trap 'apt-get remove -y -qq vantorel >/dev/null 2>&1 || true; harness_cleanup' EXIT
[ "$(command -v vantorel)" = /usr/bin/vantorel ] || fail "vantorel is not on the PATH"
dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null | grep -q 'install ok installed' ||
    fail "apt installed the package without qt6-wayland"

start_xvfb
vantorel >/dev/null 2>&1 &
harness_pids+=($!)
wait_for_windows 1
[ "$(vantorel-cli)" = $'1491544586.75608\n29489.4285880961' ] || fail "vantorel-cli does not compute"
pass "apt installs the package, vantorel opens its window and vantorel-cli computes"
finish
