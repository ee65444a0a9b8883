#!/usr/bin/env bash
# Run by uia_test.sh inside the Debian 13 root: the program under Wine 10, read by the UI
# Automation client (uia_client.cpp, built here with the root's MinGW-w64) and driven from the
# keyboard through X as a user would.
# Usage: uia_session.sh VANTOREL_EXE ANNOUNCEMENT   (notification: Qt raises UI Automation
#        notifications; child: it holds the announcement in a child of the window)
set -euo pipefail
program=$1 announcement=$2
HARNESS_NAME=windows_uia
here=$(dirname "$0")
source "$here/harness.sh"
require_tools x86_64-w64-mingw32-g++-posix xdotool
client=$harness_work/uia_client.exe
x86_64-w64-mingw32-g++-posix -std=c++17 -O1 -Wall -Wextra -Werror -static -o "$client" \
    "$here/uia_client.cpp" -luiautomationcore -lole32 -loleaut32 -luuid ||
    fail "the UI Automation client did not build"
source "$here/wine_session.sh"

L1=1491544586.75608
VELOCITY=29489.4285880961
ANNOUNCED="L1 is $L1 metres from the secondary; orbital velocity $VELOCITY metres per second."
t=$'\t'  # the client's field separator

# The program, with Wine's notes on what its UI Automation core leaves undone (such as
# UiaRaiseNotificationEvent, whose note carries the message) in its log.
(cd "$(dirname "$program")" && WINEDEBUG=-all,fixme+uiautomation exec wine "$program") \
    >"$harness_work/program.log" 2>&1 &
program_pid=$!
harness_pids+=("$program_pid")
wait_for_windows 1
main=$(vantorel_windows | head -n1)
activate_window "$main"

# The tree of every window named Vantorel, a line an element (see uia_client.cpp).
tree() { wine "$client" tree Vantorel 2>/dev/null; }
# The element whose AutomationId is $1, as "type|name|description|help|focusable|focused|id".
# Qt 6.8 puts the application's object name before the window's (QApplication.Form1...).
element() {
    awk -F'\t' -v id="$1" '$4 == id || substr($4, length($4) - length(id)) == "." id {
        print $2 "|" $3 "|" $5 "|" $6 "|" $7 "|" $8 "|" $4; exit }'
}
# The AutomationIds as docs/accessibility.md gives them, which is what a script for a screen
# reader, or a test tool, looks for.
id_prefix=
[ "$announcement" != notification ] || id_prefix=QApplication.

# The tree walked again into $harness_work/tree: whether it holds TEXT; how many windows.
tree_holds() { tree >"$harness_work/tree" && grep -qF "$1" "$harness_work/tree"; }
tops() { tree >"$harness_work/tree" || true; awk -F'\t' '$1 == 0' "$harness_work/tree" | wc -l; }
tops_at_least() { [ "$(tops)" -ge "$1" ]; }
tops_exactly() { [ "$(tops)" -eq "$1" ]; }

# Qt answers UI Automation once asked: the first walks may find the window alone.
vantorel_wait_until 10 tree_holds Form1.txtVelocity || true
grep -q 'Form1.txtVelocity' "$harness_work/tree" || fail "the tree holds no boxes: $(cat "$harness_work/tree")"
[ "$(awk -F'\t' '$1 == 0' "$harness_work/tree" | cut -f2,3)" = "$(printf 'Window\tVantorel')" ] ||
    fail "the top is not a window named Vantorel: $(head -n1 "$harness_work/tree")"

