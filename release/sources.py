#!/usr/bin/env python3
"""The Debian source packages whose source a release offers, one a line:
NAME VERSION APT FILE:SHA256 FILE:SHA256 ...

APT is the apt state that knows the source package: system, or a Debian suite such as trixie
(scripts/apt-state --suite SUITE).

  sources.py list ARTIFACT BUILT [ARTIFACT BUILT ...]

BUILT names the source packages a build compiled itself ("gmp=VERSION ..."), as its
CMakeCache.txt records them (VANTOREL_SOURCE_PACKAGES)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import components  # noqa: E402


def offered(pairs):
    seen = {}
    for artifact, built in pairs:
        for c in components.resolve(artifact, built):
            if c.get("source_offer") is False:
                continue
            for s in c.get("resolved", []):
                seen.setdefault((s["name"], s["version"]), (s.get("apt"), s["files"]))
    return seen


def main():
    args = sys.argv[2:]
    if sys.argv[1:2] != ["list"] or len(args) % 2:
        raise SystemExit(__doc__)
    for (name, version), (apt, files) in offered(zip(args[::2], args[1::2])).items():
        print(name, version, apt or "system",
              " ".join(f"{f['name']}:{f['sha256']}" for f in files))


if __name__ == "__main__":
    main()
