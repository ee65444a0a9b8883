#!/usr/bin/env bash
# The source-package steps on a fresh Debian whose apt knows no source packages: a minimal
# chroot of RELEASE with a stock install's one-line /etc/apt/sources.list on the host's own
# mirror, or deb822 .sources on a mirror of another name (mirror.example, a proxy on
# 127.0.0.1 in front of the host's mirror). Inside: apt-get update, then gmp's source, its
# upstream tarball and the other source packages the builds use through scripts/apt-state
# (with deb822, Debian 13's Qt and UI Automation headers too). /etc/apt must be byte for
# byte as it was, and the chroot's own apt still without source packages.
#   sources_test.sh SOURCE_DIR RELEASE FORMAT     RELEASE bookworm or trixie; FORMAT one-line
#                                                or deb822. Root only; else exits 77.
set -euo pipefail
source_dir=$1 release=$2 format=$3
source "$source_dir/tests/chroot/chroot.sh"
chroot_require

work=$(mktemp -d)
proxy=
trap '[ -z "$proxy" ] || kill "$proxy" 2>/dev/null; rm -rf "$work"' EXIT
root=$work/root
chroot_make "$release" "$root"
chroot_copy_source "$source_dir" "$root"

archives=$(chroot_archives)
mirror=$(awk '$1 == "Debian" { print $2 }' <<<"$archives")
security=$(awk '$1 == "Debian-Security" { print $2 }' <<<"$archives")
[ -n "$mirror" ] || { echo "sources_test: no Debian archive in the host's apt sources"; exit 1; }
mirror=${mirror%/} security=${security%/}
rm -f "$root"/etc/apt/sources.list "$root"/etc/apt/sources.list.d/*
case $format in
one-line)
    # As Debian's installer writes it where no deb-src is wanted.
    {
        echo "deb $mirror $release main"
        [ -z "$security" ] || echo "deb $security $release-security main"
        echo "deb $mirror $release-updates main"
    } >"$root/etc/apt/sources.list"
    ;;
deb822)
    /usr/bin/python3 "$source_dir/tests/chroot/mirror_proxy.py" "$work/port" \
        "debian=$mirror" ${security:+"debian-security=$security"} &
    proxy=$!
    for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
    mirror=http://mirror.example:$(cat "$work/port")
    echo "127.0.0.1 mirror.example" >>"$root/etc/hosts"
    key=/usr/share/keyrings/debian-archive-keyring.gpg
    {
        printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
            "$mirror/debian" "$release $release-updates" "$key"
        [ -z "$security" ] ||
            printf '\nTypes: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
                "$mirror/debian-security" "$release-security" "$key"
    } >"$root/etc/apt/sources.list.d/debian.sources"
    ;;
*)
    echo "sources_test: unknown format $format"
    exit 2
    ;;
esac
echo "sources_test: $release, $format sources:"
{ cat "$root"/etc/apt/sources.list "$root"/etc/apt/sources.list.d/* 2>/dev/null || true; } | sed "s/^/  /"

steps='
set -u
apt-get update -qq || exit 10
source scripts/lib.sh
source scripts/deps.sh
vantorel_need_source gmp || exit 11
mkdir -p /tmp/src
(cd /tmp/src && /root/vantorel/scripts/apt-state apt-get source --download-only -qq gmp 2>&1 |
    grep -v unsandboxed) || true
ls /tmp/src/gmp_*.dsc || exit 12
vantorel_source_orig gmp /tmp/orig || exit 13
for name in mpfr4 llvm-toolchain-19 googletest; do vantorel_need_source "$name" || exit 14; done
apt-get source --print-uris -qq gmp 2>/dev/null | grep -q "'"'"'" && exit 15
apt-get indextargets --no-release-info >/dev/null || exit 16
'
if [ "$format" = deb822 ]; then
    # What the Windows build reads from Debian 13 through the state of its own.
    steps+='
scripts/apt-state --suite trixie apt-get source --print-uris -qq qt6-base | grep "[.]dsc" || exit 17
scripts/apt-state --suite trixie apt-get download --print-uris -qq mingw-w64-common |
    grep "mingw-w64-common_.*[.]deb" || exit 18
'
fi
# / is a plain folder here: the Windows UI Automation test'"'"'s root refuses, saying why.
steps+='
out=$(bash scripts/trixie-root run / /tmp true 2>&1) && exit 19
printf "%s\n" "$out" | grep "mount --bind" || { printf "%s\n" "$out"; exit 19; }
'

vantorel_tree "$root" etc/apt >"$work/etc-apt.before"
status=0
chroot_run "$root" "$steps" >"$work/run.log" 2>&1 || status=$?
sed 's/^/  /' "$work/run.log"
if [ "$status" -ne 0 ]; then
    echo "sources_test: $release $format failed (step $status)"
    exit 1
fi
vantorel_tree "$root" etc/apt >"$work/etc-apt.after"
if ! diff -u "$work/etc-apt.before" "$work/etc-apt.after"; then
    echo "sources_test: /etc/apt changed (above)"
    exit 1
fi
echo "sources_test: $release with $format sources: the source packages come through the" \
    "state; /etc/apt as it was ($(sha256sum <"$work/etc-apt.after" | cut -c1-16))"
