# Sourced by scripts/run and scripts/test: installs the Debian packages that are missing.
# On a system without apt-get it names the packages and goes on. Which stage of scripts/test
# installs which of these lists: scripts/stages.

# The core and its tests, without Qt (scripts/test core): compiler, CMake, MPFR, GoogleTest;
# Python, which writes the command's catalogues and runs its test.
VANTOREL_CORE_PACKAGES=(g++ make cmake libmpfr-dev libgtest-dev python3)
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
# benchmark; for the Wayland test two headless compositors (sway, weston); for it and the
# accessibility test a D-Bus daemon, the AT-SPI bus and registry and pyatspi; and the Orca
# screen reader; debootstrap for the fresh Debian chroots of the deb-src test; pkg-config
# for the library's consumer test. With them the
# locale and format packages above (scripts/stages).
VANTOREL_TEST_PACKAGES=(xvfb openbox xdotool xclip x11-utils imagemagick
    desktop-file-utils appstream dpkg-dev file lintian python3-xlib
    sway weston dbus at-spi2-core python3-pyatspi orca debootstrap pkgconf)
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

# Makes the source package NAME known to apt: where apt knows no source packages yet, it adds
# deb-src entries for the Debian or Ubuntu archives it already uses, in the format of each
# entry (one-line entries into vantorel-deb-src.list, deb822 stanzas into
# vantorel-deb-src.sources), checks that apt reads them, and takes them away again where apt
# rejects them or they bring no NAME, so that apt is never left unable to read its sources.
vantorel_deb_src() {
    local name=$1
    if ! command -v apt-get >/dev/null; then
        echo "vantorel_deb_src: needs apt-get for the source package $name" >&2
        return 1
    fi
    vantorel_has_source "$name" && return 0
    local log
    vantorel_apt_source_paths
    if [ -e "$vantorel_src_parts/vantorel-deb-src.list" ] ||
        [ -e "$vantorel_src_parts/vantorel-deb-src.sources" ]; then
        # Added before, for another package: kept, and the lists brought up to date.
        if vantorel_apt_reads_sources; then
            log=$("${vantorel_sudo[@]}" apt-get "${vantorel_apt_lock[@]}" update -qq 2>&1)
            vantorel_has_source "$name" && return 0
            printf '%s\n' "$log" >&2
            echo "vantorel_deb_src: apt's deb-src entries have no source package $name" >&2
            return 1
        fi
    fi
    vantorel_add_deb_src || return 1
    # Another archive's failure need not be ours: what counts is whether NAME is now known.
    log=$("${vantorel_sudo[@]}" apt-get "${vantorel_apt_lock[@]}" update -qq 2>&1)
    if ! vantorel_has_source "$name"; then
        printf '%s\n' "$log" >&2
        echo "vantorel_deb_src: no source package $name from the deb-src entries added;" \
            "taking them away again" >&2
        vantorel_remove_deb_src
        return 1
    fi
}

vantorel_has_source() {  # NAME: apt knows where to fetch the source package NAME
    apt-get source --print-uris -qq "$1" 2>/dev/null | grep -q "'"
}

# apt's own source lists (APT_CONFIG and Dir::Etc respected): sets vantorel_src_list (the
# one-line file) and vantorel_src_parts (the folder of .list and .sources files).
vantorel_apt_source_paths() {
    local list='' parts=''
    eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
    vantorel_src_list=${list:-/etc/apt/sources.list}
    vantorel_src_parts=${parts:-/etc/apt/sources.list.d/}
    vantorel_src_parts=${vantorel_src_parts%/}
}

vantorel_apt_reads_sources() {  # true when apt can read every source list it has
    apt-get indextargets --no-release-info >/dev/null 2>&1
}

vantorel_remove_deb_src() {  # the files vantorel_add_deb_src writes
    vantorel_apt_source_paths
    local file
    for file in "$vantorel_src_parts"/vantorel-deb-src.list "$vantorel_src_parts"/vantorel-deb-src.sources; do
        [ -e "$file" ] || continue
        if [ -w "$vantorel_src_parts" ]; then rm -f "$file"; else "${vantorel_sudo[@]}" rm -f "$file"; fi
    done
}

# Writes the deb-src entries for apt's Debian and Ubuntu archives, each file checked.
vantorel_add_deb_src() {
    vantorel_apt_source_paths
    # Entries of ours from before (an older version wrote one-line entries as deb822) are made
    # again from the archives' entries.
    vantorel_remove_deb_src
    if ! vantorel_apt_reads_sources; then
        apt-get indextargets --no-release-info 2>&1 >/dev/null | sed 's/^/  /' >&2
        echo "vantorel_deb_src: apt cannot read its sources as they are; adding nothing" >&2
        return 1
    fi
    local lines stanzas
    lines=$(vantorel_deb_src_lines)
    stanzas=$(vantorel_deb_src_stanzas)
    if [ -z "$lines$stanzas" ]; then
        echo "vantorel_deb_src: no Debian or Ubuntu archive in apt's sources" \
            "($vantorel_src_list, $vantorel_src_parts)" >&2
        return 1
    fi
    if [ -n "$lines" ]; then
        vantorel_apt_add_file "$vantorel_src_parts/vantorel-deb-src.list" "$lines" || return 1
    fi
    if [ -n "$stanzas" ]; then
        vantorel_apt_add_file "$vantorel_src_parts/vantorel-deb-src.sources" "$stanzas" || {
            vantorel_remove_deb_src
            return 1
        }
    fi
}

