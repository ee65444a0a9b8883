# Sourced by the shell tests: a work folder and background processes ended on exit, the
# counting of checks with ctest-readable closing lines, and a private virtual X server.
# Set HARNESS_NAME before sourcing. Its waits are scripts/lib.sh's vantorel_wait_until: a
# deadline of wall time, polled, for something that shows, never a count of tries or a pause.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
harness_wait=${HARNESS_WAIT:-30}  # seconds: a step that takes longer has failed

harness_work=$(mktemp -d)
harness_pids=()
harness_cleanup() {
    for pid in "${harness_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$harness_work"
}
trap harness_cleanup EXIT

passed=0
pass() { passed=$((passed + 1)); echo "$HARNESS_NAME: $*"; }
fail() {
    echo "$HARNESS_NAME: FAIL: $*"
    echo "$HARNESS_NAME: $passed passed, 1 failed"
    exit 1
}
finish() { echo "$HARNESS_NAME: $passed passed, 0 failed"; }

require_tools() {
    local tool
    for tool in "$@"; do command -v "$tool" >/dev/null || fail "$tool is not installed"; done
}

# Starts Xvfb on a display it picks itself, and exports DISPLAY for the X11 session.
start_xvfb() {  # [WIDTHxHEIGHT], 640x480 unless given
    Xvfb -displayfd 3 -screen 0 "${1:-640x480}x24" -nolisten tcp 3>"$harness_work/display" \
        2>"$harness_work/xvfb.log" &
    harness_pids+=($!)
    harness_xvfb=$!
    vantorel_wait_until "$harness_wait" test -s "$harness_work/display"
    [ -s "$harness_work/display" ] || fail "Xvfb did not start: $(cat "$harness_work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$harness_work/display")"
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

# Starts openbox on the X server and waits until it manages the screen.
has_window_manager() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'; }
start_window_manager() {
    openbox --sm-disable >"$harness_work/openbox.log" 2>&1 &
    harness_pids+=($!)
    # (With what the X server said, and whether it still runs: once, on a loaded machine,
    # openbox found no display that Xvfb had just given.)
    vantorel_wait_until "$harness_wait" has_window_manager ||
        fail "openbox did not start: $(cat "$harness_work/openbox.log"); Xvfb on $DISPLAY" \
            "$(kill -0 "$harness_xvfb" 2>/dev/null && echo runs || echo "has ended")," \
            "said: $(cat "$harness_work/xvfb.log" 2>/dev/null)"
}

# True once the process PID has ended (for vantorel_wait_until).
ended() { ! kill -0 "$1" 2>/dev/null; }

# Brings WINDOW to the front with the focus. xdotool's --sync waits forever where the window
# manager never activates it, so at most 10 s; a step that needed the focus then fails itself.
activate_window() { timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true; }

# Waits for COUNT visible windows named Vantorel.
vantorel_windows() { xdotool search --onlyvisible --name '^Vantorel$' 2>/dev/null || true; }
vantorel_windows_at_least() { [ "$(vantorel_windows | wc -l)" -ge "$1" ]; }
vantorel_windows_at_most() { [ "$(vantorel_windows | wc -l)" -le "$1" ]; }
wait_for_windows() {
    vantorel_wait_until "$harness_wait" vantorel_windows_at_least "$1" ||
        fail "expected $1 window(s) named Vantorel, saw $(vantorel_windows | wc -l)"
}
# Waits until no more than COUNT windows named Vantorel are visible, as a closed message box
# goes only when the program has handled the key; fails with MESSAGE.
wait_for_windows_closed() {  # COUNT MESSAGE
    vantorel_wait_until "$harness_wait" vantorel_windows_at_most "$1" || fail "$2"
}
