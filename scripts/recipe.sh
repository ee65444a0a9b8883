# Sourced by scripts/windows and scripts/web: reads the libraries' recipes (scripts/recipes/,
# one file per library and target) and builds a library from one. The format:
#   # a comment          a line whose first character (after blanks) is '#'; blank lines too
#   name: value          a field of one line (the last one counts)
#   name:                a list: each following line is one item, until the next field
#   include: RECIPE      that recipe's lines, here (shared options, a shared environment)
#   define:              items NAME=VALUE: @NAME@ in later lines stands for VALUE
#   source: NAME         the Debian source package (package: NAME for a binary one)
#   version: RULE        "locked": the version scripts/recipes/lock pins for the source (or
#                        package), so that one commit builds from one set of versions;
#                        "same as RECIPE": that recipe's; a version: that version; or a rule
#                        that finds one at hand, as update: does
#   update: RULE         how scripts/lock finds the version at hand, to pin it: "installed
#                        BINARY": the source version of BINARY as installed here; any other
#                        rule (Debian 13's newest, this release's) is the calling script's
#                        recipe_resolve RULE KIND NAME, and the versions it can fetch its
#                        recipe_offers RULE KIND NAME (one a line)
#   build: KIND          configure, cmake or units (see recipe_build); none: only an input
#   directory: DIR       the build folder under the source (configure: else in the tree)
#   unset: VAR...        variables the configure step runs without
#   make: ARGUMENTS      make's own for the configure kind (as in -C src)
#   env:                 items NAME=VALUE exported for the build
#   copy: FROM TO        files put into the source tree before the build (FROM may be a glob)
#   options:             the configure, cmake or compiler arguments, one per line as it stands
#   compiler: WORDS      units: the compiler's command; units: source files; archive: FILE
#   files:               the parts of the source tarball the build reads (recipe_unpack)
# @source@ is the source folder; the calling script gives the other placeholders' values, and a
# name that nothing gives stops the build.
# Everything here that reaches the libraries' bytes is part of their cache keys (recipe_hash).
recipe_folder=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/recipes
recipe_driver=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/recipe.sh

recipe_lines() {  # RECIPE: its lines, includes in place, without comments and blank lines
    local line
    [ -f "$recipe_folder/$1" ] || {
        echo "recipe: no recipe $1 in $recipe_folder" >&2
        return 1
    }
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line%"${line##*[![:space:]]}"}
        [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
        if [[ $line =~ ^include:\ *(.+)$ ]]; then
            recipe_lines "${BASH_REMATCH[1]}" || return 1
        else
            printf '%s\n' "$line"
        fi
    done <"$recipe_folder/$1"
}

recipe_field() {  # RECIPE NAME: the value of the one-line field NAME, empty where there is none
    local lines
    lines=$(recipe_lines "$1") || return 1
    printf '%s\n' "$lines" | sed -n "s/^$2: *//p" | tail -n1
}

recipe_list() {  # RECIPE NAME: the items of the list NAME, one a line, from every part in order
    local lines
    lines=$(recipe_lines "$1") || return 1
    printf '%s\n' "$lines" | awk -v name="$2:" '/^[a-z][a-z-]*:( |$)/ { on = ($0 == name); next } on'
}

