"""The source offer as the notices and the page's source/index.html write it
(release/notices.py), on a small table with apt stood in for: every file of each offered
source package is named, and linked from the page; a file that apt's archive did not serve is
said to be missing, with the source package it can be had from, and never offered as in
source/; a component whose licence asks for no source is not offered at all."""

import copy
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "release"))
import components  # noqa: E402
import notices  # noqa: E402

TABLE = [
    {"id": "lgpl", "name": "An LGPL library", "license": "LGPL-3.0-or-later",
     "sources": [{"name": "lgpl", "from": "build"}]},
    {"id": "half", "name": "A library half served", "license": "GPL-3.0-only",
     "sources": [{"name": "half", "from": "build"}]},
    {"id": "free", "name": "A permissive runtime", "license": "Apache-2.0 WITH LLVM-exception",
     "source_offer": False, "sources": [{"name": "free", "from": "build"}]},
]
UNSERVED = {"half_2.0.orig.tar.xz"}


def dsc(name, version, apt=None):
    return [{"uri": f"http://mirror.example/{name}_{version}{ext}",
             "name": f"{name}_{version}{ext}", "size": 1, "sha256": f"{n:064x}"}
            for n, ext in enumerate((".dsc", ".orig.tar.xz", ".debian.tar.xz"), 1)]


components.load = lambda artifact=None: copy.deepcopy(TABLE)
components.dsc = dsc
components.held = lambda source: {f["name"]: f["name"] not in UNSERVED for f in source["files"]}
BUILT = "lgpl=1.0 half=2.0 free=3.0"

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("offer: FAIL:", message)


table = components.resolve("web", BUILT)
offer = notices.source_offer("web", table)
index = notices.source_index("web", BUILT)
links = set(re.findall(r'href="([^"]+)"', index))
in_source = set(re.findall(r"^\s+source/(\S+)$", offer, re.M))
for name, version in (("lgpl", "1.0"), ("half", "2.0")):
    for f in dsc(name, version):
        if f["name"] in UNSERVED:
            check(f["name"] not in in_source, f"the notices offer {f['name']}, which is not there")
            check(re.search(rf"NOT in source/: {re.escape(f['name'])}\b", offer)
                  and re.search(rf"{re.escape(f['name'])}: {name} {version}$", offer, re.M),
                  f"the notices do not say that {f['name']} is missing and where it is had")
            check(f["name"] not in links, f"the page links {f['name']}, which is not there")
            check(f"{f['name']} (" in index and f"apt-get source {name}={version}" in index,
                  f"the page does not say that {f['name']} is missing")
        else:
            check(f["name"] in in_source, f"the notices do not offer {f['name']}")
            check(f["name"] in links, f"the page does not link {f['name']}")
for f in dsc("free", "3.0"):
    check(f["name"] not in offer and f["name"] not in links,
          f"{f['name']} is offered, though its licence asks for no source")
check("which asks for no source" in offer and "free 3.0" in offer,
      "the notices do not say where the permissive runtime comes from")

print(f"offer: {len(failures)} fault(s)")
sys.exit(1 if failures else 0)
