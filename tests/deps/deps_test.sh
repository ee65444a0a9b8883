#!/usr/bin/env bash
# scripts/deps.sh's deb-src step against apt configurations of its own, in temporary folders
# (APT_CONFIG: apt reads nothing of the machine's sources, and no network is used): one-line
# sources.list entries as a stock Debian has, deb822 .sources files, both, Ubuntu's in either
# format, archives of other vendors, and a file that apt rejects. After every case apt must
# still read its sources.
#   deps_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
source "$source_dir/scripts/deps.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 passes=0 failed_cases=0

fail() {
    echo "FAIL [$case_name]: $*"
    failures=$((failures + 1))
}

# A fresh apt configuration: its own etc, state and cache folders, no locking.
new_apt() {
    local root=$work/$1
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
    export APT_CONFIG=$root/apt.conf
    apt_etc=$root/etc
}

# The deb-src targets apt now has: "URI SUITE COMPONENT", one a line, sorted.
deb_src_targets() {
    apt-get indextargets --no-release-info --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' |
        awk '$1 == "deb-src" { print $2, $3, $4 }' | sort -u
}

# CASE: runs vantorel_add_deb_src and compares the deb-src targets and the files it left.
#   expect_case NAME STATUS "TARGETS (newline separated)" "FILES ADDED"
expect_case() {
    local want_status=$2 want_targets=$3 want_files=$4
    case_name=$1
    local output status
    output=$(vantorel_add_deb_src 2>&1)
    status=$?
    [ "$status" -eq "$want_status" ] || fail "status $status, want $want_status: $output"
    if ! apt-get indextargets --no-release-info >/dev/null 2>&1; then
        fail "apt cannot read its sources afterwards: $(apt-get indextargets 2>&1 >/dev/null)"
    fi
    local got_targets got_files
    got_targets=$(deb_src_targets)
    [ "$got_targets" = "$(printf '%s' "$want_targets" | sort -u)" ] ||
        fail "deb-src targets:"$'\n'"$got_targets"$'\n'"want:"$'\n'"$want_targets"
    got_files=$(cd "$apt_etc/sources.list.d" && ls vantorel-deb-src.* 2>/dev/null | tr '\n' ' ')
    [ "${got_files% }" = "$want_files" ] || fail "files added: '${got_files% }', want '$want_files'"
    end_case
}

end_case() {
    if [ "$failures" -eq "$fail_before" ]; then
        echo "ok [$case_name]"
        passes=$((passes + 1))
    else
        failed_cases=$((failed_cases + 1))
    fi
}

debian12_lines='deb http://deb.debian.org/debian bookworm main non-free-firmware
# deb-src http://deb.debian.org/debian bookworm main non-free-firmware
deb http://security.debian.org/debian-security bookworm-security main non-free-firmware
deb http://deb.debian.org/debian/ bookworm-updates main non-free-firmware'
debian12_targets='http://deb.debian.org/debian/ bookworm main
http://deb.debian.org/debian/ bookworm non-free-firmware
http://deb.debian.org/debian/ bookworm-updates main
http://deb.debian.org/debian/ bookworm-updates non-free-firmware
http://security.debian.org/debian-security/ bookworm-security main
http://security.debian.org/debian-security/ bookworm-security non-free-firmware'
debian13_stanzas='Types: deb
URIs: http://deb.debian.org/debian
Suites: trixie trixie-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
# a comment inside a stanza
URIs: http://deb.debian.org/debian-security
Suites: trixie-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'
debian13_targets='http://deb.debian.org/debian-security/ trixie-security main
http://deb.debian.org/debian/ trixie main
http://deb.debian.org/debian/ trixie-updates main'
# Other vendors' archives, in both formats, and a disabled Debian stanza: none of them is taken.
other_line='deb [signed-by=/usr/share/keyrings/cloud.google.gpg] https://packages.cloud.google.com/apt cloud-sdk main'
other_stanzas='Types: deb
URIs: https://deb.nodesource.com/node_20.x
Suites: nodistro
Components: main
Signed-By: /usr/share/keyrings/nodesource.gpg

Types: deb
URIs: http://deb.debian.org/debian
Suites: experimental
Components: main
Enabled: no
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'