# The placeholders' values, in recipe_vars (set up by recipe_build and recipe_with).
recipe_expand() {  # TEXT: TEXT with each @NAME@ replaced
    local text=$1 out='' name
    while [[ $text =~ @([a-z][a-z0-9_]*)@ ]]; do
        name=${BASH_REMATCH[1]}
        if [ -z "${recipe_vars[$name]+set}" ]; then
            echo "recipe: nothing gives @$name@ (in: $1)" >&2
            return 1
        fi
        out+=${text%%"@$name@"*}${recipe_vars[$name]}
        text=${text#*"@$name@"}
    done
    printf '%s\n' "$out$text"
}

# Into the array named OUT: the items of RECIPE's list NAME, placeholders replaced.
recipe_items() {  # OUT RECIPE NAME
    local -n items=$1
    local text line
    items=()
    text=$(recipe_list "$2" "$3") || return 1
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        items+=("$(recipe_expand "$line")") || return 1
    done <<<"$text"
}

# recipe_vars from the pairs NAME=VALUE given and RECIPE's defines, each of which may use the
# pairs and the defines before it.
recipe_with() {  # RECIPE NAME=VALUE...
    local recipe=$1 pair defines
    shift
    for pair; do recipe_vars[${pair%%=*}]=${pair#*=}; done
    defines=$(recipe_list "$recipe" define) || return 1
    while IFS= read -r pair; do
        [ -n "$pair" ] || continue
        pair=$(recipe_expand "$pair") || return 1
        recipe_vars[${pair%%=*}]=${pair#*=}
    done <<<"$defines"
}

recipe_version() {  # RECIPE: the version of its source (or binary) package that it builds
    local rule name kind=source version
    rule=$(recipe_field "$1" version) && name=$(recipe_field "$1" source) || return 1
    if [ -z "$name" ]; then
        name=$(recipe_field "$1" package)
        kind=package
    fi
    case $rule in
        '') version= ;;
        locked) version=$(recipe_locked "$1" "$kind" "$name") || return 1 ;;
        'same as '*) version=$(recipe_version "${rule#same as }") ;;
        [0-9]*) version=$rule ;;
        *) version=$(recipe_at_hand "$rule" "$kind" "$name") ;;
    esac
    if [ -z "$version" ]; then
        echo "recipe $1: no version of $name (version: $rule)" >&2
        return 1
    fi
    printf '%s\n' "$version"
}

recipe_at_hand() {  # RULE KIND NAME: the version RULE finds here and now
    case $1 in
        'installed '*) dpkg-query -W -f='${source:Version}' "${1#installed }" 2>/dev/null ;;
        *) recipe_resolve "$@" ;;
    esac
}

recipe_offered() {  # RULE KIND NAME: the versions a build can fetch, one a line
    case $1 in
        'installed '*) recipe_at_hand "$@" && echo ;;  # only what is installed
        *) recipe_offers "$@" ;;
    esac
}

# The lock's version of NAME where a build can fetch it. Where it cannot (the archive keeps
# only its newest, and a point release moves on), that is said, and the build takes what is
# at hand, or stops with VANTOREL_LOCKED=1 (a release for publication). scripts/lock, which
# records into VANTOREL_LOCK_RECORD, is given what is at hand, to pin it.
recipe_locked() {  # RECIPE KIND NAME
    local update locked offered at_hand
    update=$(recipe_field "$1" update) || return 1
    if [ -n "${VANTOREL_LOCK_RECORD:-}" ]; then
        recipe_at_hand "$update" "$2" "$3"
        return
    fi
    locked=$(awk -v name="$3" '!/^#/ && $1 == name { print $2 }' "${recipe_lock:-$recipe_folder/lock}")
    # Where nothing says what can be fetched (the relink kit), the lock's word is taken.
    if [ -n "$locked" ] && ! declare -F recipe_offers >/dev/null; then
        printf '%s\n' "$locked"
        return
    fi
    offered=$(recipe_offered "$update" "$2" "$3")
    if [ -n "$locked" ] && grep -qxF -- "$locked" <<<"$offered"; then
        printf '%s\n' "$locked"
        return
    fi
    at_hand=$(recipe_at_hand "$update" "$2" "$3")
    offered=$(grep . <<<"$offered" | paste -sd' ')
    echo "recipe $1: $3 is locked at ${locked:-no version}, which apt cannot fetch; at hand" \
        "($update): ${offered:-nothing} (scripts/recipes/lock; scripts/lock update pins it)" >&2
    if [ "${VANTOREL_LOCKED:-}" = 1 ]; then
        echo "recipe $1: VANTOREL_LOCKED=1: only the locked versions are built" >&2
        return 1
    fi
    [ -n "$at_hand" ] || return 1
    echo "recipe $1: WARNING: building $3 $at_hand, what is at hand, in its place" >&2
    printf '%s\n' "$at_hand"
}

