#!/usr/bin/env bash
# The recipes' reader and the cache's lock, on a fixture library whose "configure" writes a
# Makefile that takes a second to build: scripts/recipe.sh and scripts/cache.sh as
# scripts/windows and scripts/web use them.
#   cache_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -z "${KEEP:-}" ] || trap - EXIT
export VANTOREL_CACHE=$work/cache
source "$source_dir/scripts/lib.sh"
source "$source_dir/scripts/recipe.sh"
source "$source_dir/scripts/cache.sh"
fixture_recipes=$work/recipes
recipe_folder=$fixture_recipes
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
expect() {  # WHAT EXPECTED ACTUAL
    [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}

# --- The fixture: a library with a configure of its own and its recipe.
mkdir -p "$work/src" "$fixture_recipes/test"
cat >"$work/src/configure" <<'SH'
#!/bin/sh
# Writes the Makefile, as configure would; the build counts itself into --count.
for a; do case $a in --prefix=*) prefix=${a#*=} ;; --count=*) count=${a#*=} ;; --fail) exit 1 ;; esac; done
printf 'all:\n\tsleep 1\n\techo "$(WORD)" >lib.txt\n\techo built >>%s\ninstall:\n\tmkdir -p %s/lib\n\tcp lib.txt %s/lib/\n' \
    "$count" "$prefix" "$prefix" >Makefile
SH
chmod +x "$work/src/configure"
cat >"$fixture_recipes/test/common" <<'EOF2'
# shared by the fixture's recipes
define:
lib=@work@/prefix
env:
WORD=@word@
EOF2
cat >"$fixture_recipes/test/lib" <<'EOF2'
# the fixture library
include: test/common
source: dpkg
version: installed dpkg
build: configure
directory: build
options:
--prefix=@lib@
--count=@count@
EOF2
sed 's/^--count=@count@$/&\n--fail/' "$fixture_recipes/test/lib" >"$fixture_recipes/test/broken"

# --- Reading recipes.
declare -A recipe_vars=([work]=/w [word]=hello)
recipe_with test/lib count=/c
recipe_items options test/lib options
expect "options, with the include's define" "--prefix=/w/prefix --count=/c" "${options[*]}"
recipe_items env test/lib env
expect "env from the include" "WORD=hello" "${env[*]}"
expect "one-line field" configure "$(recipe_field test/lib build)"
expect "missing field" "" "$(recipe_field test/lib unset)"
if recipe_expand "x @nothing@" >/dev/null 2>&1; then fail "an unknown placeholder was let through"; fi
printf 'source: dpkg\nversion: 1.2-3\n' >"$fixture_recipes/test/pinned"
printf 'source: dpkg\nversion: same as test/pinned\n' >"$fixture_recipes/test/same"
printf 'source: dpkg\nversion: newest elsewhere\n' >"$fixture_recipes/test/resolved"
printf 'source: dpkg\nversion: newest nowhere\n' >"$fixture_recipes/test/unknown"
recipe_resolve() { [ "$1 $2 $3" = "newest elsewhere source dpkg" ] && echo 9.9; }
for case in "lib $(dpkg-query -W -f='${source:Version}' dpkg)" "pinned 1.2-3" "same 1.2-3" "resolved 9.9"; do
    expect "version of test/${case% *}" "${case#* }" "$(recipe_version "test/${case% *}")"
done
if recipe_version test/unknown >/dev/null 2>&1; then fail "a version no rule gives was let through"; fi

# version: locked, under a fixture lock "dpkg LOCKED": the lock's version where apt can fetch
# it, else what is at hand with a warning, or a stop with VANTOREL_LOCKED=1; scripts/lock
# (VANTOREL_LOCK_RECORD) is given what is at hand; the relink kit (no recipe_offers) the lock's.
printf 'source: dpkg\nversion: locked\nupdate: newest elsewhere\n' >"$fixture_recipes/test/locked"
printf 'source: dpkg\nversion: locked\nupdate: installed dpkg\n' >"$fixture_recipes/test/installed"
recipe_offers() { [ "$1" = "newest elsewhere" ] && printf '9.8\n9.9\n'; }
installed=$(dpkg-query -W -f='${source:Version}' dpkg)
cannot="dpkg is locked at 9.7, which apt cannot fetch; at hand (newest elsewhere): 9.8 9.9"
# RECIPE|LOCKED|HOW (VAR=VALUE, or no-offers)|VERSION (- for none)|PATTERN said (empty: nothing)
while IFS='|' read -r recipe locked how version said; do
    what="test/$recipe, lock $locked${how:+, $how}"
    printf '# the fixture lock\nother 1.0\n%s\n' "${locked:+dpkg $locked}" >"$fixture_recipes/lock"
    status=0
    got=$(case $how in
        no-offers) unset -f recipe_offers ;;
        ?*) export "${how?}" ;;
    esac
    recipe_version "test/$recipe" 2>"$work/said") || status=$?
    if [ "$version" = - ]; then
        [ "$status" -ne 0 ] || fail "$what: built $got, not stopped"
    else
        expect "$what" "$version" "$got"
    fi
    if [ -z "$said" ]; then
        [ ! -s "$work/said" ] || fail "$what: said '$(cat "$work/said")'"
    else
        grep -q -- "$said" "$work/said" || fail "$what: no '$said' in '$(cat "$work/said")'"
    fi
