# Sourced by the window tests after harness.sh: drives the program's window ($main, once it is
# up) as a user does, on Linux and under Wine, at $scale times its logical pixels (set it
# before sourcing, 1 unless given). Each step waits for what it brings about to show, within
# harness.sh's deadline, never for a fixed time:
#   click CONTROL             the pointer pressed on a control of the window
#   press KEY...              keys to the window with the focus
#   read_box CONTROL          prints the box's text, copied through the clipboard
#   expect_box CONTROL TEXT   read again until the box shows TEXT, else the test fails
#   copy_with KEY...          prints what KEYS copy to the clipboard, pressed until it comes;
#                             false when nothing came by the deadline
# The X server hands a client its input in the order it came, so a step needs no pause before
# the next: the program sees the click before the keys that follow it.
require_tools xdotool xclip
scale=${scale:-1}

# The controls' centres in logical pixels: Compute at (24,32) 81x25, the boxes 201 wide from
# x 56: txtSMA at y 88, txtM1 128, txtM2 168, txtL1 216 (25 high), txtVelocity 328 (33 high).
declare -A at=([btnComputeL1]="64 44" [txtSMA]="150 100" [txtM1]="150 140" [txtM2]="150 180"
    [txtL1]="150 228" [txtVelocity]="150 344")

click() {  # CONTROL
    local x y
    read -r x y <<<"${at[$1]}"
    xdotool mousemove --window "$main" $((x * scale)) $((y * scale)) click 1
}

press() { xdotool key "$@"; }

clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
clear_clipboard() { printf '' | xclip -selection clipboard >/dev/null 2>&1; }
copied() { [ -n "$(clipboard)" ]; }

# A box's text as a user copies it: click into it, select all, copy. An empty box copies
# nothing, which no wait can tell from a copy still on its way; so a mark is typed at the end
# first and taken off again after the copy: every copy brings something, the mark last.
drive_mark=0
marked() { [[ $(clipboard) == *"$drive_mark" ]]; }
read_box() {  # CONTROL [SECONDS]: false when no copy came within SECONDS (the deadline)
    local text
    click "$1"
    clear_clipboard
    press End "$drive_mark" ctrl+a ctrl+c End BackSpace
    vantorel_wait_until "${2:-$harness_wait}" marked || return 1
    text=$(clipboard)
    printf '%s' "${text%"$drive_mark"}"
}

expect_box() {  # CONTROL EXPECTED; reads again until the deadline, as a loaded machine may lag
    local got="" deadline=$((SECONDS + harness_wait))
    until got=$(read_box "$1" $((deadline - SECONDS))) && [ "$got" = "$2" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$1 shows '$got', expected '$2'"
    done
}

# What KEYS copy in the window with the focus (on Windows a message box copies its texts with
# Ctrl+C), without carriage returns. They are pressed again after each 5 s without a copy, as
# keys pressed while a window still comes up can be lost.
copy_with() {  # KEY...
    local deadline=$((SECONDS + harness_wait))
    clear_clipboard
    until press "$@" && vantorel_wait_until 5 copied; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
    done
    clipboard | tr -d '\r'
}
