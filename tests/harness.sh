# Sourced by the shell tests: a work folder and background processes ended on exit, the
# counting of checks with ctest-readable closing lines, and a private virtual X server.
# Set HARNESS_NAME before sourcing.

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
    for _ in $(seq 100); do [ -s "$harness_work/display" ] && break; sleep 0.1; done
    [ -s "$harness_work/display" ] || fail "Xvfb did not start: $(cat "$harness_work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$harness_work/display")"
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

# Waits up to ten seconds for COUNT visible windows named Vantorel.
vantorel_windows() { xdotool search --onlyvisible --name '^Vantorel$' 2>/dev/null || true; }
wait_for_windows() {
    for _ in $(seq 100); do
        [ "$(vantorel_windows | wc -l)" -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "expected $1 window(s) named Vantorel, saw $(vantorel_windows | wc -l)"
}
# Waits up to ten seconds until no more than COUNT windows named Vantorel are visible, as a
# closed message box goes only when the program has handled the key; fails with MESSAGE.
wait_for_windows_closed() {  # COUNT MESSAGE
    for _ in $(seq 100); do
        [ "$(vantorel_windows | wc -l)" -le "$1" ] && return 0
        sleep 0.1
    done
    fail "$2"
}
