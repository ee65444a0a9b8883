# Sourced by every script under scripts/ and windows/ and by the shell tests: what they share,
# each written here once.
#   vantorel_cache           the cache folder (exported as VANTOREL_CACHE for child scripts)
#   vantorel_werror          ON or OFF: compiler warnings as errors (exported as VANTOREL_WERROR)
#   vantorel_args            the script's arguments without a leading --werror
#   vantorel_jobs            build jobs: the processors, at most 8 (more only costs memory)
#   vantorel_say / _stage    a line of the script's own; a stage's header with its start time
#   vantorel_quiet LOG CMD   CMD with its output in LOG, shown only when CMD fails
#   vantorel_wait_until S CMD  CMD polled until it succeeds, for at most S seconds of wall time
#   vantorel_tree DIR PATH   what DIR/PATH holds, to the byte (names, modes, links, SHA256)
# Usage: source "$(dirname "$0")/lib.sh" "$@"; set -- "${vantorel_args[@]}"

# ${VANTOREL_CACHE}, else the XDG cache's vantorel folder: libraries, apt states, roots.
vantorel_cache=${VANTOREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantorel}
export VANTOREL_CACHE=$vantorel_cache

# --werror as the first argument, or VANTOREL_WERROR=ON from a parent script (scripts/test).
vantorel_werror=${VANTOREL_WERROR:-OFF}
vantorel_args=("$@")
if [ "${1:-}" = --werror ]; then
    vantorel_werror=ON
    vantorel_args=("${@:2}")
fi
export VANTOREL_WERROR=$vantorel_werror

vantorel_jobs=$(nproc)
[ "$vantorel_jobs" -le 8 ] || vantorel_jobs=8

vantorel_script=$(basename "$0")
vantorel_say() { echo "$vantorel_script: $*"; }
vantorel_at() { printf '(at %d min %02d s)' $((SECONDS / 60)) $((SECONDS % 60)); }
vantorel_stage() { echo "== $* $(vantorel_at)"; }  # a log then shows what each stage cost

vantorel_quiet() {  # LOG COMMAND...: quiet when it succeeds; the whole log when it does not
    local log=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        cat "$log"
        return 1
    fi
}

# What a folder holds, to the byte: for showing that a step left it as it was (/etc/apt).
vantorel_tree() {  # DIR PATH: the names, kinds, modes, links and SHA256 of the files under PATH
    (cd "$1" && find "$2" -printf '%p %y %m %l\n' | LC_ALL=C sort &&
        find "$2" -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum)
}

# A deadline rather than a count of tries: on a loaded machine each try itself may take long.
vantorel_wait_until() {  # SECONDS COMMAND...: false when the time is up
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
