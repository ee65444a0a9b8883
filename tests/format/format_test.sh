#!/usr/bin/env bash
# Every C++ file that git tracks against .clang-format, as clang-format would leave it.
# Skips (77) without clang-format, without git, or outside a git checkout (a source tarball).
#   format_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

for tool in clang-format git; do
    command -v "$tool" >/dev/null || { echo "format_test: skipped, $tool is not installed"; exit 77; }
done
# The checkout may belong to another user than the one who tests it (root in a container).
git=(git -c "safe.directory=$source_dir" -C "$source_dir")
if ! "${git[@]}" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "format_test: skipped, $source_dir is not a git checkout"
    exit 77
fi
"${git[@]}" ls-files -z '*.cpp' '*.h' | (cd "$source_dir" && xargs -0 clang-format --dry-run --Werror)
echo "format_test: every C++ file follows .clang-format ($(clang-format --version))"
