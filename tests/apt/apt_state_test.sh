#!/usr/bin/env bash
# scripts/apt-state against apt configurations of their own in temporary folders (APT_CONFIG;
# no network): one-line and deb822 sources of Debian and Ubuntu on mirrors of any name, with
# their keys and options, other vendors' archives beside them, apt never updated, and, from a
# local archive, the source packages fetched through the state and kept up with the system's
# index. The system's configuration is never written.
#   apt_state_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
apt_state=$source_dir/scripts/apt-state
source "$source_dir/scripts/deps.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 passes=0 failed_cases=0
fail() {
    echo "FAIL [$case_name]: $*"
    failures=$((failures + 1))
}
begin() { case_name=$1 fail_before=$failures; }
end_case() {
    [ "$(etc_hash)" = "$etc_before" ] || fail "the system's apt configuration was written"
    if [ "$failures" -eq "$fail_before" ]; then
        echo "ok [$case_name]"
        passes=$((passes + 1))
    else
        failed_cases=$((failed_cases + 1))
    fi
}

# A fresh "system" apt: its own etc, state and cache folders; the project's cache beside it.
new_apt() {
    root=$work/$1
    mkdir -p "$root"/etc/sources.list.d "$root"/etc/apt.conf.d "$root"/etc/preferences.d \
        "$root"/etc/trusted.gpg.d "$root"/state/lists/partial "$root"/cache/archives/partial
    touch "$root"/state/status
    cat >"$root"/apt.conf <<EOF
Dir::Etc "$root/etc/";
Dir::Etc::Parts "$root/etc/apt.conf.d/";
Dir::State "$root/state/";
Dir::State::status "$root/state/status";
Dir::Cache "$root/cache/";
Debug::NoLocking "true";
EOF
    export APT_CONFIG=$root/apt.conf VANTOREL_CACHE=$root/project-cache
    etc=$root/etc
}
etc_hash() { (cd "$root" && find etc apt.conf -print0 | LC_ALL=C sort -z | xargs -0 sha256sum 2>&1) | sha256sum; }

