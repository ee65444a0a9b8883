#!/usr/bin/env bash
# Deploys the Windows folder with its notices and makes the portable zip, the installer and
# the winget manifest from it. With VANTOREL_SIGN_CERT, VANTOREL_SIGN_KEY and
# VANTOREL_SIGN_TIMESTAMP set (sign.sh), the programs, the uninstaller and the installer are
# signed.
# Usage: package.sh BUILD_DIR VERSION SOURCE_DIR STRIP SOURCE_PACKAGES QT_PREFIX
# SOURCE_PACKAGES: the Debian source packages the libraries were built from, "NAME=VERSION;..."
# QT_PREFIX: the Qt built for Windows, whose features say which of its pieces the notices name
set -euo pipefail
build=$1 version=$2 source=$3 strip=$4 source_packages=${5:-} qt_prefix=${6:-}
folder=$build/Vantorel
rm -rf "$folder"
cmake --install "$build" --prefix "$folder" --strip >/dev/null
# The libraries too: the MinGW runtime comes with its debugging symbols.
find "$folder" -name '*.dll' -exec "$strip" --strip-unneeded {} +
# The notices of everything the folder holds, at its top, where people look.
python3 "$source/release/notices.py" windows "$folder/NOTICES.txt" --built "$source_packages" \
    ${qt_prefix:+--qt-prefix "$qt_prefix"}

if [ -n "${VANTOREL_SIGN_CERT:-}" ] && [ -n "${VANTOREL_SIGN_KEY:-}" ]; then
    for program in vantorel.exe vantorel-cli.exe; do bash "$source/windows/sign.sh" "$folder/$program"; done
else
    echo "windows: NOT SIGNED: vantorel.exe, vantorel-cli.exe, the uninstaller and the installer carry no" \
        "signature (set VANTOREL_SIGN_CERT, VANTOREL_SIGN_KEY and VANTOREL_SIGN_TIMESTAMP to sign)"
fi

# The same bytes from the same commit: every file and folder with fixed modes and the time of
# the commit (SOURCE_DATE_EPOCH, which the build sets), as the zip and the installer store
# them; the zip's entries in C order, their DOS times read in UTC.
epoch=${SOURCE_DATE_EPOCH:?the build sets SOURCE_DATE_EPOCH}
find "$folder" -type d -exec chmod 755 {} +
find "$folder" -type f -exec chmod 644 {} +
find "$folder" -type f -name '*.exe' -exec chmod 755 {} +
find "$folder" -exec touch -h -d "@$epoch" {} +

zip=$build/Vantorel-$version-win64.zip
rm -f "$zip"
(cd "$build" && find Vantorel | LC_ALL=C sort | TZ=UTC zip -qX -@ "$zip")

setup=$build/Vantorel-$version-win64-setup.exe
bash "$source/windows/installer.sh" "$folder" "$version" "$setup" "$source"
python3 "$source/release/winget.py" "$version" "$setup" "$build/winget"
