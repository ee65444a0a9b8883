#!/usr/bin/env bash
# Signs a Windows program in place with Authenticode (SHA-256) and an RFC 3161 time stamp,
# so that the signature outlives the certificate:
#   VANTOREL_SIGN_CERT       the certificate, PEM, with its chain after it
#   VANTOREL_SIGN_KEY        its private key, PEM
#   VANTOREL_SIGN_PASS       the key's passphrase, if any
#   VANTOREL_SIGN_TIMESTAMP  the time-stamp authority's URL (RFC 3161)
# Usage: sign.sh FILE
set -euo pipefail
file=$1
for var in VANTOREL_SIGN_CERT VANTOREL_SIGN_KEY VANTOREL_SIGN_TIMESTAMP; do
    if [ -z "${!var:-}" ]; then
        echo "sign.sh: $var is not set: $file cannot be signed" >&2
        exit 1
    fi
done
pass=()
[ -z "${VANTOREL_SIGN_PASS:-}" ] || pass=(-pass "$VANTOREL_SIGN_PASS")
signed=$(mktemp "$file.XXXXXX")
trap 'rm -f "$signed"' EXIT
rm -f "$signed"  # osslsigncode will not write over a file
if ! osslsigncode sign -certs "$VANTOREL_SIGN_CERT" -key "$VANTOREL_SIGN_KEY" "${pass[@]}" \
    -h sha256 -n "Vantorel" -i "https://vantorel.org/" -ts "$VANTOREL_SIGN_TIMESTAMP" \
    -in "$file" -out "$signed" >"$signed.log" 2>&1; then
    cat "$signed.log" >&2
    rm -f "$signed.log"
    echo "sign.sh: signing $file failed" >&2
    exit 1
fi
rm -f "$signed.log"
# Written over, not renamed: the file keeps its mode.
cat "$signed" >"$file"
echo "signed $(basename "$file") (time stamp from $VANTOREL_SIGN_TIMESTAMP)"