vantorel_apt_add_file() {  # FILE TEXT: writes FILE, and removes it if apt then rejects it
    local file=$1 text=$2 sudo=()
    [ -w "$(dirname "$file")" ] || sudo=("${vantorel_sudo[@]}")
    echo "Adding deb-src entries for the archives apt uses ($file)"
    printf '%s\n' "$text" | "${sudo[@]}" tee "$file" >/dev/null || return 1
    if ! vantorel_apt_reads_sources; then
        apt-get indextargets --no-release-info 2>&1 >/dev/null | sed 's/^/  /' >&2
        "${sudo[@]}" rm -f "$file"
        echo "vantorel_deb_src: apt rejected $file; removed it" >&2
        return 1
    fi
}

# Which archives count: those signed by Debian's or Ubuntu's archive keys (debian-archive-keyring,
# ubuntu-keyring), or, where an entry names no key, those served from Debian's or Ubuntu's
# own hosts or from a mirror's debian or ubuntu folder. (Brackets, not backslashes: awk -v
# would take the backslashes.)
vantorel_archive_keys='(debian-archive-keyring|ubuntu-archive-keyring|ubuntu-keyring)'
vantorel_archive_uris='://([^/ ]*[.])?(debian[.]org|ubuntu[.]com)(/|[ 	]|$)|/(debian|debian-security|ubuntu|ubuntu-ports)/?([ 	]|$)'

# The one-line entries (sources.list and *.list) of those archives, as deb-src lines.
vantorel_deb_src_lines() {
    local file
    for file in "$vantorel_src_list" "$vantorel_src_parts"/*.list; do
        [ -f "$file" ] || continue
        case $file in */vantorel-deb-src.list) continue ;; esac
        awk -v keys="$vantorel_archive_keys" -v uris="$vantorel_archive_uris" '
            /^[ \t]*deb[ \t]/ {
                line = $0
                sub(/^[ \t]*deb[ \t]+/, "", line)
                options = ""
                if (line ~ /^\[/ && index(line, "]") > 0) {
                    options = substr(line, 1, index(line, "]"))
                    line = substr(line, index(line, "]") + 1)
                    sub(/^[ \t]+/, "", line)
                }
                signed = tolower(options) ~ /signed-by=/
                if ((signed && options ~ keys) || (!signed && (" " line " ") ~ uris))
                    print "deb-src " (options == "" ? "" : options " ") line
            }' "$file"
    done
}

# The deb822 stanzas (*.sources) of those archives, enabled and of type deb, as deb-src.
vantorel_deb_src_stanzas() {
    local file
    for file in "$vantorel_src_parts"/*.sources; do
        [ -f "$file" ] || continue
        case $file in */vantorel-deb-src.sources) continue ;; esac
        awk -v keys="$vantorel_archive_keys" -v uris="$vantorel_archive_uris" '
            BEGIN { RS = "" }
            {
                types = 0; src = 0; signed = ""; uri = ""; enabled = 1
                n = split($0, field, "\n")
                for (i = 1; i <= n; ++i) {
                    lower = tolower(field[i])
                    if (lower ~ /^types:/) {
                        types = i
                        src = lower ~ /deb-src/
                        deb = (lower " ") ~ /[: \t]deb[ \t]/
                    } else if (lower ~ /^uris:/) {
                        uri = field[i]
                    } else if (lower ~ /^enabled:[ \t]*no/) {
                        enabled = 0
                    } else if (lower ~ /^signed-by:/) {
                        # An inline key goes on in indented lines, naming no keyring.
                        signed = field[i]
                    }
                }
                if (!types || !deb || src || !enabled) next
                if (signed != "" ? signed ~ keys : (uri " ") ~ uris) {
                    for (i = 1; i <= n; ++i) print (i == types ? "Types: deb-src" : field[i])
                    print ""
                }
            }' "$file"
    done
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
    vantorel_deb_src "$name" || return 1
    mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$name" >/dev/null)
}

# Fetches only the upstream tarball of Debian's source package NAME into DIR, checked against
# the SHA256 of apt's signed index: for a build that uses nothing else of it (LLVM's runtimes),
# so that the Debian part, which it never reads, need not be fetched or served.
vantorel_source_orig() {  # NAME DIR: prints the tarball's path
    local name=$1 dir=$2 uris
    vantorel_deb_src "$name" || return 1
    uris=$(apt-get source --print-uris -qq "$name" | awk '$2 ~ /[.]orig[.]tar[.]/')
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
