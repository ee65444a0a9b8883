#!/usr/bin/env bash
# Runs the command on a fixed table of cases and prints what each wrote, byte for byte: its
# arguments, its standard output and error and its exit status. The same transcript on every
# platform (tests/cli/transcript.txt): the Linux build's test and the Windows zip's under
# Wine hold their runs against it. After a change of the command's output, write it anew with
#   LC_ALL=C.UTF-8 tests/cli/transcript.sh build-dev/cli/vantorel-cli >tests/cli/transcript.txt
# Usage: transcript.sh COMMAND...   (COMMAND: the program, with wine before it for Windows)
set -uo pipefail
unset LANGUAGE LC_MESSAGES LANG
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case_() {  # STDIN ARG...: one case, STDIN fed to it ("" for none)
    local input=$1 status
    shift
    printf '$ vantorel-cli'
    [ $# -eq 0 ] || printf ' %q' "$@"
    printf '\n'
    printf '%s' "$input" | "${command[@]}" "$@" >"$work/out" 2>"$work/err"
    status=$?
    cat "$work/out"
    sed 's/^/! /' "$work/err"
    printf '= %d\n' "$status"
}

command=("$@")
case_ ""
case_ "" 1.98911E+30 5.9736E+24 149597870691
case_ "" --m1 5.9722E+24 --m2=7.342E+22 --sma 384400000 --format json
case_ "" 1.98911E+30 1.8982E+27 778547200000 --format csv
case_ "" 1.303E+22 1.586E+21 19596000 --format tsv
case_ "" 2E+30 1E+30 1E+11 --digits 17
case_ "" 1E+30 1E-30 1 --digits 17 --format json
case_ "" 1E+300 1E+300 1E+100
case_ "" 1E-300 1E-300 1E-100 --digits 3
case_ "" 0 1 1
case_ "" 1 1 -1
case_ "" 1E+308 1E+308 1E-300
case_ "" 1.303E+22 1.586E+21 0
case_ "" --lenient 1E400 1 1
case_ "" --lenient "1,5" "2.5d3" "&HFF"
case_ "" "1,5" 1 1
case_ "" 1 "12 m" 1
case_ "" --digits 18
case_ "" 1 2
case_ "" --frobnicate
case_ "" --model exact
case_ "" --model exact --point L2 5.9722E+24 7.342E+22 384400000 --digits 17
case_ "" --model exact --point l3 1.303E+22 1.586E+21 19596000 --format csv
case_ "" --model exact 2E+30 1E+30 1E+11 --format json --digits 17
case_ "" --model exact 1 1E+30 1E+11 --format tsv
case_ "" --model exact 0 1 1
case_ "" --model exact --point L2 1E+308 1E+308 5E-324
case_ "" --point L2
case_ "" --model exact --point L4
input=$'m1,m2,sma\r\n1.98911E+30,5.9736E+24,149597870691\r\nabc,1,1\r\n"0",1,1\r\n1.303E+22,1.586E+21,0\r\n'
case_ "$input" --batch -
case_ "$input" --batch - --format json --digits 17
case_ $'sma\tm2\tm1\n1\t1\t1\n1E+11\t1E+24\t1E+30\n' --batch - --lenient
case_ "$input" --batch - --model exact --point L3
case_ "$input" --batch - --model exact --format json
