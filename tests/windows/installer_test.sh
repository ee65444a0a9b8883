#!/usr/bin/env bash
# The installer under Wine, silently as winget runs it and once through its pages as a user
# does. In each mode (current user, all users): an older version installed, then this one
# over it while the older program runs (refused, nothing changed), with a file it cannot
# replace (rolled back), and for real (the older files gone, one Apps-and-Features entry,
# the program starting from its Start-menu entry); a newer version, over which this one is
# refused unless told; the registered silent uninstaller refused while the program runs, then
# leaving nothing. Then /D= before the mode switch, into folders it makes, the messages in
# UTF-8, a move to another folder; a registered install whose folder is gone; and the pages
# with their Finish page starting the program.
# The other versions are made from the same folder with other version numbers.
# Usage: installer_test.sh SETUP_EXE FOLDER VERSION SOURCE_DIR
set -euo pipefail
setup=$1 folder=$2 version=$3 source=$4
HARNESS_NAME=windows_installer
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/drive_program.sh"
require_tools makensis wrestool import script
drive_c=$WINEPREFIX/drive_c

# The installer asks for no rights: only an install for all users needs them.
wrestool -x --raw -t 24 "$setup" 2>/dev/null | grep -q 'requestedExecutionLevel level="asInvoker"' ||
    fail "the installer's manifest asks for more than the user's own rights"
pass "the installer's manifest asks for no administrator rights (asInvoker)"

# --- The other versions: the folder with a line appended to every file (programs and
# libraries run with it), so that any file of this version shows; the older one also has a
# file this version does not ship, and lacks one that it ships.
dropped=imageformats/qdropped.dll
added=translations/qtbase_ja.qm
[ -f "$folder/$added" ] || fail "the folder has no $added"
variant() {  # NAME: the folder, copied, with a line appended to every file
    cp -a "$folder" "$harness_work/$1"
    find "$harness_work/$1" -type f -exec sh -c 'printf "\n%s\n" "$0" >>"$1"' "$1 version" {} \;
}
make_setup() {  # NAME VERSION: NAME.exe from the folder NAME, uncompressed (quicker)
    bash "$source/windows/installer.sh" "$harness_work/$1" "$2" "$harness_work/$1.exe" "$source" -DFAST \
        >"$harness_work/$1.log" 2>&1 || fail "makensis: $(cat "$harness_work/$1.log")"
}
variant old
mkdir -p "$harness_work/old/$(dirname "$dropped")"
echo "only in the older version" >"$harness_work/old/$dropped"
rm "$harness_work/old/$added"
make_setup old 0.9.0
variant newer
make_setup newer 99.0.0
pass "made the installers of 0.9.0 and 99.0.0 from the same folder"

