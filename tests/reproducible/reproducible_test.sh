#!/usr/bin/env bash
# scripts/reproducible itself, on the small project in fixture/ (built with the project's own
# cmake/reproducible.cmake), in a copy of the scripts it needs: a clean build passes; a build
# that leaks each circumstance the two builds differ in fails; each fault that the check once
# could not see (put back into the copy) fails it; and a check whose builds are made alike in
# one circumstance refuses to pass.
#   reproducible_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
for tool in diffoscope git; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool (scripts/reproducible installs it)"; exit 77; }
done
[ -x /usr/lib/qt6/libexec/rcc ] || { echo "SKIP: no Qt 6 rcc (qt6-base-dev-tools)"; exit 77; }
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' || { echo "SKIP: no de_DE.UTF-8 locale"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home TMPDIR=$work/tmp
mkdir -p "$HOME" "$TMPDIR"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A repository of the parts the check runs, committed, as a fresh copy for each case.
fixture=tests/reproducible/fixture
parts=(scripts/reproducible scripts/lib.sh scripts/deps.sh cmake/reproducible.cmake "$fixture")
(cd "$source_dir" && tar -c "${parts[@]}") >"$work/parts.tar"
fresh() {  # DIR: the repository there
    mkdir -p "$1" && tar -x -C "$1" -f "$work/parts.tar" &&
        git -C "$1" init -q && git -C "$1" add -A &&
        GIT_COMMITTER_DATE=2026-01-01T00:00:00Z git -C "$1" -c user.name=t \
            -c user.email=t@example.invalid commit -q -m fixture \
            --date=2026-01-01T00:00:00Z
}
run() {  # DIR [VAR=VALUE...]: scripts/reproducible on the fixture there; its output in DIR.log
    local dir=$1
    shift
    env "$@" "$dir/scripts/reproducible" "project:$fixture" >"$dir.log" 2>&1
}
case_no=0
expect() {  # pass|fail WHAT PATTERN FILE:FROM:TO... [-- VAR=VALUE...]: one case
    local want=$1 what=$2 pattern=$3 dir edit file from to vars=()
    shift 3
    case_no=$((case_no + 1))
    dir=$work/case$case_no
    fresh "$dir"
    while [ $# -gt 0 ]; do
        if [ "$1" = -- ]; then
            shift
            vars=("$@")
            break
        fi
        edit=$1 file=${1%%:*}
        from=${edit#*:} from=${from%%:*} to=${edit##*:}
        grep -q -- "$from" "$dir/$file" || { fail "$what: '$from' is no longer in $file"; return; }
        sed -i "s|$from|$to|" "$dir/$file"
        shift
    done
    if run "$dir" "${vars[@]}"; then
        [ "$want" = pass ] || fail "$what: the check passed (see below)"
    else
        [ "$want" = fail ] || fail "$what: the check failed (see below)"
    fi
    if ! grep -q -- "$pattern" "$dir.log"; then
        fail "$what: no '$pattern' in its output:"
        sed 's/^/    /' "$dir.log" | tail -n 40
    fi
}

expect pass "a clean build" "4 passed, 0 failed"

# Each circumstance leaked into an installed file: the two builds must see it differ.
for leak in umask time_zone locale path time; do
    expect fail "a build leaking its $leak" "share/fixture/leak.txt differs" -- FIXTURE_SPOIL=$leak
done

# Faults once unseen, each put back.
expect fail "the build folder's path not mapped away" "bin/fixture differs" \
    'cmake/reproducible.cmake:-ffile-prefix-map=${PROJECT_BINARY_DIR}=${vantorel_build_name}:' \
    'cmake/reproducible.cmake: -ffile-prefix-map=${PROJECT_BINARY_DIR}/=:'
expect fail "the folder the compiler ran in not mapped away" "bin/fixture differs" \
    'cmake/reproducible.cmake:-ffile-prefix-map=${PROJECT_BINARY_DIR}=${vantorel_build_name}:'
expect fail "installed folders taking the umask's modes" "modes.txt differs" \
    'cmake/reproducible.cmake:^set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS:set(unused' \
    'cmake/reproducible.cmake:^  OWNER_READ OWNER_WRITE OWNER_EXECUTE:  unused'
expect fail "rcc and the linker not given SOURCE_DATE_EPOCH" "fixture.rcc differs" \
    'cmake/reproducible.cmake:^set_property(GLOBAL PROPERTY RULE_LAUNCH_:set_property(GLOBAL PROPERTY UNUSED_'
expect fail "the linker not given SOURCE_DATE_EPOCH" "fixture.stamp differs" \
    'cmake/reproducible.cmake:^set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK:set_property(GLOBAL PROPERTY UNUSED'

# The check of the check: the second build made like the first in one way.
expect fail "the second build under the first's umask" "same umask" \
    'scripts/reproducible:(umask 002:(umask 022'
expect fail "the second build in the first's time zone" "same time zone" \
    'scripts/reproducible:TZ=Asia/Tokyo:TZ=UTC'
expect fail "the second build in the first's locale" "same locale" \
    'scripts/reproducible:LC_ALL=de_DE.UTF-8:LC_ALL=C.UTF-8'
expect fail "the second build's folder at the first's depth" "same source folder's depth" \
    'scripts/reproducible:two/a/longer/folder/name/vantorel-src:two/vantorel'
expect fail "the second build inside its tree" "same build folder inside" \
    'scripts/reproducible:^out_two=.*:out_two=$two'
expect fail "SOURCE_DATE_EPOCH given to both" "same SOURCE_DATE_EPOCH" \
    'scripts/reproducible:^unset SOURCE_DATE_EPOCH:export SOURCE_DATE_EPOCH=$epoch'

[ "$failures" -eq 0 ] || { echo "$failures of $case_no cases failed"; exit 1; }
echo "all $case_no cases passed"
