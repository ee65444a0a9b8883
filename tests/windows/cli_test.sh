#!/usr/bin/env bash
# vantorel-cli.exe from the portable zip, under Wine: the same bytes as on Linux for the table
# of tests/cli/transcript.txt.
# Usage: cli_test.sh ZIP SOURCE_DIR
set -euo pipefail
zip=$1 source=$2
HARNESS_NAME=windows_cli
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/wine_session.sh"
require_tools unzip
unzip -q "$zip" -d "$harness_work/unpacked"
exe=$harness_work/unpacked/Vantorel/vantorel-cli.exe
[ -f "$exe" ] || fail "the zip holds no Vantorel/vantorel-cli.exe"
pass "the zip holds vantorel-cli.exe"
report=$(bash "$source/tests/cli/transcript_test.sh" windows_cli wine "$exe") || fail "$report"
pass "${report#windows_cli: }"
finish