# --- Helpers.
# Through cmd, as Windows passes a command line: /D= takes the rest of it unquoted, spaces
# and all (Wine would quote an argument with a space, which NSIS does not read as /D=).
setup_rc=0
run_setup() {  # EXE ARGS...: the exit code in setup_rc, standard error in setup.err
    setup_rc=0
    timeout 300 wine cmd /c "$(windows_path "$1") ${*:2}" >"$harness_work/setup.out" \
        2>"$harness_work/setup.err" || setup_rc=$?
    [ "$setup_rc" != 124 ] || fail "$(basename "$1") ${*:2} did not end within 300 s (a window waiting?)"
}
# A registered command line exactly as Windows gets it (quotes and all): cmd expands it from
# the environment, which Wine passes unchanged.
run_registered() {  # COMMAND_LINE: the exit code in setup_rc, standard error in setup.err
    setup_rc=0
    VANTOREL_COMMAND=$1 timeout 300 wine cmd /c %VANTOREL_COMMAND% >"$harness_work/setup.out" \
        2>"$harness_work/setup.err" || setup_rc=$?
    [ "$setup_rc" != 124 ] || fail "$1 did not end within 300 s (a window waiting?)"
}
expect_setup() {  # CODE WHAT EXE ARGS...
    local code=$1 what=$2
    shift 2
    run_setup "$@"
    [ "$setup_rc" = "$code" ] ||
        fail "$what: the installer ended with $setup_rc, not $code: $(tr -d '\r' <"$harness_work/setup.err")"
}
uninstall_key() { echo "$1\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantorel"; }
# A string value, exported (UTF-16) rather than queried (the console's code page would
# spoil letters beyond ASCII); empty when there is none.
reg_value() {  # KEY NAME
    local file=$harness_work/value.reg
    rm -f "$file"
    wine reg export "$1" "$(windows_path "$file")" /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16LE -t UTF-8 "$file" | tr -d '\r' | sed -n "s/^\"$2\"=\"\(.*\)\"\$/\1/p" |
        sed 's/\\\\/\\/g; s/\\"/"/g'
}
entries() {  # how many Apps-and-Features entries name Vantorel
    local n=0 root
    for root in HKCU HKLM; do
        if wine reg query "$(uninstall_key "$root")" >/dev/null 2>&1; then n=$((n + 1)); fi
    done
    echo "$n"
}
unix_path() { realpath -m "$(wine winepath -u "$1" 2>/dev/null | tr -d "\r")"; }
installed_dir() {  # ROOT: the registered folder, as a host path
    local location
    location=$(reg_value "$(uninstall_key "$1")" InstallLocation)
    [ -n "$location" ] || fail "nothing registered under $(uninstall_key "$1")"
    unix_path "$location"
}
# The install folder holds exactly the reference folder's files, byte for byte, beside the
# uninstaller and the list of installed files.
same_files() {  # DIR REFERENCE WHAT
    local got want
    got=$(cd "$1" && find . -type f ! -path ./Uninstall.exe ! -path ./Vantorel.files | sort)
    want=$(cd "$2" && find . -type f | sort)
    [ "$got" = "$want" ] ||
        fail "$3: the files are not those of $(basename "$2"): $(diff <(echo "$want") <(echo "$got") | grep '^[<>]' | head -5 | tr '\n' ' ')"
    (cd "$2" && find . -type f -print0 | xargs -0 md5sum) >"$harness_work/sums"
    (cd "$1" && md5sum --quiet -c "$harness_work/sums") >"$harness_work/sums.out" 2>&1 ||
        fail "$3: a mix of versions: $(head -5 "$harness_work/sums.out" | tr '\n' ' ')"
}
expect_version() {  # ROOT VERSION WHAT
    local got
    got=$(reg_value "$(uninstall_key "$1")" DisplayVersion)
    [ "$got" = "$2" ] || fail "$3: Apps and Features shows version '$got', not $2"
}
# The target of a shortcut: the local path stored in it (in UTF-16, at either alignment).
shortcut_target() {  # LNK
    python3 - "$1" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
for start in (0, 1):
    text = data[start:len(data) - (len(data) - start) % 2].decode("utf-16-le", "replace")
    found = re.search(r'[A-Za-z]:\\[^\x00-\x1f"*?<>|\ufffd]*?\\vantorel\.exe', text, re.I)
    if found:
        print(found.group(0))
        break
PY
}
# Runs the registered silent uninstaller, which ends when it has removed the program; only
# its own file and the folder go a moment later, from a copy of it in the temporary folder.
uninstall() {  # ROOT LNK WHAT
    local key uninstall dir
    key=$(uninstall_key "$1")
    uninstall=$(reg_value "$key" QuietUninstallString)
    [ -n "$uninstall" ] || fail "$3: no silent uninstaller registered under $key"
    dir=$(unix_path "$(reg_value "$key" InstallLocation)")
    run_registered "$uninstall"
    [ "$setup_rc" = 0 ] || fail "$3: the uninstaller ended with $setup_rc: $(tr -d '\r' <"$harness_work/setup.err")"
    [ ! -e "$2" ] || fail "$3: the Start-menu entry is still there when the uninstaller has ended"
    ! wine reg query "$key" >/dev/null 2>&1 || fail "$3: still registered when the uninstaller has ended"
    removed() {
        [ ! -e "$dir" ] && [ ! -e "$2" ] && ! wine reg query "$key" >/dev/null 2>&1 &&
            ! wine reg query "$1\\Software\\Vantorel" >/dev/null 2>&1
    }
    vantorel_wait_until 30 removed "$1" "$2" || true  # what is left, the checks below name
    [ -e "$dir" ] && fail "$3: $dir is still there: $(find "$dir" | head)"
    [ -e "$2" ] && fail "$3: the Start-menu entry is still there"
    wine reg query "$key" >/dev/null 2>&1 && fail "$3: the uninstaller is still registered"
    wine reg query "$1\\Software\\Vantorel" >/dev/null 2>&1 &&
        fail "$3: $1\\Software\\Vantorel is still there (InstallLocation $(reg_value "$1\\Software\\Vantorel" InstallLocation))"
    local left
    left=$(cd "$drive_c" && find . -iname '*vantorel*' -o -iname 'Qt6*.dll' -o -iname 'qwindows*.dll')
    [ -z "$left" ] || fail "$3: the uninstall left $left"
}

