#!/usr/bin/env python3
"""Fills a release's source/ with the Debian source packages it offers (sources.py): each
file of each package, taken from the cache's sources folder where it is there with its
SHA256, else downloaded through apt (components.apt_command) into that folder first, then
hard-linked into SOURCE_DIR. A file that apt's archive does not serve is named in
SOURCE_DIR/MISSING.txt instead, one line each:

  NAME VERSION FILE SHA256:SUM: not served by apt's archive

  fetch_sources.py SOURCE_DIR ARTIFACT BUILT [ARTIFACT BUILT ...]

ARTIFACT and BUILT as for sources.py list. A file that is not served does not fail it:
whether a MISSING.txt may stand is the release's to say (scripts/release
--allow-missing-source)."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import components  # noqa: E402
import sources  # noqa: E402


def cached(cache, file):
    path = os.path.join(cache, file["name"])
    return os.path.isfile(path) and components.sha256_file(path) == file["sha256"]


def download(name, version, apt, cache):
    """apt's files of NAME=VERSION, moved into CACHE; what it does not serve stays missing.
    A folder of its own in the cache, so that a half-done download never stands as a file
    of the cache."""
    print(f"release: downloading the source package {name} {version}", flush=True)
    work = tempfile.mkdtemp(prefix=".download.", dir=cache)
    try:
        run = subprocess.run(components.apt_command(apt) + [
            "source", "--download-only", "-qq", f"{name}={version}"],
            cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        for line in run.stdout.splitlines():
            # As root apt downloads unsandboxed, and says so for every file.
            if "unsandboxed" not in line:
                print(line, file=sys.stderr)
        for entry in os.scandir(work):
            if entry.is_file(follow_symlinks=False):
                os.replace(entry.path, os.path.join(cache, entry.name))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def fill(source_dir, packages, cache):
    """PACKAGES: (name, version, apt, files) with files [{"name", "sha256"}, ...]."""
    os.makedirs(cache, exist_ok=True)
    missing = []
    for name, version, apt, files in packages:
        valid = [cached(cache, f) for f in files]
        if not all(valid):
            download(name, version, apt, cache)
            valid = [cached(cache, f) for f in files]
        for f, ok in zip(files, valid):
            target = os.path.join(source_dir, f["name"])
            if not ok:
                missing.append(f"{name} {version} {f['name']} SHA256:{f['sha256']}: "
                               "not served by apt's archive\n")
                continue
            if os.path.lexists(target):
                os.remove(target)
            try:
                os.link(os.path.join(cache, f["name"]), target)
            except OSError:  # the cache on another file system
                shutil.copy(os.path.join(cache, f["name"]), target)
    if missing:
        with open(os.path.join(source_dir, "MISSING.txt"), "a", encoding="utf-8") as out:
            out.writelines(missing)


def main():
    args = sys.argv[2:]
    if len(sys.argv) < 4 or len(args) % 2:
        raise SystemExit(__doc__)
    offered = sources.offered(zip(args[::2], args[1::2]))
    fill(sys.argv[1], [(name, version, apt, files)
                       for (name, version), (apt, files) in offered.items()],
         os.path.join(components.cache_dir(), "sources"))


if __name__ == "__main__":
    main()
