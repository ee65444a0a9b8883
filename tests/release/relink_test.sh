#!/usr/bin/env bash
# The relink kit as a user takes it: unpacked, its rebuild.sh links the release's libraries
# again; MPFR built from the release's own source package gives that same module; MPFR with
# one line changed gives another module, which still computes under node.
#   relink_test.sh RELEASE
set -euo pipefail
release=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in node dpkg-source clang-19 wasm-opt; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
kit=$(ls "$release"/source/vantorel-*-wasm-relink.tar.gz)
dsc=$(ls "$release"/source/mpfr4_*.dsc)
if [ -f "$release/source/MISSING.txt" ] && grep -q '^mpfr4 ' "$release/source/MISSING.txt"; then
    echo "SKIP: the release lacks part of MPFR's source (source/MISSING.txt)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
tar -xzf "$kit" -C "$work"
rebuild=$work/vantorel-wasm-relink/rebuild.sh
dpkg-source -x -q "$dsc" "$work/mpfr" >/dev/null 2>&1
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
compute() { node "$here/relink_compute.mjs" "$1" 2>/dev/null; }

# The kit's recipes name their versions from the kit's own lock: the ones the release used.
for recipe in gmp mpfr libcxxabi libunwind; do
    name=$(sed -n 's/^source: //p' "$work/vantorel-wasm-relink/build/recipes/web/$recipe")
    got=$(bash -c 'source "$1/build/recipe.sh" && recipe_version "web/$2"' _ \
        "$work/vantorel-wasm-relink" "$recipe" 2>&1) || true
    [ "$got" = "$(awk -v n="$name" '$1 == n { print $2 }' "$work/vantorel-wasm-relink/VERSIONS.txt")" ] ||
        fail "the kit's web/$recipe names $name at '$got', not the version in VERSIONS.txt"
done

"$rebuild" released "$work/released.wasm"
expected=$(compute "$work/released.wasm")
case $expected in '["done",'*) ;; *) fail "the release's libraries linked again do not compute: $expected" ;; esac

"$rebuild" mpfr "$work/mpfr" "$work/pristine.wasm"
cmp -s "$work/released.wasm" "$work/pristine.wasm" ||
    fail "MPFR built from the release's source links another module than the released MPFR"

# One line of MPFR changed: the lowest exponent it is given, stored one higher.
cp -a "$work/mpfr" "$work/mpfr-changed"
sed -i '/^mpfr_set_emin (/,/^}/s/__gmpfr_emin = exponent;/__gmpfr_emin = exponent + 1;/' \
    "$work/mpfr-changed/src/exceptions.c"
changed=$(diff -r "$work/mpfr" "$work/mpfr-changed" | grep -c '^>' || true)
[ "$changed" -eq 1 ] || fail "the change to MPFR is $changed lines, not one (has its source moved?)"
"$rebuild" mpfr "$work/mpfr-changed" "$work/changed.wasm"
! cmp -s "$work/released.wasm" "$work/changed.wasm" || fail "the changed MPFR left the module as it was"
[ "$(compute "$work/changed.wasm")" = "$expected" ] ||
    fail "the module with the changed MPFR does not compute as the released one"

[ "$failures" -eq 0 ] || exit 1
echo "the kit relinks the module with a changed MPFR"