# --- Each mode: mode | registry root | Start-menu folder in the prefix
cases=(
    "CurrentUser|HKCU|users/${USER:-$(id -un)}/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
    "AllUsers|HKLM|ProgramData/Microsoft/Windows/Start Menu/Programs"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r mode root menu <<<"$entry"
    lnk="$drive_c/$menu/Vantorel.lnk"
    expect_setup 0 "$mode: 0.9.0" "$harness_work/old.exe" /S "/$mode"
    dir=$(installed_dir "$root")
    same_files "$dir" "$harness_work/old" "$mode: 0.9.0"
    pass "$mode: 0.9.0 installed in $dir"

    # Without a mode switch: the earlier install's mode and folder.
    start_program "$dir/vantorel.exe"
    expect_setup 3 "$mode: over the running 0.9.0" "$setup" /S
    grep -q 'in use' "$harness_work/setup.err" ||
        fail "$mode: the refusal says no reason: $(tr -d '\r' <"$harness_work/setup.err")"
    same_files "$dir" "$harness_work/old" "$mode: over the running 0.9.0"
    expect_version "$root" 0.9.0 "$mode: over the running 0.9.0"
    quit_program
    pass "$mode: over the running 0.9.0: exit 3, '$(tr -d '\r' <"$harness_work/setup.err")', nothing changed"

    # A folder where this version puts a file: found only as the files are moved into place.
    mkdir -p "$dir/$added"
    expect_setup 3 "$mode: a file that cannot be replaced" "$setup" /S
    rmdir "$dir/$added"
    same_files "$dir" "$harness_work/old" "$mode: a file that cannot be replaced"
    expect_version "$root" 0.9.0 "$mode: a file that cannot be replaced"
    pass "$mode: a file that cannot be replaced: exit 3, the earlier files put back"

    expect_setup 0 "$mode: the upgrade" "$setup" /S
    [ "$(installed_dir "$root")" = "$dir" ] || fail "$mode: the upgrade moved to $(installed_dir "$root")"
    same_files "$dir" "$folder" "$mode: the upgrade"
    [ ! -e "$dir/$(dirname "$dropped")" ] || fail "$mode: the older version's $(dirname "$dropped") folder stayed"
    expect_version "$root" "$version" "$mode: the upgrade"
    [ "$(entries)" = 1 ] || fail "$mode: $(entries) entries in Apps and Features after the upgrade"
    [ "$(reg_value "$(uninstall_key "$root")" DisplayIcon)" = "$(reg_value "$(uninstall_key "$root")" InstallLocation)\\vantorel.exe" ] ||
        fail "$mode: DisplayIcon is $(reg_value "$(uninstall_key "$root")" DisplayIcon)"
    [ -n "$(reg_value "$(uninstall_key "$root")" URLInfoAbout)" ] || fail "$mode: no URLInfoAbout"
    pass "$mode: upgraded in place to $version, $dropped removed, one entry in Apps and Features"
    [ -f "$lnk" ] || fail "$mode: no Start-menu entry at $menu"
    target=$(shortcut_target "$lnk")
    [ -n "$target" ] || fail "$mode: the Start-menu entry points to no vantorel.exe"
    [ "$(unix_path "$target")" = "$dir/vantorel.exe" ] || fail "$mode: the Start-menu entry points to $target"
    check_defaults_computed "$dir/vantorel.exe"
    pass "$mode: the program computes the defaults from where its Start-menu entry points"

    expect_setup 0 "$mode: 99.0.0" "$harness_work/newer.exe" /S
    expect_setup 4 "$mode: $version over 99.0.0" "$setup" /S
    same_files "$dir" "$harness_work/newer" "$mode: $version over 99.0.0"
    expect_version "$root" 99.0.0 "$mode: $version over 99.0.0"
    expect_setup 0 "$mode: $version over 99.0.0 with /AllowDowngrade" "$setup" /S /AllowDowngrade
    same_files "$dir" "$folder" "$mode: $version over 99.0.0 with /AllowDowngrade"
    expect_version "$root" "$version" "$mode: $version over 99.0.0 with /AllowDowngrade"
    pass "$mode: over 99.0.0 refused silently (exit 4), taken with /AllowDowngrade"

    # The registered silent uninstaller refuses too while the program runs, and says so in
    # its exit code (what winget passes on) and its message.
    start_program "$dir/vantorel.exe"
    run_registered "$(reg_value "$(uninstall_key "$root")" QuietUninstallString)"
    [ "$setup_rc" = 3 ] || fail "$mode: the registered uninstaller while the program runs ended with $setup_rc, not 3"
    grep -q 'in use' "$harness_work/setup.err" ||
        fail "$mode: the uninstaller's refusal says no reason: $(tr -d '\r' <"$harness_work/setup.err")"
    same_files "$dir" "$folder" "$mode: the uninstaller while the program runs"
    expect_version "$root" "$version" "$mode: the uninstaller while the program runs"
    quit_program
    pass "$mode: the uninstaller while the program runs: exit 3, nothing removed"

    uninstall "$root" "$lnk" "$mode"
    pass "$mode: the silent uninstaller removed the program, its entry, its registration and its keys"
done

# --- /D=: the folder given (before the mode switch, as older winget clients put it; its
# parents made), then another (the install moves), then an upgrade that stays.
lnk="$drive_c/users/${USER:-$(id -un)}/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vantorel.lnk"
made='C:\Prog Fïlès ÄÖ ß'
for target in "$made\\日本 ñ\\Vantorel" "$made\\Autre"; do
    previous=$(reg_value "$(uninstall_key HKCU)" InstallLocation)
    expect_setup 0 "/D=$target" "$setup" /S "/D=$target" /CurrentUser
    dir=$(unix_path "$target")
    [ "$(installed_dir HKCU)" = "$dir" ] || fail "/D=$target: installed in $(installed_dir HKCU)"
    same_files "$dir" "$folder" "/D=$target"
    [ "$(unix_path "$(shortcut_target "$lnk")")" = "$dir/vantorel.exe" ] ||
        fail "/D=$target: the Start-menu entry points to $(shortcut_target "$lnk")"
    if [ -n "$previous" ]; then
        [ ! -e "$(unix_path "$previous")" ] || fail "/D=$target: the earlier folder $previous stayed"
        [ ! -e "$(dirname "$(unix_path "$previous")")" ] || fail "/D=$target: the earlier folder's parent, made for it, stayed"
    fi
    [ "$(entries)" = 1 ] || fail "/D=$target: $(entries) entries in Apps and Features"
    pass "/D=$target: installed there${previous:+, the install in $previous moved}"
done
# A silent message naming the folder, every letter kept: UTF-8 to a file; UTF-16 to a console
# (Wine's, in a terminal of its own: bytes in the console's code page would come out spoiled).
start_program "$dir/vantorel.exe"
expect_setup 3 "over the running program in $target" "$setup" /S
tr -d '\r' <"$harness_work/setup.err" | grep -qF "$target\\" ||
    fail "the message to a file lost letters of $target: $(od -An -c "$harness_work/setup.err" | head -4)"
VANTOREL_COMMAND="$(windows_path "$setup") /S" timeout 300 script -qec 'wine cmd /c %VANTOREL_COMMAND%' \
    /dev/null </dev/null >"$harness_work/console" 2>&1 || true
tr -d '\r' <"$harness_work/console" | grep -qF "$target\\" ||
    fail "the message to a console lost letters of $target: $(od -An -c "$harness_work/console" | head -4)"
quit_program
pass "the silent message names $target whole, in UTF-8 to a file and on a console"
expect_setup 0 "an upgrade without /D=" "$setup" /S
[ "$(installed_dir HKCU)" = "$dir" ] || fail "an upgrade without /D= went to $(installed_dir HKCU)"
pass "an upgrade without /D= stays in $target"
uninstall HKCU "$lnk" "/D="
[ ! -e "$(unix_path "$made")" ] || fail "the uninstaller left $made, which the installer made: $(find "$(unix_path "$made")")"
pass "the uninstaller removed $made, made by the installer"

# --- A registered install whose folder is gone (deleted by hand), older or newer: nothing to
# upgrade, nor a version to refuse; this version goes where a first install goes.
for earlier in "old 0.9.0" "newer 99.0.0"; do
    read -r name earlier_version <<<"$earlier"
    what="over a registered $earlier_version whose folder is gone"
    expect_setup 0 "$earlier_version in C:\\Gone" "$harness_work/$name.exe" /S /CurrentUser '/D=C:\Gone\Vantorel'
    rm -rf "$drive_c/Gone"
    expect_setup 0 "$what" "$setup" /S
    dir=$(installed_dir HKCU)
    [ "$dir" = "$(unix_path "$drive_c/users/${USER:-$(id -un)}/AppData/Local/Programs/Vantorel")" ] ||
        fail "$what: installed in $dir"
    [ ! -e "$drive_c/Gone" ] || fail "$what: its folder made again"
    same_files "$dir" "$folder" "$what"
    expect_version HKCU "$version" "$what"
    [ "$(entries)" = 1 ] || fail "$what: $(entries) entries"
    pass "$what: installed afresh in $dir, one entry"
    uninstall HKCU "$lnk" "$what"
done

# --- Through the pages, as a user: Next on the licence and on the mode (just me, chosen
# before), Install, then Finish with "Start Vantorel" ticked.
wine "$setup" >"$harness_work/interactive.log" 2>&1 &
setup_pid=$!
harness_pids+=("$setup_pid")
setup_window() { xdotool search --onlyvisible --name '^Vantorel Setup' 2>/dev/null | head -n1 || true; }
has_setup_window() { [ -n "$(setup_window)" ]; }
vantorel_wait_until "$harness_wait" has_setup_window || fail "the installer's window did not appear"
page=$(setup_window)
# A page's picture: the pages share one window, and their titles do not tell them apart.
picture() { import -window "$page" rgb:- 2>/dev/null | md5sum; }
picture_changed() { [ "$(picture)" != "$1" ]; }
for _ in 1 2 3; do  # each Return once the page it leaves is gone, as a user waits for a page
    before=$(picture)
    activate_window "$page"
    press Return
    vantorel_wait_until "$harness_wait" picture_changed "$before" || fail "Return did not leave a page"
done
installed() { [ -n "$(reg_value "$(uninstall_key HKCU)" DisplayVersion)" ]; }
vantorel_wait_until 60 installed || true  # the check below says what is registered
expect_version HKCU "$version" "through the pages"
# Finish, pressed again each 2 s until the installer ends (the last files may still be going
# in, and Finish comes only after them).
deadline=$((SECONDS + harness_wait))
until ended "$setup_pid" || [ "$SECONDS" -ge "$deadline" ]; do
    activate_window "$page"
    press Return
    vantorel_wait_until 2 ended "$setup_pid" || true
done
ended "$setup_pid" || fail "the installer did not end on Finish"
# A first start may take long on a loaded machine.
vantorel_wait_until "$harness_wait" vantorel_windows_at_least 1 || true
main=$(vantorel_windows | head -n1)
[ -n "$main" ] || fail "the Finish page did not start the program"
activate_window "$main"
press ctrl+q
wait_for_windows_closed 0 "the program started by the Finish page did not end on Ctrl+Q"
pass "through the pages: installed for the current user, the Finish page started the program"
uninstall HKCU "$lnk" "through the pages"
finish
