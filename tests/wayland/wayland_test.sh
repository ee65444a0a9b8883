#!/usr/bin/env bash
# Runs the built program on Wayland alone, as on a desktop with no X server: a headless
# compositor with its own runtime folder and socket, no XWayland, no DISPLAY, and the toolkit
# left to pick its platform itself. Checks the app id and title the compositor sees and the
# window's fixed size, presses Compute and reads both results through the accessibility bus,
# and ends the session.
#   sway: a tiling compositor, which must float the window at its own size; it closes the
#     window as it does for its user. As root, sway runs as nobody (wlroots compositors are
#     not meant to run as root).
#   weston: what the program asks for is read from weston's protocol log. Without input
#     devices nothing can close a window in weston from outside, so weston is ended and the
#     program must then end by itself.
# Usage: wayland_test.sh PROGRAM [sway|weston]
set -euo pipefail

program=$1
compositor=${2:-sway}
app_id=org.vantorel.Vantorel
case "$compositor" in
sway) HARNESS_NAME=wayland ;;
weston) HARNESS_NAME=wayland_weston ;;
*) echo "wayland_test.sh: no compositor named $compositor" >&2 && exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../harness.sh"
case "$compositor" in
sway) require_tools sway swaymsg dbus-daemon dbus-send setpriv ;;
weston) require_tools weston dbus-daemon dbus-send ;;
esac
launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && launcher=$candidate && break
done
[ -n "$launcher" ] || fail "at-spi-bus-launcher is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"

work=$harness_work
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE SWAYSOCK
export LC_ALL=C.UTF-8 HOME=$work XDG_RUNTIME_DIR=$work
chmod 700 "$work"

# The compositor's runtime folder, its own: the harness's folder may not be reachable by
# the compositor's user.
compositor_dir=$(mktemp -d)
chmod 700 "$compositor_dir"
trap 'harness_cleanup; rm -rf "$compositor_dir"' EXIT

sway_socket() { find "$compositor_dir" -maxdepth 1 -type s -name 'wayland-*' | head -n1; }
sway_answers() { [ -n "$(sway_socket)" ] && swaymsg -t get_version >/dev/null 2>&1; }
start_sway() {
    local as_compositor=() socket
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody "$compositor_dir"
        as_compositor=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
    fi
    printf 'xwayland disable\n' >"$compositor_dir/config"
    chmod 644 "$compositor_dir/config"
    export SWAYSOCK=$compositor_dir/ipc.sock
    env -i PATH="$PATH" HOME="$compositor_dir" XDG_RUNTIME_DIR="$compositor_dir" \
        SWAYSOCK="$SWAYSOCK" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${as_compositor[@]}" sway -c "$compositor_dir/config" >"$work/sway.log" 2>&1 &
    harness_pids+=($!)
    vantorel_wait_until 10 sway_answers || fail "sway did not start: $(cat "$work/sway.log")"
    socket=$(sway_socket)
    # An absolute socket path: the program keeps a runtime folder of its own.
    export WAYLAND_DISPLAY=$socket
    pass "sway runs headless without XWayland on $(basename "$socket")"
}

# Weston runs as root too, so it runs as whoever runs the test. No weston.ini is read, which
# could load XWayland; the protocol log ("proto") is what weston 10 and 14 both offer under
# these option names.
weston_log=$compositor_dir/weston.log
socket_or_end() { [ -S "$1" ] || ended "$weston_pid"; }
start_weston() {
    local socket=$compositor_dir/vantorel-weston
    env -i PATH="$PATH" HOME="$compositor_dir" XDG_RUNTIME_DIR="$compositor_dir" \
        weston --backend=headless-backend.so --use-pixman --socket="$(basename "$socket")" \
        --no-config --logger-scopes=log,proto --log="$weston_log" >"$work/weston.log" 2>&1 &
    weston_pid=$!
    harness_pids+=("$weston_pid")
    vantorel_wait_until 10 socket_or_end "$socket" || true
    [ -S "$socket" ] || fail "weston did not start: $(cat "$work/weston.log" "$weston_log" 2>&1)"
    ! grep -q "Loading module.*xwayland" "$weston_log" || fail "weston loaded XWayland"
    export WAYLAND_DISPLAY=$socket
    pass "$(weston --version) runs headless without XWayland on $(basename "$socket")"
}

"start_$compositor"

# A session bus and the accessibility bus, as a desktop session starts them.
dbus-daemon --session --nofork --address="unix:path=$work/session-bus" >"$work/dbus.log" 2>&1 &
harness_pids+=($!)
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/session-bus
vantorel_wait_until 10 test -S "$work/session-bus" ||
    fail "the session bus did not start: $(cat "$work/dbus.log")"
