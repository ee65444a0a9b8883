#!/usr/bin/env bash
# The portable zip's program as a Windows screen reader meets it, through UI Automation: under
# Wine 10 in a Debian 13 root (scripts/trixie-root, made once and cached; Debian 12's Wine 8 has no
# IUIAutomation), read by a client of our own (uia_client.cpp) while driven from the keyboard.
# Usage: uia_test.sh ZIP ANNOUNCEMENT   (notification or child, as uia_session.sh)
set -euo pipefail
zip=$1 announcement=$2
HARNESS_NAME=windows_uia
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../harness.sh"
require_tools unzip unshare chroot
if [ "$(id -u)" -ne 0 ]; then
    [ -z "${CI:-}" ] || fail "needs root, for the Debian 13 root (debootstrap, chroot)"
    echo "$HARNESS_NAME: skipped: needs root, for the Debian 13 root (debootstrap, chroot)"
    exit 77
fi
if ! unshare --mount true 2>/dev/null; then
    reason="no private mount namespace here (/ is not a mount point: a chroot into a plain folder? mount --bind DIR DIR first)"
    [ -z "${CI:-}" ] || fail "$reason"
    echo "$HARNESS_NAME: skipped: $reason"
    exit 77
fi
root=$("$here/../../scripts/trixie-root") || fail "no Debian 13 root"
work=$harness_work/root-work
mkdir -p "$work/src" "$work/home"
unzip -q "$zip" -d "$work/app"
[ -f "$work/app/Vantorel/vantorel.exe" ] || fail "the zip holds no Vantorel/vantorel.exe"
cp "$here/../harness.sh" "$here/wine_session.sh" "$here/uia_session.sh" "$here/uia_client.cpp" \
    "$work/src/"
mkdir -p "$work/scripts"  # harness.sh's library, where it looks: ../scripts from its folder
cp "$here/../../scripts/lib.sh" "$work/scripts/"
# Every process it starts ends with it (a process namespace of its own).
"$here/../../scripts/trixie-root" run "$root" "$work" \
    bash /work/src/uia_session.sh /work/app/Vantorel/vantorel.exe "$announcement"
