"""The source package a Built-Using field names, on each Debian release: MinGW-w64's GCC
runtime is built from gcc-12 on Debian 12 and from gcc-14 on Debian 13, and the release's
notices and source offer must name the one the installed runtime came from."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "release"))
from components import built_using  # noqa: E402

CASES = [
    # name, Built-Using, expected (source, version) or None for "names none"
    ("gcc-*", "gcc-12 (= 12.2.0-14+deb12u1)", ("gcc-12", "12.2.0-14+deb12u1")),
    ("gcc-*", "gcc-14 (= 14.2.0-19)", ("gcc-14", "14.2.0-19")),
    ("gcc-*", "binutils-mingw-w64 (= 2.40-2), gcc-14 (= 14.2.0-19)", ("gcc-14", "14.2.0-19")),
    # Another package whose name ends the same is not taken for it.
    ("gcc-*", "libgcc-14 (= 14.2.0-19)", None),
    ("gcc-12", "gcc-14 (= 14.2.0-19)", None),
    ("gcc-12", "gcc-12 (= 12.2.0-14)", ("gcc-12", "12.2.0-14")),
    ("gcc-*", "", None),
]

failures = 0
for name, field, want in CASES:
    try:
        got = built_using(name, field)
    except SystemExit:
        got = None
    if got != want:
        failures += 1
        print(f"FAIL {name} in {field!r}: {got}, want {want}")
print(f"built_using: {len(CASES) - failures} of {len(CASES)} cases")
sys.exit(1 if failures else 0)
