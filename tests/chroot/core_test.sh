#!/usr/bin/env bash
# The fast loop on a fresh Debian 12: a minimal bookworm chroot with only the core stage's
# packages (VANTOREL_CORE_PACKAGES in scripts/deps.sh) installed, then `scripts/test core`,
# which must pass, install nothing more and leave /etc/apt as it was.
#   core_test.sh SOURCE_DIR      Root only; else exits 77, as where scripts/test has no core
#                                stage yet (no VANTOREL_CORE_PACKAGES).
set -euo pipefail
source_dir=$1
source "$source_dir/tests/chroot/chroot.sh"
chroot_require
# shellcheck disable=SC2016
if ! bash -c 'source "$1/scripts/deps.sh" && [ "${#VANTOREL_CORE_PACKAGES[@]}" -gt 0 ]' bash \
    "$source_dir" 2>/dev/null; then
    echo "skipped: scripts/test has no core stage here (no VANTOREL_CORE_PACKAGES in scripts/deps.sh)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
chroot_make bookworm "$root"
chroot_copy_source "$source_dir" "$root"

# The packages first, as a user who installed them would have them.
chroot_run "$root" 'source scripts/deps.sh && vantorel_install "${VANTOREL_CORE_PACKAGES[@]}" &&
    dpkg-query -W -f="\${Package} \${Version}\n" >/tmp/packages.before' >"$work/install.log" 2>&1 || {
    sed 's/^/  /' "$work/install.log"
    echo "core_test: the core stage's packages did not install"
    exit 1
}
vantorel_tree "$root" etc/apt >"$work/etc-apt.before"
status=0
chroot_timeout=1800 chroot_run "$root" 'scripts/test core || exit 11
    dpkg-query -W -f="\${Package} \${Version}\n" | diff /tmp/packages.before - || exit 12' \
    >"$work/run.log" 2>&1 || status=$?
tail -n 30 "$work/run.log" | sed 's/^/  /'
case $status in
0) ;;
11) echo "core_test: scripts/test core failed"; exit 1 ;;
12) echo "core_test: scripts/test core installed packages beyond the core stage's (above)"; exit 1 ;;
*) echo "core_test: failed ($status)"; exit 1 ;;
esac
vantorel_tree "$root" etc/apt >"$work/etc-apt.after"
diff -u "$work/etc-apt.before" "$work/etc-apt.after" || { echo "core_test: /etc/apt changed"; exit 1; }
echo "core_test: scripts/test core passed on Debian 12 with only the core stage's packages;" \
    "/etc/apt as it was"