# AutomationId | control type | name | words of the description, also the help text
controls=(
    "Form1.btnComputeL1|Button|Compute|"
    "Form1.txtSMA|Edit|sma|separation, metres"
    "Form1.txtM1|Edit|m1|primary, kilograms"
    "Form1.txtM2|Edit|m2|secondary, kilograms"
    "Form1.txtL1|Edit|L1|secondary, metres"
    "Form1.txtL2|Edit|L2|nothing is computed"
    "Form1.txtVelocity|Edit|Orbital Velocity|primary, metres per second"
    "Form1.Label1|Text|sma|"
    "Form1.Label6|Text|Orbital Velocity|"
)
for entry in "${controls[@]}"; do
    IFS='|' read -r id type name words <<<"$entry"
    IFS='|' read -r got_type got_name description help focusable _ got_id < <(element "$id" <"$harness_work/tree") ||
        fail "no element $id in the tree: $(cut -f2-4 "$harness_work/tree" | tr '\n' ';')"
    [ "$got_type $got_name" = "$type $name" ] || fail "$id is a $got_type named '$got_name', not a $type named '$name'"
    [ "$got_id" = "$id_prefix$id" ] || fail "the AutomationId is $got_id, not $id_prefix$id"
    [ "$focusable" = "$([ "$type" = Text ] && echo 0 || echo 1)" ] || fail "$id: keyboard focusable is $focusable"
    IFS=, read -r -a need <<<"$words"
    for word in "${need[@]}"; do
        word=${word# }
        grep -qiF "$word" <<<"$description" || fail "$id's FullDescription '$description' lacks '$word'"
    done
    [ "$help" = "$description" ] || fail "$id's HelpText '$help' is not its description '$description'"
done
pass "the tree: control types, names, AutomationIds ($id_prefix${controls[1]%%|*}...), descriptions and help texts of ${#controls[@]} controls"

# The events, from here on, in a log of their own.
events=$harness_work/events
wine "$client" watch Vantorel 300 >"$events" 2>/dev/null &
harness_pids+=($!)
vantorel_wait_until 10 grep -q '^ready' "$events" || true
grep -q '^ready' "$events" || fail "the client did not start watching: $(cat "$events")"
seen=$(wc -l <"$events")
# Waits for an event line matching the extended regular expression $1 after line $seen.
event_seen() { tail -n +"$((seen + 1))" "$events" | grep -qE "$1"; }
wait_event() {  # PATTERN WHAT
    vantorel_wait_until 10 event_seen "$1" ||
        fail "$2; the events: $(tail -n +"$((seen + 1))" "$events" | tr '\t\n' ' ;')"
}
key() {  # KEY: pressed in the main window, its events counted from here
    seen=$(wc -l <"$events")
    activate_window "$main"
    xdotool key "$1"
}

# The focus starts on Compute; Tab goes through the boxes and back.
order=(txtSMA txtM1 txtM2 txtL1 txtL2 txtVelocity btnComputeL1)
for id in "${order[@]}"; do
    key Tab
    wait_event "^focus${t}[^${t}]*${t}[^${t}]*${t}([^${t}]*\.)?Form1\.$id$" "Tab did not bring the focus to $id"
done
pass "Tab moves the focus through ${order[*]}, as focus-changed events say"

key space
wait_event "^text${t}Edit${t}L1${t}([^${t}]*\.)?Form1\.txtL1$" "no text change on L1 after Space on Compute"
wait_event "^text${t}Edit${t}Orbital Velocity${t}([^${t}]*\.)?Form1\.txtVelocity$" "no text change on Orbital Velocity after Space"
if [ "$announcement" = notification ]; then
    # Wine 10 gives no notification to clients; it notes the call with its message.
    vantorel_wait_until 10 grep -qF "UiaRaiseNotificationEvent" "$harness_work/program.log" || true
    notes=$(grep -F "UiaRaiseNotificationEvent" "$harness_work/program.log" || true)
    grep -qF "L\"$ANNOUNCED\"" <<<"$notes" ||
        fail "no UI Automation notification with the results: '$notes'"
    # Its note: (provider, kind, processing, text, activity). A reader takes kind Other (4)
    # with processing All (2) as news to queue behind what it is saying, not to cut it off.
    kinds=$(grep -F "L\"$ANNOUNCED\"" <<<"$notes" | sed -n 's/.*UiaRaiseNotificationEvent *([^,]*, *\([0-9]*\), *\([0-9]*\), .*/\1 \2/p' | sort -u)
    [ "$kinds" = "4 2" ] ||
        fail "the notification's kind and processing are '$kinds', not 4 (Other) and 2 (All): '$notes'"
    pass "Space on Compute changes both results and raises a notification '$ANNOUNCED', kind Other, processing All"
else
    vantorel_wait_until 10 tree_holds "$ANNOUNCED" || true
    grep -qF "$ANNOUNCED" "$harness_work/tree" || fail "no element says the results after Space"
    pass "Space on Compute changes both results and an element says '$ANNOUNCED'"
fi

# A fault: m1 emptied, Compute pressed from the keyboard.
key Tab
key Tab
wait_event "^focus${t}[^${t}]*${t}[^${t}]*${t}([^${t}]*\.)?Form1\.txtM1$" "Tab did not bring the focus to m1"
key ctrl+a
key BackSpace
key shift+Tab
key shift+Tab
wait_event "^focus${t}Button${t}Compute${t}([^${t}]*\.)?Form1\.btnComputeL1$" "Shift+Tab did not bring the focus back to Compute"
key space
wait_event "^focus${t}Button${t}OK${t}" "the focus did not go to the message's OK"
vantorel_wait_until 10 tops_at_least 2 || true
# The message: the window named Vantorel that holds an OK button.
message=$(awk -F'\t' '$1 == 0 { n++ } { block[n] = block[n] $0 "\n" }
    $2 == "Button" && $3 == "OK" { ok = n } END { if (ok) printf "%s", block[ok] }' "$harness_work/tree")
[ -n "$message" ] || fail "no window named Vantorel with an OK button: $(cut -f1-4 "$harness_work/tree" | tr '\t\n' ' ;')"
for text in "Division by zero" "m1 was read as 0, m2 as 5.9736E+24, sma as 149597870691."; do
    awk -F'\t' -v t="$text" '$3 == t { found = 1 } END { exit !found }' <<<"$message" ||
        fail "the message holds no text '$text': $(cut -f2,3 <<<"$message" | tr '\t\n' ' ;')"
done
awk -F'\t' '$2 == "Button" && $3 == "OK" && $8 == 1 { found = 1 } END { exit !found }' <<<"$message" ||
    fail "the message's OK has no keyboard focus: $(cut -f2,3,8 <<<"$message" | tr '\t\n' ' ;')"
pass "the fault message says 'Division by zero' and how the boxes were read, its OK focused"

seen=$(wc -l <"$events")
xdotool key Return
wait_for_windows_closed 1 "the message did not close on Return"
vantorel_wait_until 10 tops_exactly 1 || true
wait_event "^focus${t}Button${t}Compute${t}([^${t}]*\.)?Form1\.btnComputeL1$" "the focus did not come back to Compute"
stale=$(grep -F -e "$L1" -e "$VELOCITY" "$harness_work/tree" || true)
[ -z "$stale" ] || fail "after the fault an element still holds the results: $(cut -f2-4 <<<"$stale")"
pass "after the fault no element holds the earlier results"

activate_window "$main"
xdotool key ctrl+q
vantorel_wait_until 10 ended "$program_pid" || fail "Ctrl+Q did not end the program"
finish
