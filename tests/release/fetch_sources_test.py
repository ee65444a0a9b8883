"""The release's source download step (release/fetch_sources.py) against a stand-in apt-get
and a cache in a temporary folder: what the cache holds whole is linked without asking apt,
a spoilt or absent file is fetched again, and a file that the archive does not serve is
named in MISSING.txt while the rest of its package is still offered."""

import hashlib
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "release"))
import fetch_sources  # noqa: E402

# What the stand-in archive serves: package -> {file: content}. gone.debian.tar.xz is in
# its .dsc but not in the archive (a mirror that lacks it).
ARCHIVE = {
    "whole": {"whole_1.0.dsc": b"whole dsc\n", "whole_1.0.orig.tar.xz": b"whole tarball\n"},
    "spoilt": {"spoilt_2.0.dsc": b"spoilt dsc\n", "spoilt_2.0.orig.tar.xz": b"spoilt tarball\n"},
    "gone": {"gone_3.0.dsc": b"gone dsc\n", "gone_3.0.orig.tar.xz": b"gone tarball\n"},
}
LISTED = dict(ARCHIVE, gone=dict(ARCHIVE["gone"], **{"gone_3.0.debian.tar.xz": b"debian\n"}))

APT_GET = """#!/bin/sh
# apt-get [-o OPTION ...] source --download-only -qq NAME=VERSION, from $ARCHIVE/NAME.
echo "$*" >>"$ARCHIVE/calls"
for last; do :; done
name=${last%%=*}
echo "W: Download is performed unsandboxed as root as file '$name' couldn't be accessed"
cp "$ARCHIVE/$name"/* .
[ "$name" != gone ] || { echo "E: Failed to fetch gone_3.0.debian.tar.xz  404" >&2; exit 100; }
"""

failures = 0
checks = 0


def check(ok, message):
    global failures, checks
    checks += 1
    if not ok:
        failures += 1
        print(f"fetch_sources: FAIL: {message}")


with tempfile.TemporaryDirectory() as tmp:
    archive, cache, source, bin_dir = (os.path.join(tmp, d) for d in
                                      ("archive", "cache", "source", "bin"))
    for d in (cache, source, bin_dir):
        os.makedirs(d)
    for name, files in ARCHIVE.items():
        os.makedirs(os.path.join(archive, name))
        for file, content in files.items():
            with open(os.path.join(archive, name, file), "wb") as f:
                f.write(content)
    with open(os.path.join(bin_dir, "apt-get"), "w", encoding="utf-8") as f:
        f.write(APT_GET)
    os.chmod(os.path.join(bin_dir, "apt-get"), 0o755)
    # The cache: whole holds both its files, spoilt a tarball that differs and no .dsc.
    for file, content in ARCHIVE["whole"].items():
        with open(os.path.join(cache, file), "wb") as f:
            f.write(content)
    with open(os.path.join(cache, "spoilt_2.0.orig.tar.xz"), "wb") as f:
        f.write(b"cut sho")

    packages = [(name, version, None, [{"name": file, "sha256": hashlib.sha256(c).hexdigest()}
                                       for file, c in LISTED[name].items()])
                for name, version in (("whole", "1.0"), ("spoilt", "2.0"), ("gone", "3.0"))]
    os.environ["ARCHIVE"] = archive
    # The stand-in in place of the project's apt state, as components.apt_command gives it.
    fetch_sources.components.apt_command = lambda apt: [os.path.join(bin_dir, "apt-get")]
    fetch_sources.fill(source, packages, cache)

    with open(os.path.join(archive, "calls"), encoding="utf-8") as f:
        calls = [line.split()[-1] for line in f]
    check(calls == ["spoilt=2.0", "gone=3.0"], f"apt was asked for {calls}, not spoilt and gone")
    for name, files in ARCHIVE.items():
        for file, content in files.items():
            path = os.path.join(source, file)
            if not os.path.isfile(path):
                check(False, f"source/{file} is missing")
                continue
            with open(path, "rb") as f:
                check(f.read() == content, f"source/{file} is not the archive's")
            check(not os.path.islink(path)
                  and os.path.samefile(path, os.path.join(cache, file)),
                  f"source/{file} is not the cache's file linked")
    with open(os.path.join(source, "MISSING.txt"), encoding="utf-8") as f:
        missing = f.read()
    want = ("gone 3.0 gone_3.0.debian.tar.xz SHA256:"
            f"{hashlib.sha256(LISTED['gone']['gone_3.0.debian.tar.xz']).hexdigest()}: "
            "not served by apt's archive\n")
    check(missing == want, f"MISSING.txt is {missing!r}, not {want!r}")
    check(not os.path.exists(os.path.join(source, "gone_3.0.debian.tar.xz")),
          "the file that was not served stands in source/")
    left = [e for e in os.listdir(cache) if e.startswith(".download.")]
    check(not left, f"the cache keeps the download folders {left}")

print(f"fetch_sources: {checks - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
