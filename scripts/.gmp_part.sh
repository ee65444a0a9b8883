#!/usr/bin/env bash
# Builds the calculator for 64-bit Windows on Debian, and its packages:
#   1. installs what is missing (the MinGW-w64 cross compiler, Wine, NSIS, ...);
#   2. builds the libraries for Windows (GMP, MPFR, GoogleTest, Qt's base) from Debian's
#      source packages, or reuses them from the cache;
#   3. builds the program and its tests in build-windows, deploys the folder
#      build-windows/Vantorel, and makes the portable zip and the installer.
#   scripts/windows                the libraries, the program and both packages
#   scripts/windows test [ARGS]    the same, then the `windows` tests under Wine (ctest ARGS)
#   scripts/windows --werror ...   compiler warnings as errors (CI)
# The caches: ${VANTOREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantorel}/windows-KEY for Qt
# and GoogleTest, windows-gmp-KEY for GMP and MPFR, each KEY naming its source packages'
# versions, the compiler's and a hash of its build steps below.
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
if [ "${1:-}" = "--werror" ]; then
    werror=ON
    shift
fi
action=package
if [ "${1:-}" = "test" ]; then
    action=test
    shift
fi

source scripts/deps.sh
vantorel_install "${VANTOREL_BUILD_PACKAGES[@]}" "${VANTOREL_WINDOWS_PACKAGES[@]}"

host=x86_64-w64-mingw32
jobs=$(($(nproc) < 8 ? $(nproc) : 8))
export CC=$host-gcc-posix CXX=$host-g++-posix

# --- The libraries for Windows. Each step builds from SOURCE into PREFIX; the steps' own text
# is part of the cache key, so that a changed option builds them again.

# GMP and MPFR as DLLs beside Qt's, so that a user can put a changed GMP or MPFR in their place
# as the LGPL allows, without relinking the program.
build_gmp() {  # SOURCE PREFIX
    # Debian's source lacks the generated build files.
    (cd "$1" && autoreconf -fi >/dev/null 2>&1)
    mkdir -p "$1/build-$host"
    (cd "$1/build-$host" && ../configure --host=$host --prefix="$2" --enable-shared \
        --disable-static CFLAGS=-O2 && make -j"$jobs" && make install)
}

build_mpfr() {  # SOURCE PREFIX
    mkdir -p "$1/build-$host"
    (cd "$1/build-$host" && ../configure --host=$host --prefix="$2" --with-gmp="$2" \
        --enable-shared --disable-static CFLAGS=-O2 && make -j"$jobs" && make install)
}

build_gtest() {  # SOURCE PREFIX
    cmake -S "$1" -B "$1/build-$host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$2" \
        -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -DBUILD_SHARED_LIBS=OFF
    cmake --build "$1/build-$host" -j"$jobs"
    cmake --install "$1/build-$host"
}

# Qt's base as shared libraries, with only what a Widgets program and its tests need: Core,
# Gui, Widgets, Test, the windows platform plugin and the windowsvista style. The host's Qt
# tools (moc, rcc, uic) must be of the same version. Debian's source has no wintab, so no
# tablet events; OpenGL goes through its input; Direct2D stays, as the DirectWrite font
# database needs it.
build_qt() {  # SOURCE PREFIX
    cmake -S "$1" -B "$1/build-$host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$2" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DQT_BUILD_BENCHMARKS=OFF -DQT_GENERATE_SBOM=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no \
        -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF \
        -DFEATURE_openssl=OFF -DINPUT_openssl=no -DFEATURE_freetype=OFF -DFEATURE_jpeg=OFF \
        -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_sessionmanager=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_androiddeployqt=OFF -DFEATURE_direct2d=ON
    cmake --build "$1/build-$host" -j"$jobs"
    cmake --install "$1/build-$host"
}

# The source packages, at the versions this system has installed for itself: Qt's host tools
# must match the Qt built for Windows.
source_version() { dpkg-query -W -f='${source:Version}' "$1"; }
gmp_version=$(source_version libgmp-dev)
mpfr_version=$(source_version libmpfr-dev)
qt_version=$(source_version qt6-base-dev)
gtest_version=$(source_version googletest)
compiler_version="$($CXX -dumpfullversion)-$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)"
cache=${VANTOREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantorel}
# Two caches, GMP with MPFR and Qt with GoogleTest, so that a change to one builds only that one.
gmp_hash=$(declare -f build_gmp build_mpfr | sha256sum | cut -c1-12)
gmp_key="gmp$gmp_version-mpfr$mpfr_version-gcc$compiler_version-$gmp_hash"
gmp_prefix=$cache/windows-gmp-$(printf '%s' "$gmp_key" | tr -c 'A-Za-z0-9._+-' '_')
steps_hash=$(declare -f build_gtest build_qt |
    cat - cmake/mingw-w64.cmake | sha256sum | cut -c1-12)
key="qt$qt_version-gtest$gtest_version-gcc$compiler_version-$steps_hash"
key=$(printf '%s' "$key" | tr -c 'A-Za-z0-9._+-' '_')
prefix=$cache/windows-$key

gmp_steps() {  # SRC OUT
    vantorel_source "gmp=$gmp_version" "$1/gmp" &&
        vantorel_source "mpfr4=$mpfr_version" "$1/mpfr" &&
        build_gmp "$1"/gmp/gmp-*/ "$2" &&
        build_mpfr "$1"/mpfr/mpfr4-*/ "$2"
}

qt_steps() {  # SRC OUT
    vantorel_source "qt6-base=$qt_version" "$1/qt" &&
        cp -a /usr/src/googletest "$1/googletest" &&
        build_gtest "$1/googletest" "$2" &&
        build_qt "$1"/qt/qt6-base-*/ "$2"
}

build_libraries() {  # PREFIX WHAT STEPS
    local target=$1 what=$2 steps=$3
    # Built in a folder of its own and renamed when complete: an interrupted build is never
    # taken for a cached one.
    mkdir -p "$cache"
    local work
    work=$(mktemp -d "$target.partial.XXXXXX")
    local log=$work/build.log src=$work/src out=$work/prefix
    echo "== windows: building $what for Windows (log: $log)"
    mkdir -p "$src" "$out"
    if ! "$steps" "$src" "$out" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "scripts/windows: building $what for Windows failed; the log is $log" >&2
        exit 1
    fi
    rm -rf "$src"
    # The libraries were installed into $out, whose name stays in no file that is used.
    if ! mv -T "$out" "$target" 2>/dev/null; then
        echo "== windows: another run finished the same libraries first; using those"
    fi
    rm -rf "$work"
}

if [ -f "$gmp_prefix/lib/libmpfr.dll.a" ]; then
    echo "== windows: GMP and MPFR from the cache ($gmp_prefix)"
else
    build_libraries "$gmp_prefix" "GMP and MPFR" gmp_steps
fi
