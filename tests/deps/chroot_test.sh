#!/usr/bin/env bash
# scripts/deps.sh's deb-src step on a fresh Debian: a minimal chroot of RELEASE (debootstrap
# from the Debian archive apt here uses, kept as a tarball in the cache), its sources written
# as a stock install has them (one-line in /etc/apt/sources.list) or as deb822 .sources, no
# deb-src entries; then `vantorel_deb_src gmp` and `apt-get source --print-uris gmp` inside,
# and apt must still read its sources.
#   chroot_test.sh SOURCE_DIR RELEASE FORMAT     RELEASE bookworm or trixie; FORMAT one-line
#                                                or deb822. Needs root; exits 77 (skipped)
#                                                without it.
set -euo pipefail
source_dir=$1 release=$2 format=$3

if [ "$(id -u)" -ne 0 ]; then
    echo "chroot_test: needs root for debootstrap and chroot; skipped"
    exit 77
fi
command -v debootstrap >/dev/null || { echo "chroot_test: debootstrap is not installed"; exit 1; }

# The archive as apt here uses it (deb822 or one-line), else Debian's own host.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(LABEL)' 2>/dev/null |
    awk '$2 == "Debian" { print $1; exit }')
mirror=${mirror:-http://deb.debian.org/debian/}
mirror=${mirror%/}
security=${mirror%/debian}/debian-security

cache=${VANTOREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantorel}
tarball=$cache/chroot-$release-minbase-$(dpkg-query -W -f='${Version}' debootstrap).tar.gz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root

# One debootstrap at a time for each tarball: the tests of one release wait for each other.
mkdir -p "$cache"
exec 9>"$tarball.lock"
flock 9
if [ ! -f "$tarball" ]; then
    echo "chroot_test: debootstrap --variant=minbase $release from $mirror (cached as $tarball)"
    debootstrap --variant=minbase "$release" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
        tail -n 20 "$work/debootstrap.log"
        exit 1
    }
    # Renamed into place when whole, so that a broken run is never taken for a cached one.
    tar -C "$root" -czf "$tarball.tmp.$$" . && mv "$tarball.tmp.$$" "$tarball"
else
    mkdir -p "$root"
    tar -C "$root" -xzf "$tarball"
fi
exec 9>&-

# The machine's name service, so that the archive's host resolves inside.
cp /etc/resolv.conf "$root/etc/resolv.conf"
rm -f "$root"/etc/apt/sources.list "$root"/etc/apt/sources.list.d/*
case $format in
one-line)
    # As Debian's installer writes it where no deb-src is wanted.
    cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $security $release-security main
deb $mirror $release-updates main
EOF
    want_file=vantorel-deb-src.list
    ;;
deb822)
    cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $release $release-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: $release-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    want_file=vantorel-deb-src.sources
    ;;
*)
    echo "chroot_test: unknown format $format"
    exit 2
    ;;
esac
cp "$source_dir/scripts/deps.sh" "$root/root/deps.sh"
cp "$source_dir/tests/windows/trixie_root.sh" "$root/root/trixie_root.sh"

status=0
timeout 600 chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    /bin/bash -c '
    set -u
    apt-get update -qq || exit 10
    source /root/deps.sh
    vantorel_deb_src gmp || exit 11
    apt-get source --print-uris -qq gmp | grep -E "gmp_[^ ]*\.dsc" || exit 12
    apt-get indextargets --no-release-info >/dev/null || exit 13
    # / is a plain folder here: the Windows UI Automation test'"'"'s root refuses, saying why.
    out=$(bash /root/trixie_root.sh run / /tmp true 2>&1) && exit 14
    printf "%s\n" "$out" | grep "mount --bind" || { printf "%s\n" "$out"; exit 14; }
    ' >"$work/run.log" 2>&1 || status=$?
cat "$work/run.log"
ls -l "$root/etc/apt/sources.list.d/"
if [ "$status" -ne 0 ]; then
    echo "chroot_test: $release $format failed (step $status)"
    exit 1
fi
[ -f "$root/etc/apt/sources.list.d/$want_file" ] || {
    echo "chroot_test: $want_file was not written"
    exit 1
}
echo "chroot_test: $release with $format sources: the source package gmp is found, apt reads its sources"
