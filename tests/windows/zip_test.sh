#!/usr/bin/env bash
# The portable zip, unpacked under Wine into a folder whose name has a space and letters
# beyond ASCII, runs from there and computes the defaults, with Qt's windowsvista style
# from the folder's styles\ (Qt 6.8's modern Windows styles' plugin). Its layout is what Qt looks for (plugins and Qt's own
# translations in their folders), and its program carries its icon, its version, a
# copyright line and its application manifest in its resources.
# Usage: zip_test.sh ZIP VERSION SOURCE_DIR
set -euo pipefail
zip=$1 version=$2 source=$3
HARNESS_NAME=windows_zip
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/drive_program.sh"
require_tools unzip wrestool icotool
folder="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/Desktop/Mes outils Ärger ß ø"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
exe=$folder/Vantorel/vantorel.exe
[ -f "$exe" ] || fail "the zip holds no Vantorel/vantorel.exe"
[ -f "$folder/Vantorel/LICENSE.txt" ] || fail "the zip holds no licence"
pass "unpacked into '$(basename "$folder")'"

# What Qt loads, where it looks for it (qt.conf: plugins beside the program, translations in
# translations\); a language's qtbase file beside the program would never be read.
for file in platforms/qwindows.dll styles/qmodernwindowsstyle.dll qt.conf \
    translations/qtbase_de.qm translations/qtbase_ja.qm translations/qtbase_zh_CN.qm; do
    [ -f "$folder/Vantorel/$file" ] || fail "the folder has no $file"
done
stray=$(cd "$folder/Vantorel" && find . -maxdepth 1 -name '*.qm')
[ -z "$stray" ] || fail "translations beside the program, where Qt does not look: $stray"
pass "the platform plugin, the Windows styles and Qt's translations in their folders"

# The version resource's strings, each key followed by its value (UTF-16).
resource() { strings -el "$exe" | grep -A1 -x "$1" | sed -n 2p; }
[ "$(resource ProductName)" = Vantorel ] || fail "the program's resources name '$(resource ProductName)'"
[ "$(resource ProductVersion)" = "$version" ] || fail "the resources give version '$(resource ProductVersion)'"
grep -Eq '^Copyright (\(c\)|©) [0-9]{4} .+' <<<"$(resource LegalCopyright)" ||
    fail "LegalCopyright is '$(resource LegalCopyright)', not a copyright line"
pass "the program's resources name Vantorel $version, $(resource LegalCopyright)"
# The icon: every image of app/vantorel.ico, as Explorer and the Start menu show the file.
wrestool -x -t 14 "$exe" >"$harness_work/icon.ico" 2>/dev/null || true
[ -s "$harness_work/icon.ico" ] || fail "the program has no icon resource"
icons() { icotool -l "$1" | sed 's/--index=[0-9]* //' | sort; }
[ "$(icons "$harness_work/icon.ico")" = "$(icons "$source/app/vantorel.ico")" ] ||
    fail "the program's icon is not app/vantorel.ico: $(icons "$harness_work/icon.ico" | tr '\n' ' ')"
pass "the program's icon: $(icons "$harness_work/icon.ico" | wc -l) images, those of app/vantorel.ico"
# The application manifest (resource 1 of type 24, which Windows reads at start).
manifest=$(wrestool -x --raw -t 24 -n 1 "$exe" 2>/dev/null || true)
[ -n "$manifest" ] || fail "the program has no application manifest"
# what | element in the manifest
checks=(
    "per-monitor DPI awareness v2|<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>"
    "Windows 10 and 11|<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"
    "UTF-8 as its code page|<activeCodePage[^>]*>UTF-8</activeCodePage>"
    "no elevation|<requestedExecutionLevel level=\"asInvoker\""
)
for check in "${checks[@]}"; do
    IFS='|' read -r what element <<<"$check"
    grep -Eq "$element" <<<"$manifest" || fail "the manifest does not declare $what ($element)"
done
pass "the program's manifest: per-monitor DPI v2, Windows 10 and 11, UTF-8, as invoker"

# Wine's loader says which libraries the program loads: the style must come from the folder.
check_defaults_computed "$exe" WINEDEBUG=+loaddll
grep -i 'Loaded L"' "$harness_work/program.log" | grep -Fi 'styles\\qmodernwindowsstyle.dll' | grep -q native ||
    fail "the program did not load styles\\qmodernwindowsstyle.dll: $(grep -i 'loaddll.*Loaded' "$harness_work/program.log" | grep -i qwindows | head -3)"
pass "the unpacked program computes the defaults in the windowsvista style and ends with Ctrl+Q"
finish
