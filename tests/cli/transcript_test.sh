#!/usr/bin/env bash
# The command's transcript (transcript.sh) against tests/cli/transcript.txt, byte for byte.
# Usage: transcript_test.sh NAME COMMAND...   (NAME for the output's lines)
set -uo pipefail
name=$1
shift
here=$(dirname "$0")
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
bash "$here/transcript.sh" "$@" >"$actual"
if ! cmp -s "$actual" "$here/transcript.txt"; then
    diff -u "$here/transcript.txt" "$actual" | head -n 60
    echo "$name: FAIL: the transcript differs from tests/cli/transcript.txt"
    exit 1
fi
echo "$name: $(grep -c '^\$ ' "$actual") cases, the same bytes as tests/cli/transcript.txt"
