#!/usr/bin/env bash
# A Debian 13 root with Wine 10, its MinGW-w64 and a virtual X server, for the UI Automation
# test: Debian 12's Wine 8 has no IUIAutomation. Made once with debootstrap from the Debian
# archive the system's apt uses (through scripts/apt-state) and kept in the cache; prints the
# root's path.
#   trixie_root.sh                 the root, made when missing
#   trixie_root.sh run ROOT DIR CMD...
#                                  CMD in the root, with DIR as /work, in mount and process
#                                  namespaces of its own: every process it starts ends with it
# The cache (scripts/lib.sh): trixie-KEY, KEY a hash of the packages and of the steps that
# make the root, not of the mirror they came from (the root is the same from any).
set -euo pipefail

trixie_packages=(wine wine64 fonts-wine xvfb openbox xdotool x11-utils
    g++-mingw-w64-x86-64-posix unzip procps)

# unshare makes / private in its mount namespace, which the kernel refuses where / is not a
# mount point: in a chroot into a plain folder. Said plainly here, not as unshare's EINVAL.
if [ "$(id -u)" -eq 0 ] && ! unshare --mount true 2>/dev/null; then
    echo "trixie_root.sh: no private mount namespace here (/ is not a mount point: a chroot" \
        "into a plain folder?), so the Debian 13 root's mounts cannot be kept to themselves;" \
        "bind-mount the folder onto itself before entering it (mount --bind DIR DIR)" >&2
    exit 1
fi

if [ "${1:-}" = run ]; then
    root=$2 dir=$3
    shift 3
    # The mounts live in this namespace only: the cached root is shared by tests at once.
    exec unshare --mount --pid --fork --kill-child bash -c '
        root=$1 dir=$2
        shift 2
        mount --make-rprivate /
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        mount -t tmpfs tmpfs "$root/tmp"
        mount -t tmpfs tmpfs "$root/run"
        mount --bind "$dir" "$root/work"
        exec chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/work/home \
            LANG=C.UTF-8 "$@"' bash "$root" "$dir" "$@"
fi

[ "$(id -u)" -eq 0 ] || { echo "trixie_root.sh: needs root (debootstrap, chroot)" >&2; exit 1; }
make_root() {  # DIR
    debootstrap --variant=minbase --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
        trixie "$1" "$mirror" &&
        mkdir -p "$1/work" &&
        "$0" run "$1" /tmp sh -c "
            apt-get update -qq &&
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
                ${trixie_packages[*]} &&
            apt-get clean"
}
key=$( (declare -f make_root && echo "${trixie_packages[*]}") | sha256sum | cut -c1-12)
source "$(dirname "$0")/../../scripts/lib.sh"
root=$vantorel_cache/trixie-$key
if [ -x "$root/usr/bin/wine" ]; then
    echo "$root"
    exit 0
fi

command -v debootstrap >/dev/null ||
    apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends debootstrap \
        >/dev/null
mkdir -p "$vantorel_cache"
mirror=$("$(dirname "$0")/../../scripts/apt-state" --no-update --suite trixie apt-get indextargets \
    --no-release-info --format '$(REPO_URI)' | awk 'NR == 1')
[ -n "$mirror" ] || { echo "trixie_root.sh: no Debian archive to make the root from" >&2; exit 1; }
# Made in a folder of its own and renamed when complete: an interrupted one is never used.
work=$(mktemp -d "$root.partial.XXXXXX")
log=$work.log
start=$(date +%s)
echo "== trixie root: making $root (log: $log)" >&2
if ! {
    make_root "$work"
} >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "trixie_root.sh: making the Debian 13 root failed; the log is $log" >&2
    rm -rf "$work"
    exit 1
fi
if ! mv -T "$work" "$root" 2>/dev/null; then
    rm -rf "$work"  # another run made the same root first
fi
echo "== trixie root: made in $(($(date +%s) - start)) s" >&2
rm -f "$log"
echo "$root"
