#!/usr/bin/env bash
# Deploys the Windows folder and makes the portable zip and the installer from it.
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

zip=$build/Vantorel-$version-win64.zip
rm -f "$zip"
(cd "$build" && zip -qrX "$zip" Vantorel)

# The installer installs exactly the folder's files, and its uninstaller removes exactly
# those, so that nothing else in a folder the user chose goes with them.
lists=$build/nsis
mkdir -p "$lists"
: >"$lists/install.nsh"
: >"$lists/uninstall.nsh"
(cd "$folder" && find . -type d | sort) | while read -r dir; do
    rel=${dir#.}
    rel=${rel#/}
    win=${rel//\//\\}
    printf 'SetOutPath "$INSTDIR%s"\n' "${win:+\\$win}" >>"$lists/install.nsh"
    (cd "$folder/$rel" && find . -maxdepth 1 -type f | sort) | while read -r file; do
        file=${file#./}
        printf 'File "%s"\n' "$folder/${rel:+$rel/}$file" >>"$lists/install.nsh"
        printf 'Delete "$INSTDIR\\%s"\n' "${win:+$win\\}$file" >>"$lists/uninstall.nsh"
    done
done
# Folders deepest first, each removed only when empty.
(cd "$folder" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
    win=${dir#./}
    printf 'RMDir "$INSTDIR\\%s"\n' "${win//\//\\}" >>"$lists/uninstall.nsh"
done
size_kb=$(du -sk "$folder" | cut -f1)
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DLISTS="$lists" -DSIZE_KB="$size_kb" \
    -DICON="$source/app/vantorel.ico" -DLICENSE="$source/LICENSE" \
    -DOUTFILE="$build/Vantorel-$version-win64-setup.exe" "$source/windows/vantorel.nsi"
