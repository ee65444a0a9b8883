# Sourced by scripts/run and scripts/test: installs the Debian packages that are missing.
# On a system without apt-get it names the packages and goes on. Which stage of scripts/test
# installs which of these lists: scripts/stages.

# The core and its tests, without Qt (scripts/test core): compiler, CMake, MPFR, GoogleTest;
# Python, which writes the command's catalogues and runs its test.
VANTOREL_CORE_PACKAGES=(g++ make cmake libmpfr-dev libgtest-dev python3)
# The command and the library beyond the core: pkg-config for the library's consumer test.
VANTOREL_CLI_PACKAGES=(pkgconf)
# The build: the core's, and Qt 6 Widgets, Qt's lrelease for the translations and Google
# Benchmark; and Qt's Wayland plugin, without which the program cannot open its window on a
# desktop with no X server.
VANTOREL_BUILD_PACKAGES=("${VANTOREL_CORE_PACKAGES[@]}" qt6-base-dev qt6-qpa-plugins qt6-wayland
    qt6-l10n-tools libbenchmark-dev fonts-dejavu-core)
# The format test: clang-format over the C++ files that git tracks.
VANTOREL_FORMAT_PACKAGES=(clang-format git)
# The fuzz targets: Debian's default clang with libFuzzer, and llvm for readable reports.
VANTOREL_FUZZ_PACKAGES=(clang libclang-rt-dev llvm)
# The window's tests in other languages (also under the sanitizers): the C library's locale
# data and Qt's own translations.
VANTOREL_LOCALE_PACKAGES=(locales qt6-translations-l10n)
# The dev build's tests beyond the build: a virtual X server, a window manager and the tools
# that drive the real program, the validators of the desktop entry and metainfo, the Debian
# packaging tools (CPack's shlibdeps needs `file`) and lintian, Xlib for the start-up
# benchmark and the end-to-end test's round trips through the program's events; for the
# Wayland test two headless compositors (sway, weston); for it and the accessibility test a
# D-Bus daemon, the AT-SPI bus and registry and pyatspi; and the Orca screen reader; debootstrap
# for the fresh Debian chroots of the chroot tests. With them the locale, format and command
# packages (scripts/stages).
VANTOREL_TEST_PACKAGES=(xvfb openbox xdotool xclip x11-utils imagemagick
    desktop-file-utils appstream dpkg-dev file lintian python3-xlib
    sway weston dbus at-spi2-core python3-pyatspi orca debootstrap)
# The web page (scripts/web): clang 19 with wasm-ld, WASI's C library, libc++ and compiler-rt
# for wasm32, the archiver, GoogleTest's source, the native core's build for the reference
# texts, the two browsers with the page's first font (the text-size tests measure it), the
# source packages' unpacking (dpkg-source, xz), rsvg-convert for the page's PNG icons, and
# Qt's lconvert and Qt's translations, which the page's catalogues are made from; python3
# writes the page's notices; binaryen's optimiser for the module. Chromium's setuid sandbox,
# for a user other than root where the kernel gives no user namespaces (a chroot, a container).
VANTOREL_WEB_PACKAGES=(clang-19 lld-19 libc++-19-dev-wasm32 libc++abi-19-dev-wasm32
    libclang-rt-19-dev-wasm32 wasi-libc llvm googletest g++ make cmake libmpfr-dev
    chromium chromium-sandbox firefox-esr fonts-dejavu-core dpkg-dev xz-utils librsvg2-bin qt6-l10n-tools
    qt6-translations-l10n python3 binaryen)
# And node with npm, for the WASI runs and the browser tests (puppeteer-core, axe-core): as
# Debian's packages only where they are not on the PATH, so that a node installed otherwise
# stays as it is.
vantorel_install_node() {
    command -v node >/dev/null || vantorel_install nodejs
    command -v npm >/dev/null || vantorel_install npm
}

# The Windows build and its tests (scripts/windows): the MinGW-w64 cross compiler (posix
# threads), Ninja, what builds GMP, MPFR and Qt from Debian's source packages (dpkg-dev
# unpacks them; GMP needs the autotools; GoogleTest's source is the googletest package),
# the host's lrelease (scripts/windows builds moc, rcc and uic of the Windows Qt's version,
# Debian 13's) and Qt's translations to ship, NSIS and zip for the packages, and Wine with its fonts, on a virtual X server with a
# window manager, to run it all; debootstrap for the Debian 13 root of the UI Automation test.
VANTOREL_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix ninja-build dpkg-dev xz-utils
    autoconf automake libtool texinfo m4 perl googletest
    qt6-base-dev qt6-l10n-tools qt6-translations-l10n nsis zip unzip wine wine64 fonts-wine
    xvfb openbox xdotool xclip x11-utils imagemagick locales
    osslsigncode openssl icoutils python3 python3-yaml debootstrap)

# The release (scripts/release): git for the source archive, apt's source tools for the Debian
# source packages, and for its tests Debian's SPDX licence list and expression parser.
VANTOREL_RELEASE_PACKAGES=(git dpkg-dev xz-utils python3 cmake node-spdx-expression-parse
    node-spdx-license-ids node-spdx-exceptions)

