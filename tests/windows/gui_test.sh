#!/usr/bin/env bash
# The window's Qt Test suite built for Windows, run under Wine on the windows platform
# plugin, in runs of their own: the whole suite, the German user locale (also with each
# language's messages), the German and Japanese users' languages, and the scale factor 2.
# Usage: gui_test.sh DLL_DIRS PLUGIN_DIR FORM1_TEST
set -euo pipefail
HARNESS_NAME=windows_gui
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/wine_session.sh"
WINEPATH=$(windows_paths "$1")
WINEQT_PLUGIN_PATH=$(windows_path "$2")
program=$3
# Qt Test's output reaches the terminal, not the debugger channel, only when told so.
export WINEPATH WINEQT_PLUGIN_PATH WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_QPA_PLATFORM=windows
export VANTOREL_EXPECT_PLATFORM=windows

# name | test function (empty: all) | environment. Wine takes the user locale from the
# host's; Qt's variables pass only with the WINE prefix. Each runs in a Wine session started
# in its own environment.
cases=(
    "suite||"
    "de_DE|decimalCommaLocale|LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 VANTOREL_EXPECT_LOCALE=de_DE"
    "de_DE_languages|everyLanguageUnderDecimalCommas|LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 VANTOREL_EXPECT_LOCALE=de_DE"
    "de|language:de|LANGUAGE=de LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8"
    "ja|language:ja|LANGUAGE=ja LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8"
    "scale2|doubleScale|WINEQT_SCALE_FACTOR=2 VANTOREL_EXPECT_SCALE=2"
)
# Runs one case in a session of its own: sets status.
run_case() {  # ENVIRONMENT FUNCTION LOG
    # shellcheck disable=SC2086  # the environment is a list of words
    wine_session_restart $1
    status=0
    # shellcheck disable=SC2086
    env $1 wine "$program" $2 >"$3" 2>&1 || status=$?
}
for entry in "${cases[@]}"; do
    IFS='|' read -r name function environment <<<"$entry"
    log=$harness_work/$name.log
    run_case "$environment" "$function" "$log"
    # Under Wine the test program's Unix process has been seen to die of a segmentation
    # fault once in some seventy runs after Qt Test had finished with every test passed,
    # as Wine ends the process. That case runs once more, and must then end cleanly.
    if [ "$status" -gt 128 ] && grep -q '^Totals: [1-9][0-9]* passed, 0 failed' "$log" &&
        grep -q '^\*\*\*\*\*\*\*\*\* Finished testing' "$log"; then
        echo "$HARNESS_NAME: $name: passed, then the process died of signal $((status - 128)) as it ended; run again"
        run_case "$environment" "$function" "$log"
    fi
    if [ "$status" -ne 0 ]; then
        cat "$log"
        fail "$name: the window tests failed under Wine (status $status)"
    fi
    grep -q '^Totals: [1-9][0-9]* passed, 0 failed' "$log" || { cat "$log"; fail "$name: no result"; }
    # A case run in its own entry must run, not skip.
    # (function:row runs one row of a data table, reported as function(row))
    reported=$function
    [[ $function != *:* ]] || reported="${function%%:*}(${function#*:})"
    if [ -n "$function" ] && grep -qF "SKIP   : Form1Test::$reported" "$log"; then
        cat "$log"
        fail "$name: $function skipped"
    fi
    pass "$name: $(grep '^Totals:' "$log")"
done
finish
