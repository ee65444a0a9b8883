#!/usr/bin/env bash
# The deployed Windows program under Wine, driven through X as a user would, in a table of
# cases, each a fresh start; at Windows' 96 dpi or at another display setting, for an English
# user, a German one or a Chinese one (whose message's button is Qt's own 确定, from the
# folder's translations\).
# Usage: program_test.sh VANTOREL_EXE [DPI [LOCALE]]   (192: Windows' 200 %; de_DE, zh_CN)
set -euo pipefail
program=$1
dpi=${2:-96}
locale=${3:-}
HARNESS_NAME=windows_program
[ "$dpi" = 96 ] || HARNESS_NAME=windows_program_$((dpi * 100 / 96))
[ -z "$locale" ] || HARNESS_NAME=windows_program_$locale
point=.
fault_name="Division by zero"
reading="m1 was read as 0, m2 as 5.9736E+24, sma as 149597870691."
ok=OK
[ -z "$locale" ] || export VANTOREL_WINE_LOCALE=$locale.UTF-8
case $locale in
    de_DE)  # the locale's decimal separator, as Windows gives it, and the program's own German
        point=,
        fault_name="Division durch null"
        reading="m1 wurde als 0 gelesen; m2 als 5,9736E+24; sma als 149597870691." ;;
    zh_CN)  # Qt's own word on the button; German cannot tell, its OK is "OK"
        fault_name="除以零"
        reading=""
        ok="确定" ;;
esac
source "$(dirname "$0")/../harness.sh"
scale=$((dpi / 96))
source "$(dirname "$0")/drive_program.sh"
[ "$dpi" = 96 ] || set_display_dpi "$dpi"
require_tools import

defaults() {
    expect_box txtSMA "149597870691"
    expect_box txtM1 "1.98911E+30"
    expect_box txtM2 "5.9736E+24"
    expect_box txtL1 ""
    expect_box txtVelocity ""
}
computed() {
    expect_box txtL1 "1491544586${point}75608"
    expect_box txtVelocity "29489${point}4285880961"
}
by_mouse() { click btnComputeL1; computed; }
# The focus starts on the button.
by_key() { press "$1"; computed; }
fault() {
    click txtM1
    press ctrl+a BackSpace
    click btnComputeL1
    wait_for_windows 2
    local box
    box=$(vantorel_windows | grep -v -x "$main" | head -n1)
    # On Windows a message box copies its title and texts with Ctrl+C.
    activate_window "$box"
    local message
    message=$(copy_with ctrl+c) || true  # nothing copied: the checks below say so
    grep -qxF "$fault_name" <<<"$message" || fail "the message does not name the fault: '$message'"
    [ -z "$reading" ] || grep -qxF "$reading" <<<"$message" ||
        fail "the message does not say how the boxes were read: '$message'"
    # Windows' copy of a message box ends with its buttons' captions.
    grep -qE "(^| )$ok( |$)" <<<"$message" || fail "the message's button is not '$ok': '$message'"
    press Return
    wait_for_windows_closed 1 "the message did not close"
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended after the fault"
    expect_box txtL1 ""
    expect_box txtVelocity ""
}

# name | what is done after the start. Each case starts the program, checks its title and
# client area, and ends with Ctrl+Q and status 0.
cases=(
    "title Vantorel and the defaults|defaults"
    "Compute with the pointer|by_mouse"
    "Space on the focused button|by_key space"
    "Enter on the focused button|by_key Return"
    "keypad Enter on the focused button|by_key KP_Enter"
    "emptied m1: the fault message, then no results|fault"
)
[ "$dpi" = 96 ] || cases=("Compute with the pointer|by_mouse")
[ -z "$locale" ] || cases=("Compute with the pointer|by_mouse" "emptied m1: the fault message, then no results|fault")
[ "$locale" != zh_CN ] || cases=("emptied m1: the fault message, then no results|fault")
for entry in "${cases[@]}"; do
    IFS='|' read -r name steps <<<"$entry"
    start_program "$program"
    check_client_area
    # shellcheck disable=SC2086  # a function and its arguments
    $steps
    quit_program
    pass "$name (${dpi} dpi, client area $((290 * scale))x$((396 * scale))${locale:+, $locale})"
done
finish
