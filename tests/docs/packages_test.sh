#!/usr/bin/env bash
# The package lists in docs/ against the arrays of scripts/deps.sh, so that neither drifts from
# the other: each list between `<!-- packages: ARRAY -->` and `<!-- end packages -->` names in
# the first cell of its table rows exactly ARRAY's packages, less those of the arrays the
# marker names after "beyond" (listed where those have their own list); every array
# VANTOREL_*_PACKAGES has one list. Then the check is shown to catch a spoiled copy.
#   packages_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# DEPS_FILE: "ARRAY PACKAGE" lines, one for each package of each VANTOREL_*_PACKAGES array,
# whatever arrays the file declares; an empty array gives "ARRAY" alone.
arrays_of() {
    bash -c '
        deps=$1
        set --
        source "$deps" >/dev/null || exit 1
        for name in $(compgen -A arrayvar VANTOREL_); do
            [[ $name == VANTOREL_*_PACKAGES ]] || continue
            declare -n list=$name
            [ ${#list[@]} -gt 0 ] || echo "$name"
            for package in "${list[@]}"; do echo "$name $package"; done
        done' _ "$1"
}

# DOCS_DIR: "FILE:LINE ARRAY = BEYOND..." for each list's marker and "FILE:LINE ARRAY PACKAGE"
# for each package it names; a list left open is named with "FILE:LINE ARRAY ?".
lists_of() {
    awk '
        FNR == 1 && open != "" { print open " ?"; open = "" }
        /<!-- packages: / {
            text = $0
            sub(/.*<!-- packages: */, "", text)
            sub(/ *-->.*/, "", text)
            gsub(/,/, " ", text)
            n = split(text, word, " ")
            array = word[1]
            beyond = ""
            for (i = 2; i <= n; ++i) if (word[i] != "beyond" && word[i] != "and") beyond = beyond " " word[i]
            open = FILENAME ":" FNR " " array
            print open " =" beyond
            next
        }
        /<!-- end packages -->/ { open = ""; next }
        open != "" && /^\|/ {
            cell = $0
            sub(/^\| */, "", cell)
            sub(/\|.*/, "", cell)
            while (match(cell, /`[^`]+`/)) {
                print FILENAME ":" FNR " " array " " substr(cell, RSTART + 1, RLENGTH - 2)
                cell = substr(cell, RSTART + RLENGTH)
            }
        }
        END { if (open != "") print open " ?" }' "$1"/*.md
}

# DOCS_DIR DEPS_FILE: prints each difference; fails when there is one.
check() {
    local arrays lists
    arrays=$(arrays_of "$2") || {
        echo "cannot read the arrays of $2"
        return 1
    }
    lists=$(lists_of "$1")
    VANTOREL_ARRAYS=$arrays VANTOREL_LISTS=$lists awk -v deps="$2" '
        BEGIN {
            bad = 0
            n = split(ENVIRON["VANTOREL_ARRAYS"], line, "\n")
            for (i = 1; i <= n; ++i) {
                split(line[i], f, " ")
                declared[f[1]] = 1
                if (f[2] != "") has[f[1], f[2]] = 1
            }
            n = split(ENVIRON["VANTOREL_LISTS"], line, "\n")
            for (i = 1; i <= n; ++i) {
                m = split(line[i], f, " ")
                where = f[1]; array = f[2]
                if (f[3] == "?") { print where ": the list of " array " has no <!-- end packages -->"; bad = 1; continue }
                if (f[3] == "=") {
                    if (!(array in declared)) { print where ": a list of " array ", which " deps " does not declare"; bad = 1 }
                    if (array in place) { print where ": " array " is listed again (first at " place[array] ")"; bad = 1 }
                    place[array] = where
                    for (j = 4; j <= m; ++j) {
                        if (!(f[j] in declared)) { print where ": " array " beyond " f[j] ", which " deps " does not declare"; bad = 1 }
                        beyond[array, f[j]] = 1
                    }
                    continue
                }
                listed[array, f[3]] = where
            }
            for (key in listed) {
                split(key, k, SUBSEP)
                if (!((k[1], k[2]) in has)) { print listed[key] ": " k[2] " is not in " k[1] " of " deps; bad = 1 }
                for (other in declared)
                    if (((k[1], other) in beyond) && ((other, k[2]) in has)) {
                        print listed[key] ": " k[2] " comes with " other ", which has its own list"; bad = 1
                    }
            }
            for (key in has) {
                split(key, k, SUBSEP)
                if (!(k[1] in place)) continue
                skip = 0
                for (other in declared)
                    if (((k[1], other) in beyond) && ((other, k[2]) in has)) skip = 1
                if (!skip && !(key in listed)) { print place[k[1]] ": the list of " k[1] " misses " k[2]; bad = 1 }
            }
            for (key in beyond) {
                split(key, k, SUBSEP)
                for (pair in has) {
                    split(pair, p, SUBSEP)
                    if (p[1] == k[2] && !((k[1], p[2]) in has)) {
                        print place[k[1]] ": " k[1] " is said to hold " k[2] ", but lacks its " p[2]; bad = 1
                    }
                }
            }
            for (array in declared)
                if (!(array in place)) { print "docs/: no list of " array " (<!-- packages: " array " -->)"; bad = 1 }
            exit bad
        }'
}

echo "The lists in docs/ against scripts/deps.sh:"
if ! check "$source_dir/docs" "$source_dir/scripts/deps.sh" | sort -t: -k1,1 -k2,2n; then
    exit 1
fi
echo "  each list names its array's packages"

# Each spoiled copy must fail, naming the package or the array. The copy keeps scripts/ whole,
# as deps.sh may source its neighbours.
failures=0
spoiled() {  # WHAT EXPECTED_WORDS: runs check on the copy in $work
    local output
    if output=$(check "$work/docs" "$work/scripts/deps.sh"); then
        echo "FAIL: $1 passed the check"
        failures=$((failures + 1))
    elif ! grep -q -- "$2" <<<"$output"; then
        printf 'FAIL: %s: the check did not name %s:\n%s\n' "$1" "$2" "$output"
        failures=$((failures + 1))
    else
        echo "  caught: $1: $(grep -m1 -- "$2" <<<"$output")"
    fi
}
copy() {
    rm -rf "$work/docs"
    mkdir -p "$work/docs"
    cp "$source_dir"/docs/*.md "$work/docs/"
    rm -rf "$work/scripts"
    cp -r "$source_dir/scripts" "$work/scripts"
}
first_row=$(lists_of "$source_dir/docs" | awk '$3 != "=" { print; exit }')
if [ -z "$first_row" ]; then
    echo "FAIL: docs/ has no package list"
    exit 1
fi
read -r where array package <<<"$first_row"
file=${where%:*} line=${where##*:}

copy
sed -i "${line}d" "$work/docs/$(basename "$file")"
spoiled "$array's list without its row of $package" "misses $package"

copy
printf '%s+=(vantorel-fixture-package)\n' "$array" >>"$work/scripts/deps.sh"
spoiled "$array with one package more" "misses vantorel-fixture-package"

copy
printf 'VANTOREL_FIXTURE_PACKAGES=(vantorel-fixture-package)\n' >>"$work/scripts/deps.sh"
spoiled "an array with no list" "no list of VANTOREL_FIXTURE_PACKAGES"

copy
sed -i "${line}s/\`$package\`/\`$package\`, \`vantorel-fixture-package\`/" \
    "$work/docs/$(basename "$file")"
spoiled "a list naming a package its array lacks" "vantorel-fixture-package is not in $array"

[ "$failures" -eq 0 ] || exit 1
