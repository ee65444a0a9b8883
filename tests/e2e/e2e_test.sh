#!/usr/bin/env bash
# Drives the built program in a virtual X server as a user would: presses Compute with the
# pointer, reads both result boxes through the clipboard, sets off a fault, reads its message
# and checks that the program is still running. Leaves a screenshot in the output folder.
# Usage: e2e_test.sh PROGRAM OUTPUT_DIR
set -euo pipefail

program=$1
out=$2
mkdir -p "$out"
HARNESS_NAME=e2e
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/../drive.sh"
require_tools Xvfb openbox xprop xwininfo import
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || fail "python3-xlib is not installed"
work=$harness_work
start_xvfb
export LC_ALL=C.UTF-8

start_window_manager  # as on a desktop: it frames the window and closes it on Alt+F4

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
harness_pids+=("$program_pid")

wait_for_windows 1
main=$(vantorel_windows | head -n1)
read -r width height < <(xwininfo -id "$main" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
[ "$width $height" = "290 396" ] || fail "window is ${width}x${height}, not 290x396"
pass "the window opens at 290x396"
# The program sets its icon just after the first map, so it may come a moment after the window.
has_icon() { xprop -id "$main" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (48 x 48)'; }
vantorel_wait_until "$harness_wait" has_icon || fail "the window has no icon"
pass "the window carries the program's icon"

# Returns once the program has handled what was sent to WINDOW before (round_trip.py).
round_trip() {  # WINDOW
    /usr/bin/python3 "$(dirname "$0")/round_trip.py" "$1" "$harness_wait" || fail "the program did not answer"
}
expect_shown() {  # CONTROL EXPECTED
    expect_box "$1" "$2"
    pass "$1 shows '$2'"
}

click btnComputeL1
expect_shown txtL1 "1491544586.75608"
expect_shown txtVelocity "29489.4285880961"
click btnComputeL1  # again, so that no box holds the focus in the picture
xdotool mousemove --window "$main" 280 390
round_trip "$main"  # the click handled and painted
import -window "$main" "$out/screenshot.png"

# Empty m1: the solver divides by zero and says so.
click txtM1
press ctrl+a BackSpace
click btnComputeL1
wait_for_windows 2
box=$(vantorel_windows | grep -v -x "$main" | head -n1)
# Select the message's first line with a triple click, as a user copies it on X11: the
# text stands right of the icon, at the top. Each height in turn, each triple click handled
# (a round trip through the program's events) before the selection is read: where it hits
# no text nothing is selected. Again until the deadline, as the message may still be laid out.
box_width=$(xwininfo -id "$box" | awk '/Width:/{print $2}')
message="" deadline=$((SECONDS + harness_wait))
while [ -z "$message" ] && [ "$SECONDS" -lt "$deadline" ]; do
    for y in 12 18 24 30; do
        printf '' | xclip -selection primary >/dev/null 2>&1
        xdotool mousemove --window "$box" $((box_width * 2 / 3)) "$y" click --repeat 3 1
        round_trip "$box"
        message=$(xclip -o -selection primary 2>/dev/null || true)
        [ -n "$message" ] && break
    done
done
case "$message" in
    *"Division by zero"*) pass "the fault message names the fault" ;;
    *) fail "fault message was '$message'" ;;
esac
import -window "$box" "$out/fault.png"
press Return
wait_for_windows_closed 1 "the message did not close"

kill -0 "$program_pid" 2>/dev/null || fail "the program ended after the fault"
pass "the program runs on after the fault"
# No result from other inputs stays once the message is dismissed.
expect_shown txtL1 ""
expect_shown txtM1 ""

# Closing the window ends the program with status 0.
activate_window "$main"
press alt+F4
vantorel_wait_until "$harness_wait" ended "$program_pid" || fail "closing the window did not end the program"
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
pass "closing the window ends the program with status 0"
finish
