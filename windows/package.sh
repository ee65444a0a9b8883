#!/usr/bin/env bash
# Deploys the Windows folder with its notices and makes the portable zip, the installer and
# the winget manifest from it. With VANTOREL_SIGN_CERT, VANTOREL_SIGN_KEY and
# VANTOREL_SIGN_TIMESTAMP set (sign.sh), the program, the uninstaller and the installer are
# signed.
# Usage: package.sh BUILD_DIR VERSION SOURCE_DIR STRIP SOURCE_PACKAGES
# SOURCE_PACKAGES: the Debian source packages the libraries were built from, "NAME=VERSION;..."
set -euo pipefail
build=$1 version=$2 source=$3 strip=$4 source_packages=${5:-}
folder=$build/Vantorel
rm -rf "$folder"
cmake --install "$build" --prefix "$folder" --strip >/dev/null
# The libraries too: the MinGW runtime comes with its debugging symbols.
find "$folder" -name '*.dll' -exec "$strip" --strip-unneeded {} +
# The notices of everything the folder holds, at its top, where people look.
python3 "$source/release/notices.py" windows "$folder/NOTICES.txt" --built "$source_packages"

if [ -n "${VANTOREL_SIGN_CERT:-}" ] && [ -n "${VANTOREL_SIGN_KEY:-}" ]; then
    bash "$source/windows/sign.sh" "$folder/vantorel.exe"
else
    echo "windows: NOT SIGNED: vantorel.exe, the uninstaller and the installer carry no" \
        "signature (set VANTOREL_SIGN_CERT, VANTOREL_SIGN_KEY and VANTOREL_SIGN_TIMESTAMP to sign)"
fi

zip=$build/Vantorel-$version-win64.zip
rm -f "$zip"
(cd "$build" && zip -qrX "$zip" Vantorel)

setup=$build/Vantorel-$version-win64-setup.exe
bash "$source/windows/installer.sh" "$folder" "$version" "$setup" "$source"
bash "$source/windows/winget.sh" "$version" "$setup" "$build/winget"
