#!/usr/bin/env bash
# The portable zip, unpacked under Wine into a folder whose name has a space and letters
# beyond ASCII, runs from there and computes the defaults.
# Usage: zip_test.sh ZIP
set -euo pipefail
zip=$1
HARNESS_NAME=windows_zip
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/drive_program.sh"
require_tools unzip
folder="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/Desktop/Mes outils Ärger ß ø"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
[ -f "$folder/Vantorel/vantorel.exe" ] || fail "the zip holds no Vantorel/vantorel.exe"
[ -f "$folder/Vantorel/LICENSE.txt" ] || fail "the zip holds no licence"
pass "unpacked into '$(basename "$folder")'"
check_defaults_computed "$folder/Vantorel/vantorel.exe"
pass "the unpacked program computes the defaults and ends with Ctrl+Q"
finish