"$launcher" --launch-immediately >"$work/at-spi.log" 2>&1 &
harness_pids+=($!)
atspi_answers() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1
}
vantorel_wait_until 10 atspi_answers ||
    fail "the accessibility bus did not start: $(cat "$work/at-spi.log")"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
harness_pids+=("$program_pid")

# The compositor's view of the program's window, one line from a function for each:
# "SHELL APP_ID SIZE 'TITLE'", where SIZE is what sets the window's size there.
# Sway's: where and how large it puts the window.
sway_view() {
    swaymsg -t get_tree 2>/dev/null | /usr/bin/python3 -c '
import json, sys
def walk(node, floating):
    if node.get("pid") == int(sys.argv[1]):
        rect = node["window_rect"]
        print(node.get("shell"), node.get("app_id"),
              "%s:%dx%d" % ("floating" if floating else "tiled", rect["width"], rect["height"]),
              repr(node.get("name")))
        sys.exit(0)
    for child in node.get("nodes", []):
        walk(child, False)
    for child in node.get("floating_nodes", []):
        walk(child, True)
walk(json.load(sys.stdin), False)' "$program_pid" || true
}
# Weston's: the toplevels on its output in its protocol log, and whether the program asks for
# one fixed size and what client area that holds. The program is weston's only client with a
# toplevel (its shell and keyboard have none).
weston_view() { /usr/bin/python3 "$here/weston_toplevel.py" "$weston_log" || true; }

# Waits up to 30 s for the window, while the program runs, and checks it.
#   check_window VIEW_FUNCTION EXPECTED_SIZE WHAT_THAT_SIZE_MEANS
view_or_end() { [ -n "$("$1")" ] || ended "$program_pid"; }
check_window() {
    local seen shell seen_app_id size title
    vantorel_wait_until 30 view_or_end "$1" || true
    seen=$("$1")
    [ -n "$seen" ] || ! ended "$program_pid" || fail "the program ended: $(cat "$work/program.log")"
    [ -n "$seen" ] || fail "no window in 30 s: $(cat "$work/program.log")"
    [ "$(wc -l <<<"$seen")" -eq 1 ] || fail "the compositor shows more than one window: $seen"
    read -r shell seen_app_id size title <<<"$seen"
    [ "$shell" = xdg_shell ] || fail "the window came through $shell, not Wayland's xdg_shell"
    pass "the window opens on Wayland"
    [ "$seen_app_id" = "$app_id" ] || fail "the compositor sees app id '$seen_app_id', not $app_id"
    [ "$title" = "'Vantorel'" ] || fail "the compositor sees the title $title"
    pass "the compositor sees app id $seen_app_id and title $title"
    [ "$size" = "$2" ] || fail "the window's size is $size, not $2"
    pass "$3"
}
case "$compositor" in
sway) check_window sway_view floating:290x396 "the tiling compositor floats it at 290x396" ;;
weston)
    check_window weston_view fixed:290x396 "it asks weston for a fixed size: a 290x396 client area"
    ;;
esac

results=$(/usr/bin/python3 "$here/press_compute.py" Vantorel 2>&1) ||
    fail "through the accessibility bus: $results"
[ "$results" = $'L1=1491544586.75608\nvelocity=29489.4285880961' ] ||
    fail "after Compute the accessibility bus reads: $results"
pass "Compute pressed through the accessibility bus gives 1491544586.75608 and 29489.4285880961"

# Waits up to ten seconds for the program to end, and sets status to its exit status.
wait_for_program_end() {
    vantorel_wait_until 10 ended "$program_pid" || fail "$1 did not end the program"
    status=0
    wait "$program_pid" || status=$?
}

# Closed as the compositor closes a window for its user; the program ends by itself.
end_sway() {
    swaymsg "[app_id=\"$app_id\"] kill" >/dev/null || fail "sway could not close the window"
    wait_for_program_end "closing the window"
    [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/program.log")"
    pass "closing the window ends the program with status 0"
}

# The desktop session ends under the program: it ends by itself, by its own exit rather
# than a signal such as an abort or a crash (the toolkit reports the lost connection and
# exits, with 1 in Qt 6.4 and 255 in Qt 6.8; signals give 129 to 192).
end_weston() {
    kill "$weston_pid"
    wait_for_program_end "ending weston"
    [ "$status" -le 128 ] || [ "$status" -gt 192 ] ||
        fail "with weston gone the program died of signal $((status - 128)):" \
            "$(cat "$work/program.log")"
    pass "with weston ended the program ends by itself, with status $status"
}

"end_$compositor"
finish
