#!/usr/bin/env bash
# Signing, with a certificate authority and a time-stamp authority of the test's own
# (openssl, and `openssl ts` answering on the loopback): the packaging's own steps sign the
# program (sign.sh) and the uninstaller and the installer (installer.sh, through makensis'
# finalize commands); osslsigncode verifies each against the test's root, with its RFC 3161
# time stamp. The uninstaller is checked as the installer writes it, under Wine. A changed
# byte breaks a signature; without a time-stamp authority nothing is signed.
# Usage: signing_test.sh FOLDER VERSION SOURCE_DIR
set -euo pipefail
folder=$1 version=$2 source=$3
HARNESS_NAME=windows_signing
source "$(dirname "$0")/../harness.sh"
require_tools openssl osslsigncode python3 makensis
pki=$harness_work/pki
mkdir -p "$pki"
cd "$pki"

# A root, and under it a code-signing certificate and a time-stamping one.
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 2 \
    -subj "/CN=Vantorel test root" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
leaf() {  # NAME EXTENDED_KEY_USAGE
    openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/CN=Vantorel test $1" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=%s\n' "$2" >"$1.ext"
    openssl x509 -req -in "$1.csr" -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
        -extfile "$1.ext" -out "$1.crt" 2>/dev/null
}
leaf signer codeSigning
leaf tsa critical,timeStamping
cat signer.crt ca.crt >signer-chain.pem
cat >tsa.cnf <<CNF
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = $pki/tsa.serial
signer_cert = $pki/tsa.crt
signer_key = $pki/tsa.key
certs = $pki/ca.crt
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ordering = no
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
CNF
echo 01 >tsa.serial
pass "made a root, a code-signing and a time-stamping certificate"

python3 "$source/tests/windows/tsa_server.py" "$pki/tsa.cnf" "$pki" "$pki/port" 20 300 \
    >"$pki/tsa.log" 2>&1 &
harness_pids+=($!)
vantorel_wait_until 10 test -s "$pki/port" ||
    fail "the time-stamp authority did not start: $(cat "$pki/tsa.log")"
export VANTOREL_SIGN_CERT=$pki/signer-chain.pem VANTOREL_SIGN_KEY=$pki/signer.key
export VANTOREL_SIGN_TIMESTAMP="http://127.0.0.1:$(cat "$pki/port")/"
pass "a time-stamp authority answers at $VANTOREL_SIGN_TIMESTAMP"

verify() {  # FILE WHAT: signed by the test's certificate, with a valid time stamp
    osslsigncode verify -CAfile "$pki/ca.crt" -TSA-CAfile "$pki/ca.crt" -in "$1" >"$pki/verify.log" 2>&1 ||
        fail "$2 does not verify: $(tail -n 15 "$pki/verify.log")"
    grep -q "Vantorel test signer" "$pki/verify.log" || fail "$2 is not signed by the test's certificate"
    grep -q "^Timestamp Server Signature verification: ok" "$pki/verify.log" ||
        fail "$2 carries no time stamp: $(cat "$pki/verify.log")"
}

cp -a "$folder" "$harness_work/Vantorel"
bash "$source/windows/sign.sh" "$harness_work/Vantorel/vantorel.exe" >"$pki/sign.log" 2>&1 ||
    fail "sign.sh failed: $(cat "$pki/sign.log")"
verify "$harness_work/Vantorel/vantorel.exe" vantorel.exe
pass "vantorel.exe signed and time-stamped ($(grep -m1 -Eo '(Timestamp time|timestamped): .*' "$pki/verify.log" || true))"
# A signed file keeps its mode, not that of the signing's temporary file (mktemp's 0600).
mode_is() {  # FILE MODE WHAT
    [ "$(stat -c %a "$1")" = "$2" ] || fail "$3 has mode $(stat -c %a "$1") after signing, not $2"
}
mode_is "$harness_work/Vantorel/vantorel.exe" "$(stat -c %a "$folder/vantorel.exe")" vantorel.exe

bash "$source/windows/installer.sh" "$harness_work/Vantorel" "$version" "$harness_work/setup.exe" \
    "$source" -DFAST >"$pki/installer.log" 2>&1 || fail "installer.sh failed: $(cat "$pki/installer.log")"
[ "$(grep -c '^signed ' "$pki/installer.log")" = 2 ] ||
    fail "makensis did not sign both the uninstaller and the installer: $(cat "$pki/installer.log")"
verify "$harness_work/setup.exe" "the installer"
mode_is "$harness_work/setup.exe" "$(printf '%o' $((0666 & ~$(umask))))" "the installer"
pass "the installer signed and time-stamped; both signed files keep their modes"

# The uninstaller as the installer writes it.
source "$(dirname "$0")/wine_session.sh"
wine "$harness_work/setup.exe" /S /CurrentUser >"$pki/setup.log" 2>&1 || fail "the signed installer failed"
uninstaller="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Local/Programs/Vantorel/Uninstall.exe"
[ -f "$uninstaller" ] || fail "the signed installer wrote no uninstaller"
verify "$uninstaller" "the uninstaller"
pass "the uninstaller it writes signed and time-stamped"
verify "${uninstaller%Uninstall.exe}vantorel.exe" "the installed vantorel.exe"
pass "the program it installs keeps its signature"

# A changed byte, and a signature that no certificate we trust made.
cp "$harness_work/Vantorel/vantorel.exe" "$pki/changed.exe"
printf 'X' | dd of="$pki/changed.exe" bs=1 seek=4096 conv=notrunc status=none
if osslsigncode verify -CAfile "$pki/ca.crt" -TSA-CAfile "$pki/ca.crt" -in "$pki/changed.exe" >/dev/null 2>&1; then
    fail "a changed program still verifies"
fi
openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.crt -days 2 -subj "/CN=other" 2>/dev/null
if osslsigncode verify -CAfile "$pki/other.crt" -TSA-CAfile "$pki/ca.crt" -in "$harness_work/setup.exe" >/dev/null 2>&1; then
    fail "the installer verifies against a root that did not sign it"
fi
pass "a changed byte, or another root, fails the verification"

cp "$folder/vantorel.exe" "$pki/unstamped.exe"
if VANTOREL_SIGN_TIMESTAMP="" bash "$source/windows/sign.sh" "$pki/unstamped.exe" >"$pki/no-tsa.log" 2>&1; then
    fail "sign.sh signed without a time-stamp authority"
fi
grep -q VANTOREL_SIGN_TIMESTAMP "$pki/no-tsa.log" || fail "sign.sh does not say what is missing: $(cat "$pki/no-tsa.log")"
cmp -s "$folder/vantorel.exe" "$pki/unstamped.exe" || fail "sign.sh changed the program it refused to sign"
pass "without a time-stamp authority sign.sh refuses and says why"
finish
