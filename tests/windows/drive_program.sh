# Sourced by the Windows program tests after harness.sh: starts the program under Wine (in
# the test's own prefix, wine_session.sh) on the test's X server, and
# drives its window as a user would (drive.sh), at $scale times Windows' 96 dpi (set it
# before sourcing). Boxes are read through the clipboard, which Wine shares with X.
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
require_tools xwininfo
source "$(dirname "${BASH_SOURCE[0]}")/../drive.sh"  # click, press, read_box, expect_box

window_or_end() { vantorel_windows_at_least 1 || ended "$program_pid"; }
start_program() {  # EXE [VAR=VALUE...]: from its own folder, as a shortcut starts it; sets
    # program_pid and main
    (cd "$(dirname "$1")" && exec env "${@:2}" wine "$1") >"$harness_work/program.log" 2>&1 &
    program_pid=$!
    harness_pids+=("$program_pid")
    # The first start in a prefix loads every DLL: it may take long on a loaded machine.
    vantorel_wait_until "$harness_wait" window_or_end || true
    ended "$program_pid" && fail "the program ended at start: $(cat "$harness_work/program.log")"
    main=$(vantorel_windows | head -n1)
    [ -n "$main" ] || fail "no window named Vantorel appeared"
    activate_window "$main"
}

check_client_area() {  # the client area is the X window Wine maps, the frame the manager's
    local width height
    read -r width height < <(xwininfo -id "$main" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
    [ "$width $height" = "$((290 * scale)) $((396 * scale))" ] ||
        fail "the client area is ${width}x${height}, not $((290 * scale))x$((396 * scale))"
}

# Ctrl+Q ends the program with status 0.
quit_program() {
    activate_window "$main"
    press ctrl+q
    vantorel_wait_until 10 ended "$program_pid" || fail "Ctrl+Q did not end the program"
    local status=0
    wait "$program_pid" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# Starts EXE, checks the window, computes the defaults with the pointer and quits.
check_defaults_computed() {  # EXE [VAR=VALUE...]
    start_program "$@"
    check_client_area
    click btnComputeL1
    expect_box txtL1 "1491544586.75608"
    expect_box txtVelocity "29489.4285880961"
    quit_program
}