# The reproducibility check (scripts/reproducible): diffoscope to show what differs, git for
# the tree it builds from.
VANTOREL_REPRODUCIBLE_PACKAGES=(diffoscope-minimal git)

# Root runs package tools itself; anyone else through sudo.
vantorel_sudo=()
[ "$(id -u)" -eq 0 ] || vantorel_sudo=(sudo)

# Another install may hold dpkg's lock (two builds at once): wait for it rather than fail.
vantorel_apt_lock=(-o DPkg::Lock::Timeout=900)

vantorel_install() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
        echo "Please install: ${missing[*]} (Debian package names)" >&2
        return 0
    fi
    echo "Installing: ${missing[*]}"
    "${vantorel_sudo[@]}" apt-get "${vantorel_apt_lock[@]}" update -qq
    if ! "${vantorel_sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${vantorel_apt_lock[@]}" \
        install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
        # One name this release lacks must not keep out the rest: try them one by one.
        for pkg in "${missing[@]}"; do
            "${vantorel_sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get \
                "${vantorel_apt_lock[@]}" install -y -qq --no-install-recommends "$pkg" \
                >/dev/null 2>&1 || echo "Could not install $pkg" >&2
        done
    fi
}

# The C library's UTF-8 locales that the tests in other locales need.
vantorel_locales() {  # NAME... as in de_DE: each NAME.UTF-8 made where the system lacks it
    local name
    for name in "$@"; do
        if ! locale -a 2>/dev/null | grep -qi "^$name\.utf-\?8$"; then
            "${vantorel_sudo[@]}" localedef -i "$name" -f UTF-8 "$name.UTF-8"
        fi
    done
}

# Debian's source packages are read through an apt state of the project's own in the cache
# (scripts/apt-state), made from the system's apt sources, which stay as they are.
vantorel_apt_state_command=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/apt-state
vantorel_apt() {  # [--suite SUITE] apt-get|apt-cache ARGS...: in that state
    "$vantorel_apt_state_command" "$@"
}

vantorel_has_source() {  # NAME: apt knows where to fetch the source package NAME
    vantorel_apt apt-get source --print-uris -qq "$1" 2>/dev/null | grep -q "'"
}

vantorel_need_source() {  # NAME: as vantorel_has_source, saying why not
    vantorel_has_source "$1" && return 0
    echo "No source package $1 in the Debian or Ubuntu archives of the system's apt sources" \
        "(read through scripts/apt-state; its messages: scripts/apt-state apt-get source" \
        "--print-uris $1)" >&2
    return 1
}

# Ubuntu, or a system made from it: its archives carry the source packages that the web and
# Windows builds unpack (gmp, mpfr4, llvm-toolchain-19, qt6-base, googletest) in other
# versions with other patches, and those builds were only ever made from Debian's.
vantorel_on_ubuntu() {  # [OS_RELEASE_FILE]
    local file=${1:-/etc/os-release}
    [ -r "$file" ] || return 1
    (
        . "$file"
        [ "${ID:-}" = ubuntu ] || [[ " ${ID_LIKE:-} " == *" ubuntu "* ]]
    )
}

# Unpacks Debian's source package NAME (this release's version) into DIR.
vantorel_source() {
    local name=$1 dir=$2
    mkdir -p "$dir"
    (cd "$dir" && vantorel_apt apt-get source -qq "$name" >/dev/null)
}

# Fetches only the upstream tarball of Debian's source package NAME into DIR, checked against
# the SHA256 of apt's signed index: for a build that uses nothing else of it (LLVM's runtimes),
# so that the Debian part, which it never reads, need not be fetched or served.
vantorel_source_orig() {  # NAME DIR: prints the tarball's path
    local name=$1 dir=$2 uris
    uris=$(vantorel_apt apt-get source --print-uris -qq "$name" | awk '$2 ~ /[.]orig[.]tar[.]/')
    if [ -z "$uris" ] || [ "$(printf '%s\n' "$uris" | wc -l)" -ne 1 ]; then
        echo "vantorel_source_orig: apt names no single upstream tarball of $name" >&2
        return 1
    fi
    local uri file size sum
    read -r uri file size sum <<<"$uris"
    mkdir -p "$dir"
    if [ ! -f "$dir/$file" ]; then
        # apt's messages only when it fails (as root it always warns that it cannot sandbox).
        if ! /usr/lib/apt/apt-helper -qq download-file "${uri//\'/}" "$dir/$file.part" "$sum" \
            >"$dir/$file.log" 2>&1; then
            cat "$dir/$file.log" >&2
            rm -f "$dir/$file.part" "$dir/$file.part.FAILED" "$dir/$file.log"
            return 1
        fi
        rm -f "$dir/$file.log"
        mv "$dir/$file.part" "$dir/$file"
    fi
    printf '%s\n' "$dir/$file"
}

# Debian's GMP source has no manual (its licence), but its configure still lists the manual's
# Makefile: an empty one in DIR/doc lets it run.
vantorel_gmp_without_manual() {  # DIR
    [ -f "$1/doc/Makefile.in" ] && return 0
    mkdir -p "$1/doc"
    printf 'all install install-data install-exec uninstall check clean distclean:\n' \
        >"$1/doc/Makefile.in"
}