# As if apt-get update had run: each archive's Release file (plain text, as apt reads an
# InRelease) with the Origin and Label that ORIGINS gives its URI ("URI-PREFIX ORIGIN|LABEL"
# lines, the first match counts; else Vendor), and empty index files.
seed_lists() {  # ORIGINS
    local base file key origin release
    apt-get indextargets --no-release-info --format $'$(BASE_URI)\t$(FILENAME)\t$(METAKEY)' 2>/dev/null |
        sort -u | while IFS=$'\t' read -r base file key; do
        touch "$file"
        release=${file%"${key//\//_}"}InRelease
        [ -f "$release" ] && continue
        origin=$(printf '%s\n' "$1" | awk -v base="$base" 'index(base, $1) == 1 {
            sub(/^[^ ]+ /, ""); print; exit }')
        origin=${origin:-Vendor|Vendor}
        local suite=${base%/}
        suite=${suite##*/}
        printf 'Origin: %s\nLabel: %s\nSuite: %s\nCodename: %s\n' "${origin%%|*}" \
            "${origin#*|}" "$suite" "$suite" >"$release"
    done
}
debian_origins='cdrom: Debian|Debian
http://mirror.example/debian-security/ Debian|Debian-Security
http://mirror.example/debian/ Debian|Debian
http://mirror.example/pub/d/ Debian|Debian
http://ports.mirror.example/ Ubuntu|Ubuntu'

# The state's targets as apt reads them: "TYPE URI SUITE COMPONENT", sorted.
state_targets() {  # [--suite SUITE]
    "$apt_state" --no-update "$@" apt-get indextargets --no-release-info \
        --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' | sort -u
}
expect_targets() {  # WANT [--suite SUITE]
    local want=$1 got
    shift
    got=$(state_targets "$@" 2>&1)
    [ "$got" = "$(printf '%s\n' "$want" | sort -u)" ] ||
        fail "the state's targets:"$'\n'"$got"$'\n'"want:"$'\n'"$want"
}
state_file() { cat "$VANTOREL_CACHE/apt/${1:-system}/sources.list" \
    "$VANTOREL_CACHE/apt/${1:-system}/parts/archives.sources"; }

debian12='deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - Official amd64 DVD Binary-1]/ bookworm main
deb http://mirror.example/debian bookworm main non-free-firmware
# deb-src http://mirror.example/debian bookworm main non-free-firmware
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example/debian-security bookworm-security main
  deb http://mirror.example/debian/ bookworm-updates main non-free-firmware # a comment
deb [signed-by=/usr/share/keyrings/vendor.gpg] http://mirror.example/vendor/debian stable main'
debian12_targets='deb-src http://mirror.example/debian/ bookworm main
deb-src http://mirror.example/debian/ bookworm non-free-firmware
deb-src http://mirror.example/debian/ bookworm-updates main
deb-src http://mirror.example/debian/ bookworm-updates non-free-firmware
deb-src http://mirror.example/debian-security/ bookworm-security main'

begin "Debian 12, one-line: the Debian archives by Origin, not by their path"
new_apt one-line
printf '%s\n' "$debian12" >"$etc/sources.list"
etc_before=$(etc_hash)
seed_lists "$debian_origins"
expect_targets "$debian12_targets"
grep -qx 'deb-src \[arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg\] http://mirror.example/debian-security/ bookworm-security main' \
    "$VANTOREL_CACHE/apt/system/sources.list" || fail "the entry's options are not kept: $(state_file)"
expect_targets 'deb http://mirror.example/debian/ trixie main
deb-src http://mirror.example/debian/ trixie main' --suite trixie
# An archive added to the system's sources afterwards is in the state from then on.
echo 'deb http://mirror.example/debian bookworm-backports main' >>"$etc/sources.list"
etc_before=$(etc_hash)
seed_lists "http://mirror.example/debian/dists/bookworm-backports/ Debian Backports|Debian Backports"
expect_targets "$debian12_targets"$'\n''deb-src http://mirror.example/debian/ bookworm-backports main'
end_case

# A header as Ubuntu's installer writes, a comment in a stanza, a disabled Debian stanza,
# `Types: deb deb-src` already, a Debian archive at a path of any name, a vendor's at /debian.
debian13_sources='# Modernized from /etc/apt/sources.list
## a header of comments

Types: deb
URIs: http://mirror.example/debian
Suites: experimental
Components: main
Enabled: no
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
URIs: http://mirror.example/pub/d
Suites: trixie trixie-updates
# a comment inside a stanza
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
Check-Valid-Until: no

Types: deb
URIs: http://mirror.example/debian-security
Suites: trixie-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://vendor.example/debian
Suites: nodistro
Components: main
Signed-By: /usr/share/keyrings/vendor.gpg'
debian13_targets='deb-src http://mirror.example/debian-security/ trixie-security main
deb-src http://mirror.example/pub/d/ trixie contrib
deb-src http://mirror.example/pub/d/ trixie main
deb-src http://mirror.example/pub/d/ trixie-updates contrib
deb-src http://mirror.example/pub/d/ trixie-updates main'

begin "Debian 13, deb822: stanzas kept with their fields, disabled and others' left out"
new_apt deb822
printf '%s\n' "$debian13_sources" >"$etc/sources.list.d/debian.sources"
etc_before=$(etc_hash)
seed_lists "$debian_origins"
expect_targets "$debian13_targets"
grep -qx 'Check-Valid-Until: no' "$VANTOREL_CACHE/apt/system/parts/archives.sources" ||
    fail "the stanza lost a field: $(state_file)"
grep -q 'experimental\|vendor\|comment' "$VANTOREL_CACHE/apt/system/parts/archives.sources" &&
    fail "the state holds what it should not: $(state_file)"
# Debian 13's own suite from the main archive only, not from its security archive.
expect_targets 'deb http://mirror.example/pub/d/ trixie main
deb-src http://mirror.example/pub/d/ trixie main' --suite trixie
end_case

begin "one-line and deb822 together"
new_apt mixed
printf '%s\n' "$debian12" >"$etc/sources.list"
printf '%s\n' "$debian13_sources" >"$etc/sources.list.d/debian.sources"
etc_before=$(etc_hash)
seed_lists "$debian_origins"
expect_targets "$debian12_targets"$'\n'"$debian13_targets"
end_case

# Ubuntu 24.04 writes deb822 with a header of comments; 22.04 one-line entries with the
# deb-src ones commented out; a PPA beside them.
begin "Ubuntu in both formats, on a mirror of any name"
new_apt ubuntu
cat >"$etc/sources.list.d/ubuntu.sources" <<'EOF'
## Ubuntu distribution repository
## See the sources.list(5) manual page for further settings.

Types: deb
URIs: http://ports.mirror.example/ubuntu/
Suites: noble noble-updates
Components: main universe
Signed-By: /usr/share/keyrings/ubuntu-archive-keyring.gpg
EOF
cat >"$etc/sources.list" <<'EOF'
deb [arch=amd64] http://ports.mirror.example/ubuntu-old jammy main restricted
# deb-src http://ports.mirror.example/ubuntu-old jammy main restricted
deb http://ppa.mirror.example/someone/ppa/ubuntu noble main
EOF
etc_before=$(etc_hash)
seed_lists "$debian_origins"
expect_targets 'deb-src http://ports.mirror.example/ubuntu/ noble main
deb-src http://ports.mirror.example/ubuntu/ noble universe
deb-src http://ports.mirror.example/ubuntu/ noble-updates main
deb-src http://ports.mirror.example/ubuntu/ noble-updates universe
deb-src http://ports.mirror.example/ubuntu-old/ jammy main
deb-src http://ports.mirror.example/ubuntu-old/ jammy restricted'
out=$("$apt_state" --no-update --suite trixie apt-get indextargets 2>&1) &&
    fail "a Debian suite from Ubuntu's archives: $out"
grep -q "no Debian archive" <<<"$out" || fail "not said why: $out"
end_case

begin "Signed-By with the key inline, as deb822 allows"
new_apt inline-key
cat >"$etc/sources.list.d/debian.sources" <<'EOF'
Types: deb
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZbc7ahYJKwYBBAHaRw8BAQdAbcdefghijklmnopqrstuvwxyz0123456789ABCD
 =abcd
 -----END PGP PUBLIC KEY BLOCK-----
EOF
etc_before=$(etc_hash)
seed_lists "$debian_origins"
expect_targets 'deb-src http://mirror.example/debian/ bookworm main'
[ "$(sed -n '/^Signed-By:/,$p' "$VANTOREL_CACHE/apt/system/parts/archives.sources")" = \
    "$(sed -n '/^Signed-By:/,$p' "$etc/sources.list.d/debian.sources")" ] ||
    fail "the inline key is not kept as it was: $(state_file)"
end_case

# What the user must do, said: apt never updated, no Debian or Ubuntu archive, sources apt
# cannot read. Nothing is run in the state then.
begin "apt never updated, no Debian or Ubuntu archive, unreadable sources: said why"
while IFS='|' read -r name sources seed want; do
    new_apt "$name"
    printf '%b\n' "$sources" >"$etc/sources.list"
    etc_before=$(etc_hash)
    [ "$seed" = no ] || seed_lists "$debian_origins"
    out=$("$apt_state" apt-get source --print-uris gmp 2>&1) && fail "$name: succeeded: $out"
    grep -q "$want" <<<"$out" || fail "$name: not said: $want: $out"
done <<'EOF'
never-updated|deb http://mirror.example/debian bookworm main|no|run 'sudo apt-get update'
others-only|deb http://vendor.example/apt stable main|yes|no Debian or Ubuntu archive
unreadable|deb http://mirror.example/debian bookworm main\nType: deb|no|cannot read the system's sources
EOF
end_case

# A local archive (copy:, so that apt keeps a copy of its index, as over http) whose Release
# says it is Debian's: the system's apt knows only its packages; its source packages come
# through the state.
make_archive() {  # DIR VERSION: one source package, lib VERSION, in bookworm main
    local dir=$1 version=$2 dists=$1/dists/bookworm
    mkdir -p "$dists/main/binary-amd64" "$dists/main/source" "$dir/pool"
    printf 'upstream source %s\n' "$version" >"$dir/pool/lib_$version.orig.tar.xz"
    printf 'dsc\n' >"$dir/pool/lib_$version-1.dsc"
    printf 'debian\n' >"$dir/pool/lib_$version-1.debian.tar.xz"
    printf 'Package: lib1\nVersion: %s-1\nArchitecture: amd64\nSource: lib\n' "$version" \
        >"$dists/main/binary-amd64/Packages"
    {
        printf 'Package: lib\nBinary: lib1\nVersion: %s-1\nFormat: 3.0 (quilt)\n' "$version"
        printf 'Directory: pool\nChecksums-Sha256:\n'
        local f
        for f in "lib_$version-1.dsc" "lib_$version.orig.tar.xz" "lib_$version-1.debian.tar.xz"; do
            printf ' %s %s %s\n' "$(sha256sum <"$dir/pool/$f" | cut -d' ' -f1)" \
                "$(wc -c <"$dir/pool/$f")" "$f"
        done
    } >"$dists/main/source/Sources"
    {
        printf 'Origin: Debian\nLabel: Debian\nSuite: bookworm\nCodename: bookworm\n'
        printf 'Date: %s\nSHA256:\n' "$(LC_ALL=C date -u -R)"
        for f in main/binary-amd64/Packages main/source/Sources; do
            printf ' %s %s %s\n' "$(sha256sum <"$dists/$f" | cut -d' ' -f1)" \
                "$(wc -c <"$dists/$f")" "$f"
        done
    } >"$dists/Release"
}

begin "source packages through the state, kept up with the system's index"
new_apt local-archive
archive=$work/archive
make_archive "$archive" 1.0
echo "deb [trusted=yes] copy:$archive bookworm main" >"$etc/sources.list"
etc_before=$(etc_hash)
apt-get update -qq >/dev/null 2>&1 || fail "apt-get update: $(apt-get update -qq 2>&1)"
apt-get source --print-uris -qq lib 2>/dev/null | grep -q "'" &&
    fail "the system's apt knows the source package itself (the test shows nothing)"
vantorel_need_source lib || fail "the source package is not found through the state"
got=$(vantorel_source_orig lib "$work/orig" 2>"$work/orig.log") || fail "failed: $(cat "$work/orig.log")"
[ "$got" = "$work/orig/lib_1.0.orig.tar.xz" ] || fail "printed '$got'"
cmp -s "$archive/pool/lib_1.0.orig.tar.xz" "$got" || fail "the tarball differs from the archive's"
[ "$(ls "$work/orig")" = lib_1.0.orig.tar.xz ] || fail "left: $(ls "$work/orig" | tr '\n' ' ')"
# The archive's tarball no longer the one its index names: nothing is kept.
printf 'changed\n' >"$archive/pool/lib_1.0.orig.tar.xz"
got=$(vantorel_source_orig lib "$work/orig-changed" 2>&1) && fail "a changed tarball taken: $got"
[ -z "$(ls "$work/orig-changed" 2>/dev/null)" ] || fail "left: $(ls "$work/orig-changed")"
# A new version in the archive: once the system's apt has seen it, so has the state.
sleep 1
rm -rf "$archive"
make_archive "$archive" 2.0
[ "$("$apt_state" apt-cache showsrc lib | sed -n 's/^Version: //p')" = 1.0-1 ] ||
    fail "the state moved before the system's index did"
apt-get update -qq >/dev/null 2>&1
got=$("$apt_state" apt-cache showsrc lib 2>&1 | sed -n 's/^Version: //p')
[ "$got" = 2.0-1 ] || fail "after the system's update the state has $got, want 2.0-1"
# One run at a time: while another holds the state, a run waits.
exec 8>"$VANTOREL_CACHE/apt/system/lock"
flock 8
timeout 2 "$apt_state" apt-cache showsrc lib >/dev/null 2>&1
[ $? -eq 124 ] || fail "a run did not wait for the one holding the state"
exec 8>&-
end_case

# Which systems count as Ubuntu, where scripts/test skips the web and Windows stages.
begin "Ubuntu and systems made from it are told from Debian"
etc_before=$(etc_hash)
while IFS='|' read -r text want; do
    printf '%b\n' "$text" >"$work/os-release"
    got=debian
    vantorel_on_ubuntu "$work/os-release" && got=ubuntu
    [ "$got" = "$want" ] || fail "$text: $got, want $want"
done <<'EOF'
ID=ubuntu\nVERSION_ID="24.04"\nID_LIKE=debian|ubuntu
ID=linuxmint\nID_LIKE="ubuntu debian"|ubuntu
ID=pop\nID_LIKE="ubuntu debian"|ubuntu
ID=debian\nVERSION_ID="12"|debian
ID=debian|debian
ID=raspbian\nID_LIKE=debian|debian
EOF
end_case

echo "apt_state: $passes passed, $failed_cases failed"
[ "$failures" -eq 0 ]