done <<EOF2
locked|9.8||9.8|
locked|9.9||9.9|
locked|9.7||9.9|$cannot
locked|9.7||9.9|WARNING: building dpkg 9.9, what is at hand, in its place
locked|||9.9|dpkg is locked at no version, which apt cannot fetch
locked|9.7|VANTOREL_LOCKED=1|-|$cannot
locked|9.7|VANTOREL_LOCKED=1|-|VANTOREL_LOCKED=1: only the locked versions are built
locked|9.8|VANTOREL_LOCK_RECORD=$work/record|9.9|
locked|9.7|no-offers|9.7|
installed|$installed||$installed|
installed|0.1||$installed|dpkg is locked at 0.1, which apt cannot fetch; at hand (installed dpkg): $installed
installed|0.1|VANTOREL_LOCKED=1|-|dpkg is locked at 0.1
EOF2
unset -f recipe_offers
if recipe_lines test/none >/dev/null 2>&1; then fail "a missing recipe was read"; fi

# The key: a comment changes nothing, an option, an included line or a file given does.
key=$(recipe_hash test/lib)
cp -a "$fixture_recipes" "$work/recipes.orig"
echo "# another comment" >>"$fixture_recipes/test/lib"
expect "key after a comment" "$key" "$(recipe_hash test/lib)"
for change in "s/^--count/--jobs=1\n&/ test/lib" "s/^WORD=/WORDS=/ test/common"; do
    rm -rf "$fixture_recipes" && cp -a "$work/recipes.orig" "$fixture_recipes"
    sed -i "${change% *}" "$fixture_recipes/${change#* }"
    [ "$(recipe_hash test/lib)" != "$key" ] || fail "the key stayed after ${change}"
done
rm -rf "$fixture_recipes" && cp -a "$work/recipes.orig" "$fixture_recipes"
[ "$(recipe_hash test/lib -- "$work/src/configure")" != "$key" ] || fail "a file given left the key"

