#!/usr/bin/env bash
# Makes the installer of a deployed Windows folder: the lists of its files for
# vantorel.nsi, then makensis. Signs the uninstaller and the installer when
# VANTOREL_SIGN_CERT and VANTOREL_SIGN_KEY are set (sign.sh).
# Usage: installer.sh FOLDER VERSION OUTFILE SOURCE_DIR [MAKENSIS_OPTION...]
#   (-DFAST: uncompressed, as the tests' other versions are made)
set -euo pipefail
folder=$(realpath "$1") version=$2 outfile=$(realpath -m "$3") source=$(realpath "$4")
shift 4
# The lists in C order whatever the builder's locale.
export LC_ALL=C

# Beside the installer, so that what it installs can be checked against the folder.
lists=${outfile%.exe}.nsis
rm -rf "$lists"
mkdir -p "$lists"
# install.nsh unpacks every file of the folder into the staging folder; files.nsh calls a
# function for each of them (relative paths, Windows separators).
: >"$lists/install.nsh"
{
    echo '!macro VANTOREL_FILES FUNC'
    (cd "$folder" && find . -type d | sort) | while read -r dir; do
        rel=${dir#.}
        rel=${rel#/}
        win=${rel//\//\\}
        printf 'SetOutPath "$Staging%s"\n' "${win:+\\$win}" >>"$lists/install.nsh"
        (cd "$folder/$rel" && find . -maxdepth 1 -type f | sort) | while read -r file; do
            file=${file#./}
            printf 'File "%s"\n' "$folder/${rel:+$rel/}$file" >>"$lists/install.nsh"
            printf '  StrCpy $R0 "%s"\n  Call ${FUNC}\n' "${win:+$win\\}$file"
        done
    done
    echo '!macroend'
} >"$lists/files.nsh"
size_kb=$(($(find "$folder" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }') / 1024))

sign=()
if [ -n "${VANTOREL_SIGN_CERT:-}" ] && [ -n "${VANTOREL_SIGN_KEY:-}" ]; then
    sign=("-DSIGN=bash \"$source/windows/sign.sh\"")
fi
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DLISTS="$lists" -DSIZE_KB="$size_kb" \
    -DICON="$source/app/vantorel.ico" -DLICENSE="$source/LICENSE" -DOUTFILE="$outfile" \
    "${sign[@]}" "$@" "$source/windows/vantorel.nsi"
