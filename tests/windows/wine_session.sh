# Sourced by the Windows tests after harness.sh: a Wine prefix of the test's own in its work
# folder, on its own virtual X server with a window manager, with no Mono or Gecko prompt and
# no menu entries on the host. The prefix's server is started before anything runs in it
# (after a cold start the first programs can stall) and is ended on exit, with the X server.
require_tools wine wineserver wineboot Xvfb openbox xprop
start_xvfb 1280x1024  # room for the window at 200 %
# Without a window manager Wine waits two seconds for each closed window to be withdrawn.
start_window_manager
unset QT_QPA_PLATFORM  # no QT_ variable reaches a Windows program; WINEQT_ ones do
# A home of its own too: Wine links the prefix's Desktop and Documents to the home's.
export HOME=$harness_work/home WINEPREFIX=$harness_work/prefix WINEARCH=win64 WINEDEBUG=-all
mkdir -p "$HOME/Desktop"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DESKTOP_DIR
# Wine takes the user's locale from the C library's, for the whole prefix: English unless the
# test asks for another (VANTOREL_WINE_LOCALE, such as de_DE.UTF-8).
export LC_ALL=${VANTOREL_WINE_LOCALE:-C.UTF-8}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine_end() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
wine_cleanup() {
    wine_end
    harness_cleanup
}
trap wine_cleanup EXIT
# The prefix made from nothing, its server started first. On a loaded machine a first boot
# has been seen to fail once in about sixty ("could not load kernel32.dll" just after the
# prefix was made): then the prefix is made again from nothing, once, and the first log shown.
boot_prefix() {
    wine_end
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineserver -p
    wineboot --init >"$harness_work/wineboot.log" 2>&1 &&
        wine cmd /c exit >"$harness_work/first.log" 2>&1
}
if ! boot_prefix; then
    echo "$HARNESS_NAME: the prefix's first boot failed, made again:" \
        "$(tail -n 5 "$harness_work/wineboot.log" "$harness_work/first.log" 2>/dev/null)"
    boot_prefix || fail "the prefix did not boot: $(tail -n 5 "$harness_work/wineboot.log" \
        "$harness_work/first.log" 2>/dev/null)"
fi

# Ends every process in the prefix and starts it again with the environment ENV... (words
# such as LC_ALL=de_DE.UTF-8). Each Wine process writes its own locale's regional settings
# to the prefix's registry as it starts, and the services Wine starts on its own take the
# locale of the session's first program: a program run in another locale beside them can
# read their decimal point instead of its own.
wine_session_restart() {
    wine_end
    env "$@" wineserver -p
    env "$@" wine cmd /c exit >/dev/null 2>&1 || fail "a first program does not run under Wine ($*)"
}

# The Windows form of a path on the host (Wine's drive Z: is the root).
windows_path() {
    local path
    path=$(realpath -m "$1")
    printf 'Z:%s' "${path//\//\\}"
}
# The Windows forms of a colon-separated list of host folders, for WINEPATH.
windows_paths() {
    local dir out=() dirs
    IFS=: read -r -a dirs <<<"$1"
    for dir in "${dirs[@]}"; do out+=("$(windows_path "$dir")"); done
    (IFS=';' && printf '%s' "${out[*]}")
}

# Windows' display setting, as a user sets it: dots per inch, 96 at 100 %.
# Wine 10 reads it when its session starts (Wine 8 when each program starts), so the session
# is started again, as Windows asks a user to sign out and in again.
set_display_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
        fail "could not set LogPixels"
    wine_session_restart
}
