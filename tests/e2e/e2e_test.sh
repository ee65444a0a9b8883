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
require_tools Xvfb openbox xprop xwininfo xdotool xclip import
work=$harness_work
start_xvfb
export LC_ALL=C.UTF-8

# A window manager, as on a desktop: it frames the window and closes it on Alt+F4.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
harness_pids+=($!)
has_window_manager() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'; }
wait_until "$harness_wait" has_window_manager || fail "openbox did not start"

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
wait_until "$harness_wait" has_icon || fail "the window has no icon"
pass "the window carries the program's icon"

click() {  # WINDOW X Y
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.2
}

# Reads a box as a user copies it: click into it, select all, copy.
read_box() {  # X Y
    click "$main" "$1" "$2"
    printf '' | xclip -selection clipboard >/dev/null 2>&1
    xdotool key ctrl+a ctrl+c
    sleep 0.2
    xclip -o -selection clipboard 2>/dev/null || true
}

expect_box() {  # NAME X Y EXPECTED; reads again for a while, as a slow machine may lag
    local got="" deadline=$((SECONDS + harness_wait))
    while :; do
        got=$(read_box "$2" "$3")
        [ "$got" = "$4" ] || [ "$SECONDS" -ge "$deadline" ] && break
        sleep 0.3
    done
    [ "$got" = "$4" ] || fail "$1 shows '$got', expected '$4'"
    pass "$1 shows '$got'"
}

# Compute at (24,32) 81x25; txtL1 at (56,216) 201x25; txtVelocity at (56,328) 201x33;
# txtM1 at (56,128) 201x25.
click "$main" 64 44
expect_box txtL1 150 228 "1491544586.75608"
expect_box txtVelocity 150 344 "29489.4285880961"
click "$main" 64 44  # again, so that no box holds a selection in the picture
xdotool mousemove --window "$main" 280 390
import -window "$main" "$out/screenshot.png"

# Empty m1: the solver divides by zero and says so.
click "$main" 150 140
xdotool key ctrl+a BackSpace
click "$main" 64 44
wait_for_windows 2
box=$(vantorel_windows | grep -v -x "$main" | head -n1)
# Select the message's first line with a triple click, as a user copies it on X11: the
# text stands right of the icon, at the top.
box_width=$(xwininfo -id "$box" | awk '/Width:/{print $2}')
# Each height in turn, again and again until the deadline, as a loaded machine may lag.
message="" deadline=$((SECONDS + harness_wait))
while [ -z "$message" ] && [ "$SECONDS" -lt "$deadline" ]; do
    for y in 12 18 24 30; do
        printf '' | xclip -selection primary >/dev/null 2>&1
        xdotool mousemove --window "$box" $((box_width * 2 / 3)) "$y" click --repeat 3 1
        sleep 0.3
        message=$(xclip -o -selection primary 2>/dev/null || true)
        [ -n "$message" ] && break
    done
done
case "$message" in
    *"Division by zero"*) pass "the fault message names the fault" ;;
    *) fail "fault message was '$message'" ;;
esac
import -window "$box" "$out/fault.png"
xdotool key Return
wait_for_windows_closed 1 "the message did not close"

kill -0 "$program_pid" 2>/dev/null || fail "the program ended after the fault"
pass "the program runs on after the fault"
# No result from other inputs stays once the message is dismissed.
expect_box txtL1 150 228 ""
expect_box txtM1 150 140 ""

# Closing the window ends the program with status 0.
activate_window "$main"
xdotool key alt+F4
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_until "$harness_wait" program_ended || fail "closing the window did not end the program"
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
pass "closing the window ends the program with status 0"
finish
