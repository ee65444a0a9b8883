# Sourced by the Windows program tests after harness.sh: starts the program under Wine (in
# the test's own prefix, wine_session.sh) on the test's X server, and
# drives its window as a user would, at $scale times Windows' 96 dpi (set it before
# sourcing). Boxes are read through the clipboard, which Wine shares with X.
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
require_tools xdotool xclip xwininfo
scale=${scale:-1}

# The controls' centres in logical pixels: Compute at (24,32) 81x25, the boxes 201 wide from
# x 56: txtSMA at y 88, txtM1 128, txtM2 168, txtL1 216 (25 high), txtVelocity 328 (33 high).
declare -A at=([btnComputeL1]="64 44" [txtSMA]="150 100" [txtM1]="150 140" [txtM2]="150 180"
    [txtL1]="150 228" [txtVelocity]="150 344")

start_program() {  # EXE [VAR=VALUE...]: from its own folder, as a shortcut starts it; sets
    # program_pid and main
    (cd "$(dirname "$1")" && exec env "${@:2}" wine "$1") >"$harness_work/program.log" 2>&1 &
    program_pid=$!
    harness_pids+=("$program_pid")
    for _ in $(seq 300); do  # up to 30 s: the first start in a prefix loads every DLL
        [ "$(vantorel_windows | wc -l)" -ge 1 ] && break
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended at start: $(cat "$harness_work/program.log")"
        sleep 0.1
    done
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

click() {  # CONTROL
    local x y
    read -r x y <<<"${at[$1]}"
    xdotool mousemove --window "$main" $((x * scale)) $((y * scale)) click 1
    sleep 0.3
}

# Reads a box as a user copies it: click into it, select all, copy.
read_box() {  # CONTROL
    click "$1"
    printf '' | xclip -selection clipboard >/dev/null 2>&1
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    xclip -o -selection clipboard 2>/dev/null || true
}

expect_box() {  # CONTROL EXPECTED; reads again for a while, as a loaded machine may lag
    local got=""
    for _ in $(seq 10); do
        got=$(read_box "$1")
        [ "$got" = "$2" ] && break
        sleep 0.3
    done
    [ "$got" = "$2" ] || fail "$1 shows '$got', expected '$2'"
}

# Ctrl+Q ends the program with status 0.
quit_program() {
    activate_window "$main"
    xdotool key ctrl+q
    for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$program_pid" 2>/dev/null && fail "Ctrl+Q did not end the program"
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
