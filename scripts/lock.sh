# Sourced by scripts/web, scripts/windows and scripts/lock: the versions every artifact is
# built from, pinned in scripts/recipes/lock (one "NAME VERSION" a line), against the versions
# a build finds. A build takes the versions at hand (Debian's archive keeps no old ones) and
# says plainly where they are not the locked ones; with VANTOREL_LOCKED=1 (a release for
# publication) such a build stops instead.
#   lock_begin FILE          what this build uses is recorded into FILE (or
#                            $VANTOREL_LOCK_RECORD, for scripts/lock update), afresh
#   lock_note NAME FOUND     NAME's version as this build uses it, recorded and checked
#   lock_note_recipe RECIPE VERSION   the same for the package RECIPE names (scripts/recipe.sh)
#   lock_note_installed PKG...  the same for installed packages (the toolchains)
lock_file=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/recipes/lock
lock_record=

lock_version() {  # NAME: the locked version, empty where the lock has none
    awk -v name="$1" '$1 == name { print $2 }' "$lock_file"
}

lock_begin() {  # FILE
    lock_record=${VANTOREL_LOCK_RECORD:-$1}
    mkdir -p "$(dirname "$lock_record")"
    [ -n "${VANTOREL_LOCK_RECORD:-}" ] || : >"$lock_record"
}

lock_note() {  # NAME FOUND
    local locked
    locked=$(lock_version "$1")
    [ -z "$lock_record" ] || printf '%s %s\n' "$1" "$2" >>"$lock_record"
    [ "$locked" != "$2" ] || return 0
    local was="is locked at $locked"
    [ -n "$locked" ] || was="is not in the lock"
    echo "lock: $1 $was, but this build has $2 (scripts/recipes/lock; scripts/lock update" \
        "pins what is at hand)" >&2
    if [ "${VANTOREL_LOCKED:-}" = 1 ]; then
        echo "lock: VANTOREL_LOCKED=1: only the locked versions are built" >&2
        return 1
    fi
}

lock_note_installed() {  # PKG...
    local pkg version
    for pkg; do
        version=$(dpkg-query -W -f='${Version}' "$pkg" 2>/dev/null) || version=none
        lock_note "$pkg" "$version" || return 1
    done
}

lock_note_recipe() {  # RECIPE VERSION
    local name
    name=$(recipe_field "$1" source) || return 1
    [ -n "$name" ] || name=$(recipe_field "$1" package)
    lock_note "$name" "$2"
}
