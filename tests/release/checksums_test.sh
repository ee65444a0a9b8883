#!/usr/bin/env bash
# The release's SHA256SUMS: every file of the release is in it, each artifact with its SPDX
# document, and every sum holds.
# Usage: checksums_test.sh RELEASE_DIR
set -euo pipefail
cd "$1"
[ -s SHA256SUMS ] || { echo "FAIL: no SHA256SUMS"; exit 1; }
listed=$(sed 's/^[0-9a-f]\{64\}  //' SHA256SUMS | LC_ALL=C sort)
present=$(find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort)
if [ "$listed" != "$present" ]; then
    echo "FAIL: SHA256SUMS does not list exactly the release's files:"
    diff <(echo "$listed") <(echo "$present") || true
    exit 1
fi
# Each kind of artifact, and its SPDX document beside it.
for kind in 'vantorel_[^/]*_amd64\.deb' 'vantorel-dev_[^/]*_amd64\.deb' '[^/]*-win64\.zip' \
    '[^/]*-win64-setup\.exe' '[^/]*-web\.tar\.gz' '[^/]*[0-9]\.html' \
    '[^/]*[0-9]\.tgz'; do
    grep -qE "  $kind\$" SHA256SUMS || { echo "FAIL: no artifact matching $kind"; exit 1; }
    grep -qE "  $kind\.spdx\.json\$" SHA256SUMS ||
        { echo "FAIL: no SPDX document of the artifact matching $kind"; exit 1; }
done
sha256sum -c --strict --quiet SHA256SUMS
echo "ok: $(wc -l <SHA256SUMS) files, every sum holds"
