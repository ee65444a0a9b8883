# Sourced by scripts/windows and scripts/web: a folder of the cache (scripts/lib.sh) made whole
# once for its key, whatever number of builds of that key run at once.
#   cache_fill FOLDER RESULT BUILD...   FOLDER made by BUILD... WORK, unless it is there
#   cache_abandon                       for the script's EXIT trap: the partial folder goes
# A build takes FOLDER.lock (flock) first, so that a second build of the same key waits for
# the first and then takes its folder instead of building it again; and it builds in a
# folder of its own beside FOLDER (FOLDER.partial.XXXXXX), renamed to FOLDER only when whole,
# so that a build cut short is never taken for one that finished.

cache_partial=

# BUILD... WORK builds into the empty folder WORK; WORK/RESULT (WORK itself where RESULT is
# empty) then becomes FOLDER, and the rest of WORK goes. BUILD runs in a subshell with -e;
# call cache_fill as a command of its own, not in a condition, where bash ignores -e.
cache_fill() {  # FOLDER RESULT BUILD...
    local folder=$1 result=$2 lock status=0
    shift 2
    mkdir -p "$(dirname "$folder")"
    exec {lock}>"$folder.lock"
    if ! flock -n "$lock"; then
        echo "cache: another build of $(basename "$folder") is under way; waiting for it"
        flock "$lock"
    fi
    if [ -d "$folder" ]; then
        echo "cache: $(basename "$folder") was built meanwhile by another run; using it"
        exec {lock}>&-
        return 0
    fi
    cache_partial=$(mktemp -d "$folder.partial.XXXXXX")
    local errexit=
    [[ $- != *e* ]] || errexit=1
    set +e
    (
        set -e
        "$@" "$cache_partial"
    )
    status=$?
    [ -z "$errexit" ] || set -e
    if [ "$status" -eq 0 ]; then
        # Only a run that takes no lock (an older script) can have made FOLDER meanwhile.
        if ! mv -T "$cache_partial${result:+/$result}" "$folder" 2>/dev/null; then
            if [ -d "$folder" ]; then
                echo "cache: $(basename "$folder") was made meanwhile by another run; using it"
            else
                echo "cache: $cache_partial could not become $folder" >&2
                status=1
            fi
        fi
    fi
    cache_abandon
    exec {lock}>&-
    return "$status"
}

cache_abandon() {
    [ -z "$cache_partial" ] || rm -rf "$cache_partial"
    cache_partial=
}
