# Sourced by the chroot tests: a fresh minimal Debian (debootstrap --variant=minbase of a
# release, from the Debian archive the host's apt uses), kept as a tarball in the cache and
# unpacked into a temporary folder for each test; commands run in it in mount and process
# namespaces of their own, so that its mounts and processes end with them.
#   chroot_require                   exits 77 (skipped) without root or debootstrap
#   chroot_archives                  the host's Debian archives: "LABEL URI" lines
#   chroot_make RELEASE DIR          DIR holds a fresh RELEASE
#   chroot_copy_source SOURCE DIR    the project's files into DIR/root/vantorel
#   chroot_run DIR COMMAND           bash -c COMMAND in DIR, as root, from /root/vantorel,
#                                    for at most $chroot_timeout seconds (default 900)

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

chroot_require() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "skipped: needs root for debootstrap and chroot"
        exit 77
    fi
    if ! command -v debootstrap >/dev/null; then
        echo "skipped: debootstrap is not installed"
        exit 77
    fi
}

# By the Label of their Release files (Debian, Debian-Security), as apt on the host has them.
chroot_archives() {
    apt-get indextargets --format '$(LABEL) $(REPO_URI) $(TARGET_OF) $(ORIGIN)' 2>/dev/null |
        awk '$3 == "deb" && $4 == "Debian" && !seen[$1]++ { print $1, $2 }'
}

chroot_make() {  # RELEASE DIR
    local release=$1 dir=$2 cache tarball mirror
    cache=$vantorel_cache
    tarball=$cache/chroot-$release-minbase-$(dpkg-query -W -f='${Version}' debootstrap).tar.gz
    mkdir -p "$cache" "$dir"
    # One debootstrap at a time for each tarball: the tests of one release wait for each other.
    (
        flock 9
        [ -f "$tarball" ] && exit 0
        mirror=$(chroot_archives | awk '$1 == "Debian" { print $2; exit }')
        [ -n "$mirror" ] || { echo "chroot: no Debian archive in the host's apt sources"; exit 1; }
        echo "chroot: debootstrap --variant=minbase $release from $mirror (cached as $tarball)"
        debootstrap --variant=minbase "$release" "$dir" "$mirror" >"$dir.debootstrap.log" 2>&1 ||
            { tail -n 20 "$dir.debootstrap.log"; exit 1; }
        rm -f "$dir.debootstrap.log"
        # Renamed into place when whole, so that a broken run is never taken for a cached one.
        tar -C "$dir" -czf "$tarball.tmp.$$" . && mv "$tarball.tmp.$$" "$tarball"
        rm -rf "${dir:?}"/*
    ) 9>"$tarball.lock" || return 1
    tar -C "$dir" -xzf "$tarball"
    # The host's name service, so that the archive's host resolves inside.
    cp /etc/resolv.conf "$dir/etc/resolv.conf"
}

chroot_copy_source() {  # SOURCE DIR
    mkdir -p "$2/root/vantorel"
    if git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$1" && git ls-files -z --cached --others --exclude-standard |
            tar --null -T - -cf -) | tar -C "$2/root/vantorel" -xf -
    else
        tar -C "$1" --exclude='./build-*' -cf - . | tar -C "$2/root/vantorel" -xf -
    fi
}

chroot_run() {  # DIR COMMAND
    timeout "${chroot_timeout:-900}" unshare --mount --pid --fork --kill-child bash -c '
        mount --make-rprivate /
        mount -t proc proc "$1/proc"
        mount --rbind /dev "$1/dev"
        exec chroot "$1" /usr/bin/env -i HOME=/root LANG=C.UTF-8 \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            /bin/bash -c "cd /root/vantorel && $2"' bash "$1" "$2"
}

