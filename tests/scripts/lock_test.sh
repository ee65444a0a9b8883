#!/usr/bin/env bash
# The lock of versions (scripts/recipes/lock, scripts/lock.sh).
#   lock_test.sh SOURCE_DIR             how a build checks and records its versions, on a
#                                       fixture lock
#   lock_test.sh SOURCE_DIR RECORD...   the lock against what the builds recorded (build-web,
#                                       build-windows: versions-used.txt): every package a
#                                       build used is locked, every locked one used; versions
#                                       that differ skip the test with their names (the
#                                       archive has moved on: scripts/lock update), and fail
#                                       it with VANTOREL_LOCKED=1
set -euo pipefail
source_dir=$1
shift
source "$source_dir/scripts/lock.sh"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if [ $# -gt 0 ]; then
    lock=$lock_file
    declare -A used=()
    for record; do
        [ -f "$record" ] || { echo "SKIP: no $record (its build has not run)"; exit 77; }
        while read -r name version; do used[$name]=$version; done <"$record"
    done
    differ=()
    for name in "${!used[@]}"; do
        locked=$(lock_version "$name")
        if [ -z "$locked" ]; then
            fail "$name (${used[$name]}) is used by a build but not in the lock"
        elif [ "$locked" != "${used[$name]}" ]; then
            differ+=("$name: locked $locked, built with ${used[$name]}")
        fi
    done
    while read -r name _; do
        [ -n "${used[$name]+set}" ] || fail "$name is locked but no build used it"
    done < <(grep -v '^#' "$lock" | grep .)
    [ "$failures" -eq 0 ] || exit 1
    if [ ${#differ[@]} -gt 0 ]; then
        printf 'lock: %s\n' "${differ[@]}"
        [ "${VANTOREL_LOCKED:-}" != 1 ] || { echo "FAIL: VANTOREL_LOCKED=1"; exit 1; }
        echo "SKIP: the builds used other versions than the lock (scripts/lock update)"
        exit 77
    fi
    echo "every version the builds used is the locked one (${#used[@]} packages)"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lock_file=$work/lock
printf '# a comment\ngmp 2:6.2.1+dfsg1-1.1\nqt6-base 6.8.2+dfsg-9+deb13u2\n' >"$lock_file"
lock_begin "$work/used.txt"
# Each case: NAME FOUND, what it says on stderr (a pattern; empty: nothing), its status.
check() {  # NAME FOUND PATTERN STATUS [VAR=VALUE]
    local said status=0
    said=$(env ${5:+"$5"} bash -c 'source "$0/scripts/lock.sh"; lock_file=$1 lock_record=$2
        lock_note "$3" "$4"' "$source_dir" "$lock_file" "$work/used.txt" "$1" "$2" 2>&1) ||
        status=$?
    [ "$status" -eq "$4" ] || fail "lock_note $1 $2 ${5:-}: status $status, not $4"
    if [ -z "$3" ]; then
        [ -z "$said" ] || fail "lock_note $1 $2: said '$said'"
    else
        grep -q -- "$3" <<<"$said" || fail "lock_note $1 $2: no '$3' in '$said'"
    fi
}
check gmp 2:6.2.1+dfsg1-1.1 "" 0
check qt6-base 6.8.2+dfsg-9+deb13u3 "qt6-base is locked at 6.8.2+dfsg-9+deb13u2, but this build has 6.8.2+dfsg-9+deb13u3" 0
check qt6-base 6.8.2+dfsg-9+deb13u3 "only the locked versions" 1 VANTOREL_LOCKED=1
check binaryen 108-1 "binaryen is not in the lock, but this build has 108-1" 0
check binaryen 108-1 "binaryen is not in the lock" 1 VANTOREL_LOCKED=1
[ "$(sort -u "$work/used.txt" | tr '\n' ' ')" = "binaryen 108-1 gmp 2:6.2.1+dfsg1-1.1 qt6-base 6.8.2+dfsg-9+deb13u3 " ] ||
    fail "the record holds: $(cat "$work/used.txt")"
[ "$failures" -eq 0 ] || exit 1
echo "lock_note says and records what it should"
