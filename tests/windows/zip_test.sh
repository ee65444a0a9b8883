#!/usr/bin/env bash
# The portable zip, unpacked under Wine into a folder whose name has a space and letters
# beyond ASCII, runs from there and computes the defaults. Its program names itself and its
# version in its resources.
# Usage: zip_test.sh ZIP VERSION
set -euo pipefail
zip=$1 version=$2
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
# The version resource's strings, each key followed by its value (UTF-16).
resource() { strings -el "$folder/Vantorel/vantorel.exe" | grep -A1 -x "$1" | sed -n 2p; }
[ "$(resource ProductName)" = Vantorel ] || fail "the program's resources name '$(resource ProductName)'"
[ "$(resource ProductVersion)" = "$version" ] || fail "the resources give version '$(resource ProductVersion)'"
pass "the program's resources name Vantorel $version"
check_defaults_computed "$folder/Vantorel/vantorel.exe"
pass "the unpacked program computes the defaults and ends with Ctrl+Q"
finish
