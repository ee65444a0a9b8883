#!/usr/bin/env bash
# The core suite built for Windows, run under Wine: every test passes there as on Linux.
# Usage: core_test.sh DLL_DIRS PROGRAM...   (DLL_DIRS colon-separated host folders)
set -euo pipefail
HARNESS_NAME=windows_core
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/wine_session.sh"
WINEPATH=$(windows_paths "$1")
export WINEPATH
shift
# At most as many at once as there are processors: the next starts when one of them ends
# (the X server and the window manager are background jobs too, so the programs are named by
# their own ids).
running() {
    local pid
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && echo "$pid"; done
}
pids=() names=()
for program in "$@"; do
    while mapfile -t busy < <(running) && [ "${#busy[@]}" -ge "$(nproc)" ]; do
        wait -n "${busy[@]}" || true  # its status is kept for the wait below
    done
    name=$(basename "$program" .exe)
    wine "$program" --gtest_brief=1 >"$harness_work/$name.log" 2>&1 &
    pids+=($!) names+=("$name")
done
failed=()
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        pass "${names[$i]}: $(grep -h '^\[  PASSED  \]' "$harness_work/${names[$i]}.log" || echo passed)"
    else
        cat "$harness_work/${names[$i]}.log"
        failed+=("${names[$i]}")
    fi
done
[ ${#failed[@]} -eq 0 ] || fail "under Wine: ${failed[*]}"
finish