fail_before=$failures
new_apt one-line
printf '%s\n' "$debian12_lines" >"$apt_etc/sources.list"
printf '%s\n' "$other_line" >"$apt_etc/sources.list.d/google.list"
expect_case "stock Debian 12: one-line sources.list" 0 "$debian12_targets" "vantorel-deb-src.list"
grep -q '^deb-src http://deb.debian.org/debian bookworm main non-free-firmware$' \
    "$apt_etc/sources.list.d/vantorel-deb-src.list" || fail "the one-line entry is not kept as it was"

fail_before=$failures
new_apt deb822
printf '%s\n' "$debian13_stanzas" >"$apt_etc/sources.list.d/debian.sources"
printf '%s\n' "$other_stanzas" >"$apt_etc/sources.list.d/other.sources"
expect_case "Debian 13: deb822 .sources" 0 "$debian13_targets" "vantorel-deb-src.sources"
grep -q '^Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg$' \
    "$apt_etc/sources.list.d/vantorel-deb-src.sources" || fail "the stanza lost its Signed-By"

fail_before=$failures
new_apt mixed
printf '%s\n' "$debian12_lines" >"$apt_etc/sources.list"
printf '%s\n' "$debian13_stanzas" "" "$other_stanzas" >"$apt_etc/sources.list.d/debian.sources"
expect_case "one-line and deb822 together" 0 "$debian12_targets"$'\n'"$debian13_targets" \
    "vantorel-deb-src.list vantorel-deb-src.sources"

# Ubuntu 24.04 and later: deb822, signed by ubuntu-keyring's key.
fail_before=$failures
new_apt ubuntu-deb822
cat >"$apt_etc/sources.list.d/ubuntu.sources" <<'EOF'
Types: deb
URIs: http://archive.ubuntu.com/ubuntu/
Suites: noble noble-updates noble-backports
Components: main restricted universe multiverse
Signed-By: /usr/share/keyrings/ubuntu-archive-keyring.gpg

Types: deb
URIs: http://security.ubuntu.com/ubuntu/
Suites: noble-security
Components: main restricted universe multiverse
Signed-By: /usr/share/keyrings/ubuntu-archive-keyring.gpg
EOF
ubuntu_targets=$(for suite in noble noble-updates noble-backports; do
    for component in main restricted universe multiverse; do
        echo "http://archive.ubuntu.com/ubuntu/ $suite $component"
    done
done
for component in main restricted universe multiverse; do
    echo "http://security.ubuntu.com/ubuntu/ noble-security $component"
done)
expect_case "Ubuntu 24.04: deb822 signed by ubuntu-keyring" 0 "$ubuntu_targets" \
    "vantorel-deb-src.sources"

# Ubuntu 22.04: one-line entries on a country mirror, with the deb-src lines commented out.
fail_before=$failures
new_apt ubuntu-one-line
cat >"$apt_etc/sources.list" <<'EOF'
deb http://de.archive.ubuntu.com/ubuntu/ jammy main restricted
# deb-src http://de.archive.ubuntu.com/ubuntu/ jammy main restricted
deb http://security.ubuntu.com/ubuntu jammy-security main
EOF
expect_case "Ubuntu 22.04: one-line sources.list" 0 \
    "http://de.archive.ubuntu.com/ubuntu/ jammy main
http://de.archive.ubuntu.com/ubuntu/ jammy restricted
http://security.ubuntu.com/ubuntu/ jammy-security main" "vantorel-deb-src.list"

fail_before=$failures
new_apt none
printf '%s\n' "$other_line" >"$apt_etc/sources.list"
printf '%s\n' "$other_stanzas" >"$apt_etc/sources.list.d/other.sources"
expect_case "no Debian or Ubuntu archive: nothing added" 1 "" ""

# The file an older version wrote: one-line entries in a .sources file, which apt cannot read.
# It is ours, so it is made again rightly.
fail_before=$failures
new_apt stale
printf '%s\n' "$debian12_lines" >"$apt_etc/sources.list"
sed -n 's/^deb /deb-src /p' "$apt_etc/sources.list" >"$apt_etc/sources.list.d/vantorel-deb-src.sources"
expect_case "an unreadable file of ours from before is replaced" 0 "$debian12_targets" \
    "vantorel-deb-src.list"

