#!/usr/bin/env bash
# Runs the built program on Wayland alone, as on a desktop with no X server: a headless
# tiling compositor (sway, XWayland off) with its own runtime folder, no DISPLAY, and the
# toolkit left to pick its platform itself. Checks the app id and title the compositor
# sees, that it floats the window at its own size, presses Compute and reads both results
# through the accessibility bus, and closes the window the way the compositor's user does.
# As root, the compositor runs as nobody (wlroots compositors are not meant to run as root).
# Usage: wayland_test.sh PROGRAM
set -euo pipefail

program=$1
app_id=org.vantorel.Vantorel
HARNESS_NAME=wayland
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../harness.sh"
require_tools sway swaymsg dbus-daemon dbus-send setpriv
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
as_compositor=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$compositor_dir"
    as_compositor=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
printf 'xwayland disable\n' >"$compositor_dir/config"
chmod 644 "$compositor_dir/config"
export SWAYSOCK=$compositor_dir/ipc.sock
env -i PATH="$PATH" HOME="$compositor_dir" XDG_RUNTIME_DIR="$compositor_dir" SWAYSOCK="$SWAYSOCK" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as_compositor[@]}" sway -c "$compositor_dir/config" >"$work/sway.log" 2>&1 &
harness_pids+=($!)
socket=
for _ in $(seq 100); do
    socket=$(find "$compositor_dir" -maxdepth 1 -type s -name 'wayland-*' | head -n1)
    [ -n "$socket" ] && swaymsg -t get_version >/dev/null 2>&1 && break
    socket=
    sleep 0.1
done
[ -n "$socket" ] || fail "sway did not start: $(cat "$work/sway.log")"
# An absolute socket path: the program keeps a runtime folder of its own.
export WAYLAND_DISPLAY=$socket
pass "sway runs headless without XWayland on $(basename "$socket")"

# A session bus and the accessibility bus, as a desktop session starts them.
dbus-daemon --session --nofork --address="unix:path=$work/session-bus" >"$work/dbus.log" 2>&1 &
harness_pids+=($!)
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/session-bus
for _ in $(seq 100); do [ -S "$work/session-bus" ] && break; sleep 0.1; done
"$launcher" --launch-immediately >"$work/at-spi.log" 2>&1 &
harness_pids+=($!)
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
harness_pids+=("$program_pid")

# The compositor's view of the program's window: shell, app id, title, whether it floats,
# and the size it gives it.
view() {
    swaymsg -t get_tree 2>/dev/null | /usr/bin/python3 -c '
import json, sys
def walk(node, floating):
    if node.get("pid") == int(sys.argv[1]):
        rect = node["window_rect"]
        print(node.get("shell"), node.get("app_id"), repr(node.get("name")),
              "floating" if floating else "tiled", "%dx%d" % (rect["width"], rect["height"]))
        sys.exit(0)
    for child in node.get("nodes", []):
        walk(child, False)
    for child in node.get("floating_nodes", []):
        walk(child, True)
walk(json.load(sys.stdin), False)' "$program_pid" || true
}
seen=
for _ in $(seq 300); do
    seen=$(view)
    [ -n "$seen" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
    sleep 0.1
done
[ -n "$seen" ] || fail "no window in 30 s: $(cat "$work/program.log")"
read -r shell seen_app_id title placement size <<<"$seen"
[ "$shell" = xdg_shell ] || fail "the window came through $shell, not Wayland's xdg_shell"
pass "the window opens on Wayland"
[ "$seen_app_id" = "$app_id" ] || fail "the compositor sees app id '$seen_app_id', not $app_id"
[ "$title" = "'Vantorel'" ] || fail "the compositor sees the title $title"
pass "the compositor sees app id $seen_app_id and title $title"
[ "$placement $size" = "floating 290x396" ] ||
    fail "the window is $placement at $size, not floating at 290x396"
pass "the tiling compositor floats it at 290x396"

results=$(/usr/bin/python3 "$here/press_compute.py" Vantorel 2>&1) ||
    fail "through the accessibility bus: $results"
[ "$results" = $'L1=1491544586.75608\nvelocity=29489.4285880961' ] ||
    fail "after Compute the accessibility bus reads: $results"
pass "Compute pressed through the accessibility bus gives 1491544586.75608 and 29489.4285880961"

# Closed as the compositor closes a window for its user; the program ends by itself.
swaymsg "[app_id=\"$app_id\"] kill" >/dev/null || fail "sway could not close the window"
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "closing the window did not end the program"
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/program.log")"
pass "closing the window ends the program with status 0"
finish