# The part of a cache key that the recipes make: a hash of what they say (their lines with
# the includes, without comments, so that a comment changes no key), of this file, which
# turns them into commands, and of the FILES given after --, each by its content.
recipe_hash() {  # RECIPE... [-- FILE...]
    {
        while [ $# -gt 0 ] && [ "$1" != -- ]; do
            echo "recipe $1"
            recipe_lines "$1" || return 1
            shift
        done
        [ $# -eq 0 ] || shift
        cat "$recipe_driver" "$@" || return 1
    } | sha256sum | cut -c1-12
}

# Only the parts of TARBALL (xz) under its folder TOP that the RECIPEs' files: lists name.
recipe_unpack() {  # TARBALL TOP DIR RECIPE...
    local tarball=$1 top=$2 dir=$3 recipe files=() members=() file
    shift 3
    for recipe; do
        recipe_items files "$recipe" files || return 1
        for file in "${files[@]}"; do members+=("$top/$file"); done
    done
    tar -xJf "$tarball" -C "$dir" --wildcards "${members[@]}"
}

# Builds from SOURCE the library that RECIPE describes, by its kind:
#   configure  [mkdir DIR; cd DIR; ../]configure OPTIONS; make MAKE -jJOBS; make MAKE install
#   cmake      cmake -S SOURCE -B SOURCE/DIR OPTIONS; cmake --build; cmake --install
#   units      COMPILER OPTIONS -c SOURCE/UNIT for each unit (at once); then the objects,
#              in the units' order, added to ARCHIVE (llvm-ar rcs)
# in a subshell with the recipe's env exported. Jobs: $vantorel_jobs (scripts/lib.sh).
recipe_build() {  # RECIPE SOURCE [NAME=VALUE...]: the placeholders' values
    local recipe=$1 source=$2
    shift 2
    local -A recipe_vars=([source]=$source)
    recipe_with "$recipe" "$@" || return 1
    local kind dir make unset copy env=() options=() run=(env) var
    kind=$(recipe_field "$recipe" build) && dir=$(recipe_field "$recipe" directory) &&
        dir=$(recipe_expand "$dir") && make=$(recipe_field "$recipe" make) &&
        unset=$(recipe_field "$recipe" unset) && copy=$(recipe_field "$recipe" copy) &&
        copy=$(recipe_expand "$copy") && recipe_items env "$recipe" env &&
        recipe_items options "$recipe" options || return 1
    for var in $unset; do run+=(-u "$var"); done
    if [ -n "$copy" ]; then
        # shellcheck disable=SC2086 # FROM is a glob
        cp ${copy% *} "$source/${copy##* }" || return 1
    fi
    (
        for var in "${env[@]}"; do export "${var?}"; done
        case $kind in
            configure) recipe_configure ;;
            cmake) recipe_cmake ;;
            units) recipe_units ;;
            *)
                echo "recipe $recipe: no build of kind '$kind'" >&2
                exit 1
                ;;
        esac
    )
}

recipe_configure() {  # recipe_build's: an autotools build
    local build=$source configure=./configure
    if [ -n "$dir" ]; then
        build=$source/$dir configure=../configure
        mkdir -p "$build" || return 1
    fi
    # shellcheck disable=SC2086 # make's arguments are words
    (cd "$build" && "${run[@]}" $configure "${options[@]}" &&
        make $make -j"$vantorel_jobs" && make $make install)
}

recipe_cmake() {  # recipe_build's: a CMake build
    "${run[@]}" cmake -S "$source" -B "$source/$dir" "${options[@]}" &&
        cmake --build "$source/$dir" -j"$vantorel_jobs" && cmake --install "$source/$dir"
}

recipe_units() {  # recipe_build's: source files compiled and archived, with no build system
    local compiler archive units=() unit objects=() pids=() pid status=0
    compiler=$(recipe_expand "$(recipe_field "$recipe" compiler)") &&
        archive=$(recipe_expand "$(recipe_field "$recipe" archive)") &&
        recipe_items units "$recipe" units || return 1
    local folder=$source/objects-${recipe##*/}
    mkdir -p "$folder" || return 1
    for unit in "${units[@]}"; do
        unit=${unit##*/}
        objects+=("$folder/${unit%.*}.o")
    done
    local i
    for i in "${!units[@]}"; do
        # shellcheck disable=SC2086 # the compiler's command is words
        $compiler "${options[@]}" -c "$source/${units[i]}" -o "${objects[i]}" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
    [ "$status" -eq 0 ] && llvm-ar rcs "$archive" "${objects[@]}"
}
