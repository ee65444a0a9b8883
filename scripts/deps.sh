# Sourced by scripts/run and scripts/test: installs the Debian packages that are missing.
# On a system without apt-get it names the packages and goes on.

# The build: compiler, CMake, Qt 6 Widgets, Qt's lrelease for the translations, MPFR and
# GoogleTest; and Qt's Wayland plugin, without which the program cannot open its window on a
# desktop with no X server.
VANTOREL_BUILD_PACKAGES=(g++ make cmake qt6-base-dev qt6-qpa-plugins qt6-wayland qt6-l10n-tools
    libmpfr-dev libgtest-dev libbenchmark-dev fonts-dejavu-core)
# The tests beyond the build: a virtual X server, a window manager and the tools that drive
# the real program, the locale data for the German-locale test, the validators of the
# desktop entry and metainfo, the Debian packaging tools (CPack's shlibdeps needs `file`)
# and lintian, Xlib for the start-up benchmark, Debian's default clang with libFuzzer for
# the fuzz targets, clang-format for the style check; for the Wayland test two headless
# compositors (sway, weston); for it and the accessibility test a D-Bus daemon, the AT-SPI
# bus and registry and pyatspi; and the Orca screen reader; Qt's own translations for the
# tests in other languages.
VANTOREL_TEST_PACKAGES=(xvfb openbox xdotool xclip x11-utils imagemagick locales
    qt6-translations-l10n
    desktop-file-utils appstream dpkg-dev file lintian python3-xlib
    clang libclang-rt-dev llvm clang-format
    sway weston dbus at-spi2-core python3-pyatspi orca)
# The web page (scripts/web): clang 19 with wasm-ld, WASI's C library, libc++ and compiler-rt
# for wasm32, the archiver, GoogleTest's source, the native core's build for the reference
# texts, the two browsers, the source packages' unpacking (dpkg-source, xz), and binaryen's
# optimiser for the module.
VANTOREL_WEB_PACKAGES=(clang-19 lld-19 libc++-19-dev-wasm32 libc++abi-19-dev-wasm32
    libclang-rt-19-dev-wasm32 wasi-libc llvm googletest g++ make cmake libmpfr-dev
    chromium firefox-esr dpkg-dev xz-utils binaryen)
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
# Qt's host tools of the same version (moc, rcc, uic; lrelease) and Qt's translations to
# ship, NSIS and zip for the packages, and Wine with its fonts, on a virtual X server with a
# window manager, to run it all.
VANTOREL_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix ninja-build dpkg-dev xz-utils
    autoconf automake libtool texinfo m4 perl googletest
    qt6-base-dev qt6-l10n-tools qt6-translations-l10n nsis zip unzip wine wine64 fonts-wine
    xvfb openbox xdotool xclip x11-utils imagemagick locales)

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

# Makes Debian's source package NAME known to apt: where apt knows no source packages yet, it
# adds deb-src entries for the Debian archives it already uses (those signed with Debian's
# archive key), once.
vantorel_deb_src() {
    local name=$1
    if ! command -v apt-get >/dev/null; then
        echo "vantorel_deb_src: needs apt-get for the source package $name" >&2
        return 1
    fi
    if ! apt-get source --print-uris -qq "$name" 2>/dev/null | grep -q "'"; then
        local list=/etc/apt/sources.list.d/vantorel-deb-src.sources
        echo "Adding deb-src entries for Debian's archives ($list)"
        local stanzas
        stanzas=$(vantorel_debian_stanzas)
        [ -n "$stanzas" ] || { echo "vantorel_source: no Debian archive in apt's sources" >&2; return 1; }
        printf '%s\n' "$stanzas" | "${vantorel_sudo[@]}" tee "$list" >/dev/null
        "${vantorel_sudo[@]}" apt-get "${vantorel_apt_lock[@]}" update -qq
    fi
}

# Unpacks Debian's source package NAME (this release's version) into DIR.
vantorel_source() {
    local name=$1 dir=$2
    vantorel_deb_src "$name" || return 1
    mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$name" >/dev/null)
}

# The deb822 stanzas (or one-line entries) of apt's Debian archives, as deb-src.
vantorel_debian_stanzas() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
            /Types:[^\n]*deb/ && /debian-archive-keyring/ {
                sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^deb \(\[[^]]*\] \)\?\(.*debian.*\)$/deb-src \1\2/p' "$file"
    done
}
