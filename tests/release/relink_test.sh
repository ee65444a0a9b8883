#!/usr/bin/env bash
# The relink kit as a user takes it: unpacked, its rebuild.sh links each module (the page's and
# the npm package's two) with the release's libraries again, the very modules the release
# ships, which compute under node; MPFR built from the
# release's own source package gives those same modules; MPFR with one line changed gives
# other modules, which still compute. Each MPFR is built once, for all the modules.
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

# The modules as the release ships them, under the kit's names: the site's and the package's.
modules="page npm npm-cli"
mkdir "$work/shipped"
site=$(ls "$release"/vantorel-*-web.tar.gz)
# The site names its module by its content: vantorel.HASH.wasm.
page=$(tar -tzf "$site" | grep -E '^[^/]+/vantorel\.[0-9a-f]+\.wasm$')
tar -xzOf "$site" "$page" >"$work/shipped/page.wasm"
package=$(ls "$release"/vantorel-[0-9]*.tgz)
tar -xzOf "$package" package/vantorel.wasm >"$work/shipped/npm.wasm"
tar -xzOf "$package" package/vantorel-cli.wasm >"$work/shipped/npm-cli.wasm"

# The kit's recipes name their versions from the kit's own lock: the ones the release used.
for recipe in gmp mpfr libcxxabi libunwind; do
    name=$(sed -n 's/^source: //p' "$work/vantorel-wasm-relink/build/recipes/web/$recipe")
    got=$(bash -c 'source "$1/build/recipe.sh" && recipe_version "web/$2"' _ \
        "$work/vantorel-wasm-relink" "$recipe" 2>&1) || true
    [ "$got" = "$(awk -v n="$name" '$1 == n { print $2 }' "$work/vantorel-wasm-relink/VERSIONS.txt")" ] ||
        fail "the kit's web/$recipe names $name at '$got', not the version in VERSIONS.txt"
done


# What a module answers for the window's first example: the page's and the package's reactor
# through their calls, the package's command through its options.
compute() {
    case $1 in
        npm-cli) node "$here/../../cmake/wasi_run.mjs" "$2" --format json 5.972E+24 7.342E+22 \
            384400000 2>/dev/null ;;
        *) node "$here/relink_compute.mjs" "$2" 2>/dev/null ;;
    esac
}
# The answers of the shipped modules, which the others must give.
declare -A expected
for m in $modules; do
    expected[$m]=$(compute "$m" "$work/shipped/$m.wasm" || true)
    case ${expected[$m]} in
        *58426187.1590176*) ;;
        *) fail "the shipped $m module does not compute: ${expected[$m]}" ;;
    esac
done

"$rebuild" all released "$work/released"
for m in $modules; do
    cmp -s "$work/shipped/$m.wasm" "$work/released/$m.wasm" ||
        fail "the $m module linked again with the release's libraries is not the one shipped"
done

"$rebuild" all mpfr "$work/mpfr" "$work/pristine"
for m in $modules; do
    cmp -s "$work/released/$m.wasm" "$work/pristine/$m.wasm" ||
        fail "MPFR built from the release's source links another $m module than the released MPFR"
done

# One line of MPFR changed: the lowest exponent it is given, stored one higher.
cp -a "$work/mpfr" "$work/mpfr-changed"
sed -i '/^mpfr_set_emin (/,/^}/s/__gmpfr_emin = exponent;/__gmpfr_emin = exponent + 1;/' \
    "$work/mpfr-changed/src/exceptions.c"
changed=$(diff -r "$work/mpfr" "$work/mpfr-changed" | grep -c '^>' || true)
[ "$changed" -eq 1 ] || fail "the change to MPFR is $changed lines, not one (has its source moved?)"
"$rebuild" all mpfr "$work/mpfr-changed" "$work/changed"
for m in $modules; do
    ! cmp -s "$work/released/$m.wasm" "$work/changed/$m.wasm" ||
        fail "the changed MPFR left the $m module as it was"
    [ "$(compute "$m" "$work/changed/$m.wasm" || true)" = "${expected[$m]}" ] ||
        fail "the $m module with the changed MPFR does not compute as the shipped one"
done

[ "$failures" -eq 0 ] || exit 1
echo "the kit relinks each module ($modules) with a changed MPFR"