# Someone else's unreadable file: nothing is added, and their file is left alone.
fail_before=$failures
new_apt broken
printf '%s\n' "$debian13_stanzas" >"$apt_etc/sources.list.d/debian.sources"
printf 'deb http://example.org/x stable main\n' >"$apt_etc/sources.list.d/theirs.sources"
case_name="sources already unreadable: nothing added"
output=$(vantorel_add_deb_src 2>&1) && fail "succeeded: $output"
[ -e "$apt_etc/sources.list.d/theirs.sources" ] || fail "their file was removed"
ls "$apt_etc/sources.list.d"/vantorel-deb-src.* >/dev/null 2>&1 && fail "a file was added"
end_case

# A file that apt rejects is removed again, and apt reads its sources as before.
fail_before=$failures
new_apt rejected
printf '%s\n' "$debian13_stanzas" >"$apt_etc/sources.list.d/debian.sources"
case_name="a file apt rejects is removed"
output=$(vantorel_apt_add_file "$apt_etc/sources.list.d/vantorel-deb-src.sources" \
    "deb-src http://deb.debian.org/debian trixie main" 2>&1) && fail "accepted: $output"
[ -e "$apt_etc/sources.list.d/vantorel-deb-src.sources" ] && fail "the rejected file is still there"
grep -q "Malformed" <<<"$output" || fail "apt's reason is not shown: $output"
apt-get indextargets --no-release-info >/dev/null 2>&1 || fail "apt cannot read its sources"
end_case

# Which systems count as Ubuntu, where scripts/test skips the web and Windows stages.
fail_before=$failures
case_name="Ubuntu and systems made from it are told from Debian"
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

# A build that needs only a source package's upstream tarball (LLVM's runtimes for the web
# page) fetches only that, checked against apt's index: here a local archive that serves the
# tarball but not the package's .dsc or Debian part, as some mirrors do.
fail_before=$failures
new_apt orig-only
case_name="only the upstream tarball, checked against the index"
archive=$work/orig-only-archive
mkdir -p "$archive"
printf 'upstream source\n' >"$work/orig.tar.xz"
printf 'Package: lib\nVersion: 1.0-1\nBinary: lib1\nFormat: 3.0 (quilt)\nDirectory: .\nChecksums-Sha256:\n' \
    >"$archive/Sources"
for f in lib_1.0-1.dsc:dsc lib_1.0.orig.tar.xz:"$(cat "$work/orig.tar.xz")" lib_1.0-1.debian.tar.xz:debian; do
    printf ' %s %s %s\n' "$(printf '%s\n' "${f#*:}" | sha256sum | cut -d' ' -f1)" \
        "$(printf '%s\n' "${f#*:}" | wc -c)" "${f%%:*}" >>"$archive/Sources"
done
cp "$work/orig.tar.xz" "$archive/lib_1.0.orig.tar.xz"
echo "deb-src [trusted=yes] file:$archive ./" >"$apt_etc/sources.list"
apt-get update -qq >/dev/null 2>&1 || fail "apt-get update: $(apt-get update -qq 2>&1)"
got=$(vantorel_source_orig lib "$work/orig-only-out" 2>"$work/orig.log") ||
    fail "failed: $(cat "$work/orig.log")"
[ "$got" = "$work/orig-only-out/lib_1.0.orig.tar.xz" ] || fail "printed '$got'"
cmp -s "$work/orig.tar.xz" "$got" || fail "the tarball differs from the archive's"
[ "$(ls "$work/orig-only-out")" = lib_1.0.orig.tar.xz ] ||
    fail "left: $(ls "$work/orig-only-out" | tr '\n' ' ')"
# The archive's tarball no longer the one its index names: nothing is kept.
printf 'changed\n' >"$archive/lib_1.0.orig.tar.xz"
got=$(vantorel_source_orig lib "$work/orig-changed-out" 2>&1) && fail "a changed tarball taken: $got"
[ -z "$(ls "$work/orig-changed-out" 2>/dev/null)" ] ||
    fail "left: $(ls "$work/orig-changed-out" | tr '\n' ' ')"
end_case

echo "deps: $passes passed, $failed_cases failed"
[ "$failures" -eq 0 ]
