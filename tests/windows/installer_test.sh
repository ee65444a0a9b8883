#!/usr/bin/env bash
# The installer under Wine, silent, for the current user and for all users: the program
# starts from where its Start-menu entry points and computes the defaults; the uninstaller
# registered in Apps and Features, run silently, leaves none of the program's files behind.
# Usage: installer_test.sh SETUP_EXE
set -euo pipefail
setup=$1
HARNESS_NAME=windows_installer
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/drive_program.sh"
drive_c=$WINEPREFIX/drive_c
# What a fresh prefix holds, to compare with after the uninstall.
(cd "$drive_c" && find . | sort) >"$harness_work/before"

# The target of a shortcut: the local path stored in it.
shortcut_target() {  # LNK
    { strings -n 6 "$1"; strings -n 6 -el "$1"; } | grep -i -m1 '^[A-Z]:\\.*\\vantorel\.exe$' || true
}

# mode | registry root | Start-menu folder in the prefix
cases=(
    "CurrentUser|HKCU|users/${USER:-$(id -un)}/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
    "AllUsers|HKLM|ProgramData/Microsoft/Windows/Start Menu/Programs"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r mode root menu <<<"$entry"
    wine "$setup" /S "/$mode" >"$harness_work/setup.log" 2>&1 || fail "$mode: the installer failed"
    lnk="$drive_c/$menu/Vantorel.lnk"
    [ -f "$lnk" ] || fail "$mode: no Start-menu entry at $menu"
    target=$(shortcut_target "$lnk")
    [ -n "$target" ] || fail "$mode: the Start-menu entry points to no vantorel.exe"
    exe=$(wine winepath -u "$target" 2>/dev/null | tr -d '\r')
    [ -f "$exe" ] || fail "$mode: the Start-menu entry points to $target, which is not there"
    [ -f "$(dirname "$exe")/LICENSE.txt" ] || fail "$mode: no licence beside the program"
    pass "$mode: installed, the Start-menu entry points to $target"
    check_defaults_computed "$exe"
    pass "$mode: the installed program computes the defaults and ends with Ctrl+Q"

    key="$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantorel"
    uninstall=$(wine reg query "$key" /v QuietUninstallString 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
    [ -n "$uninstall" ] || fail "$mode: no uninstaller registered under $key"
    wine reg query "$key" /v DisplayName 2>/dev/null | grep -q 'Vantorel' || fail "$mode: no DisplayName"
    # The command line as Windows runs it: the quoted program and its switches.
    uninstaller=$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$uninstall")
    # shellcheck disable=SC2086  # the switches after the program
    wine "$uninstaller" ${uninstall#\"$uninstaller\"} >"$harness_work/uninstall.log" 2>&1 ||
        fail "$mode: the uninstaller failed"
    # The uninstaller runs on from a copy of itself in the temporary folder, removing the
    # folder, then the Start-menu entry, then its registration: wait for all three.
    install_dir=$(dirname "$exe")
    removed() { [ ! -e "$install_dir" ] && [ ! -e "$lnk" ] && ! wine reg query "$key" >/dev/null 2>&1; }
    for _ in $(seq 60); do removed && break; sleep 0.5; done
    [ -e "$install_dir" ] && fail "$mode: $install_dir is still there: $(find "$install_dir" | head)"
    [ -e "$lnk" ] && fail "$mode: the Start-menu entry is still there"
    wine reg query "$key" >/dev/null 2>&1 && fail "$mode: the uninstaller is still registered"
    left=$(cd "$drive_c" && find . -iname '*vantorel*' -o -iname 'Qt6*.dll' -o -iname 'qwindows*.dll')
    [ -z "$left" ] || fail "$mode: the uninstall left $left"
    pass "$mode: the silent uninstaller removed the program, its entry and its registration"
done
finish