# --- The cache: one builder's script, as scripts/windows and scripts/web run it.
cat >"$work/builder.sh" <<EOF2
set -euo pipefail
source "$source_dir/scripts/lib.sh"
source "$source_dir/scripts/recipe.sh"
source "$source_dir/scripts/cache.sh"
recipe_folder=$fixture_recipes
trap cache_abandon EXIT
build() {  # WORK
    cp -a "$work/src" "\$1/src"
    recipe_build "test/\$recipe" "\$1/src" work="\$1" word=hello count="$work/count"
}
recipe=\$1
while [ ! -e "$work/go" ]; do sleep 0.01; done
cache_fill "$VANTOREL_CACHE/test-\$(recipe_hash test/\$recipe)" prefix build
EOF2
folder=$VANTOREL_CACHE/test-$key
leftovers() { find "$VANTOREL_CACHE" -maxdepth 1 -name '*.partial.*' | wc -l; }
leftovers_are() { [ "$(leftovers)" -eq "$1" ]; }

# Two builds of one key, started together: both succeed, one builds, the other takes its folder.
: >"$work/count"
bash "$work/builder.sh" lib >"$work/first.log" 2>&1 &
first=$!
bash "$work/builder.sh" lib >"$work/second.log" 2>&1 &
second=$!
touch "$work/go"
wait "$first" || fail "the first build failed: $(cat "$work/first.log")"
wait "$second" || fail "the second build failed: $(cat "$work/second.log")"
rm -f "$work/go"
expect "builds of one key" 1 "$(wc -l <"$work/count")"
expect "the library" hello "$(cat "$folder/lib/lib.txt" 2>/dev/null)"
expect "folders of the key" 1 "$(find "$VANTOREL_CACHE" -maxdepth 1 -name "test-$key*" -type d | wc -l)"
expect "partial folders" 0 "$(leftovers)"
grep -q 'built meanwhile by another run' "$work/first.log" "$work/second.log" ||
    fail "neither build said it took the other's folder"

# A build that fails leaves nothing, and a build cut short leaves nothing either.
touch "$work/go"
if bash "$work/builder.sh" broken >"$work/broken.log" 2>&1; then fail "the broken build succeeded"; fi
expect "partial folders after a failure" 0 "$(leftovers)"
rm -rf "$folder"
: >"$work/count"
bash "$work/builder.sh" lib >"$work/cut.log" 2>&1 &
cut=$!
vantorel_wait_until 20 leftovers_are 1 || fail "the build to cut short did not start"
kill "$cut"
wait "$cut" 2>/dev/null || true
vantorel_wait_until 5 leftovers_are 0 || fail "a build cut short left its partial folder"
[ ! -e "$folder" ] || fail "a build cut short left the key's folder"
bash "$work/builder.sh" lib >"$work/again.log" 2>&1 || fail "the build after one cut short failed"
expect "the library after a build cut short" hello "$(cat "$folder/lib/lib.txt" 2>/dev/null)"

# The real recipes read: each names its build, its source or package and a version.
recipe_folder=$source_dir/scripts/recipes
included=$(sed -n 's/^include: *//p' "$recipe_folder"/*/* | sort -u)
for file in "$recipe_folder"/*/*; do
    recipe=${file#"$recipe_folder"/}
    ! grep -qx "$recipe" <<<"$included" || continue  # a part that others include
    [ -n "$(recipe_field "$recipe" build)" ] || fail "$recipe names no build"
    [ -n "$(recipe_field "$recipe" source)$(recipe_field "$recipe" package)" ] ||
        fail "$recipe names no source package"
    [ -n "$(recipe_field "$recipe" version)" ] || fail "$recipe names no version"
    # A locked version: the lock has one for its package, and scripts/lock a rule to find it.
    [ "$(recipe_field "$recipe" version)" = locked ] || continue
    [ -n "$(recipe_field "$recipe" update)" ] || fail "$recipe names no update: rule"
    name=$(recipe_field "$recipe" source)$(recipe_field "$recipe" package)
    grep -q "^$name " "$recipe_folder/lock" || fail "$recipe: no $name in scripts/recipes/lock"
done

if [ "$failures" -gt 0 ]; then
    echo "cache_test: $failures failed"
    exit 1
fi
echo "cache_test: the recipes read as written; two builds of one key built it once"
