#!/usr/bin/env bash
# The library as a user's project takes it: the dev component installed into a prefix of its
# own, and the example of docs/library.md built there with find_package and with pkg-config,
# then run.
# Usage: consumer_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
HARNESS_NAME=library
source "$source/tests/harness.sh"
work=$harness_work
require_tools cmake c++
if ! command -v pkg-config >/dev/null; then
    echo "library: SKIP: pkg-config is not installed (Debian's pkgconf)"
    exit 77
fi

prefix=$work/prefix
cmake --install "$build" --component dev --prefix "$prefix" --strip >/dev/null
pass "installs the dev component, stripped as its package is"

# The example's blocks, by their languages.
block() { awk -v lang="$1" '$0 == "```" lang {on = 1; next} /^```/ {on = 0} on' "$source/docs/library.md"; }
mkdir -p "$work/project"
block cpp >"$work/project/example.cpp"
block cmake >"$work/project/CMakeLists.txt"
command_line=$(block sh)
[ -s "$work/project/example.cpp" ] && [ -s "$work/project/CMakeLists.txt" ] && [ -n "$command_line" ] ||
    fail "docs/library.md lacks its example"
expected=$'1491544586.75608\n1501475343.626951\nDivision by zero'

cmake -S "$work/project" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/cmake.log" 2>&1 &&
    cmake --build "$work/cmake-build" >>"$work/cmake.log" 2>&1 ||
    fail "the example does not build with find_package: $(cat "$work/cmake.log")"
[ "$("$work/cmake-build/example")" = "$expected" ] ||
    fail "the example built with find_package prints $("$work/cmake-build/example")"
pass "the example builds with find_package(Vantorel) and prints the window's digits"

libdir=$(dirname "$(find "$prefix" -name vantorel.pc)")
(cd "$work/project" && PKG_CONFIG_PATH=$libdir eval "$command_line") >"$work/pc.log" 2>&1 ||
    fail "the example does not build with pkg-config: $(cat "$work/pc.log")"
[ "$("$work/project/example")" = "$expected" ] ||
    fail "the example built with pkg-config prints $("$work/project/example")"
pass "the example builds with pkg-config and prints the window's digits"

# Only the library's files: nothing of the program's, nothing from the build tree.
unexpected=$(cd "$prefix" && find . -type f | grep -vE '^\./(include/vantorel/|lib/[^/]*/?(cmake/Vantorel/|pkgconfig/vantorel\.pc|libvantorel_)|share/doc/vantorel-dev/)' || true)
[ -z "$unexpected" ] || fail "the dev component installs other files: $unexpected"
! grep -rqF "$source" "$prefix" || fail "the installed files name the source tree"
! grep -rqF "$build" "$prefix/lib" --include='*.cmake' --include='*.pc' || fail "the installed files name the build tree"
pass "the dev component holds the library's files alone"
finish
