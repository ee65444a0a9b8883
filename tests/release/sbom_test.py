"""The SPDX documents (release/sbom.py) on a small table of components, with apt and dpkg
stood in for: two builders whose apt knows two mirrors make the same document; a component
built from two source packages takes its version from the one that holds its code; the
creation time is the commit's, whatever the clock says; the artifact's licence is every
component's licence at once (AND); the namespace names the release and the artifact."""

import copy
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "release"))
import components  # noqa: E402
import sbom  # noqa: E402

# The GCC runtime as components.json has it: its packaging source first, the compiler's second.
REAL = {c["id"]: c for c in components.load()}
TABLE = [
    copy.deepcopy(REAL["vantorel"]),
    {"id": "lib", "name": "A library", "artifacts": ["web"], "license": "LGPL-3.0-or-later",
     "sources": [{"name": "lib", "from": "build"}]},
    {"id": "choice", "name": "A library under a choice", "artifacts": ["web"],
     "license": "Apache-2.0 OR MIT", "sources": [{"name": "choice", "from": "choice-dev"}]},
    {k: v for k, v in REAL["gcc"].items() if k not in ("copyright", "excerpts")},
]
for c in TABLE:
    c["artifacts"] = ["web"]
VERSIONS = {"choice-dev": ("choice", "1.2-3"),
            "gcc-mingw-w64-x86-64-posix-runtime": ("gcc-mingw-w64", "25.2"),
            "built-using:gcc-mingw-w64-x86-64-posix-runtime": ("gcc-12", "12.2.0-14+deb12u1")}
mirror = "mirror.example"


def source_version(source, built):
    if source["from"] == "build":
        return source["name"], built[source["name"]]
    return VERSIONS[source["from"]]


def dsc(name, version, apt=None):
    base = f"{name}_{version.split(':')[-1]}"
    return [{"uri": f"http://{mirror}/debian/pool/main/{name[0]}/{name}/{base}{ext}",
             "name": base + ext, "size": 1, "sha256": f"{n:064x}"}
            for n, ext in enumerate((".dsc", ".orig.tar.xz", ".debian.tar.xz"), 1)]


def read_bundled(c):
    for b in c["bundled"]:
        b.update(version="1", copyright=[f"Copyright 2000 {b['id']}'s authors"], text="terms\n",
                 path=b["notice"][0], source="gcc-12 12.2.0-14+deb12u1")


components.read_bundled = read_bundled
components.load = lambda artifact=None: copy.deepcopy(
    [c for c in TABLE if not artifact or artifact in c["artifacts"]])
components.source_version = source_version
components.dsc = dsc

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("sbom: FAIL:", message)


def make(name, tmp, built="lib=4.2-1"):
    path = os.path.join(tmp, name)
    with open(path, "wb") as f:
        f.write(b"the artifact\n")
    return sbom.document("web", path, built, None)


with tempfile.TemporaryDirectory() as tmp:
    os.environ.pop("SOURCE_DATE_EPOCH", None)
    first = make("vantorel-1.0.0-web.tar.gz", tmp)
    mirror = "other.example"
    second = make("vantorel-1.0.0-web.tar.gz", tmp)
    text = json.dumps(first)
    check(first == second, "two mirrors make two documents")
    check("mirror.example" not in text, "the document names the builder's mirror")
    packages = {p["SPDXID"]: p for p in first["packages"]}

    # The GCC runtime's version is its compiler's, not the packaging's (25.2).
    gcc = packages["SPDXRef-Component-gcc"]
    check(gcc["versionInfo"] == "12.2.0", f"the GCC runtime is version {gcc['versionInfo']}")
    refs = [r["referenceLocator"] for r in gcc.get("externalRefs", [])]
    check(refs == ["pkg:deb/debian/gcc-12@12.2.0-14%2Bdeb12u1?arch=source"],
          f"the GCC runtime's package URL is {refs}")
    bundled = {p["name"]: p for p in first["packages"]
               if p["SPDXID"].startswith("SPDXRef-Bundled-")}
    check(set(bundled) == {"fast_float", "ryu"}, f"bundled packages {sorted(bundled)}")
    check(all(r["referenceLocator"].startswith("pkg:generic/")
              for p in bundled.values() for r in p["externalRefs"]),
          "a bundled copy without a generic package URL")

    # The commit's time, as git gives it, with no SOURCE_DATE_EPOCH and whatever the clock.
    commit_time = int(subprocess.run(["git", "-C", components.ROOT, "log", "-1", "--format=%ct"],
                                     capture_output=True, text=True, check=True).stdout)
    want = sbom.datetime.datetime.fromtimestamp(commit_time, sbom.datetime.timezone.utc)
    check(first["creationInfo"]["created"] == want.strftime("%Y-%m-%dT%H:%M:%SZ"),
          f"created {first['creationInfo']['created']}, not the commit's time")
    check(any(re.fullmatch(r"Tool: vantorel-release-\d+\.\d+\.\d+", c)
              for c in first["creationInfo"]["creators"]), "the tool has no version")

    # Every component's licence at once: AND at the top, each component's a conjunct.
    artifact = packages["SPDXRef-Artifact"]["licenseConcluded"]
    depth, top = 0, []
    for token in re.findall(r"\(|\)|[^()\s]+", artifact):
        depth += token == "("
        depth -= token == ")"
        if depth == 0 and token in ("AND", "OR"):
            top.append(token)
    check(top and set(top) == {"AND"}, f"the artifact's licence joins with {top}: {artifact}")
    for c in ("lib", "choice", "gcc"):
        own = packages[f"SPDXRef-Component-{c}"]["licenseConcluded"]
        check(own in artifact or f"({own})" in artifact,
              f"the artifact's licence {artifact} lacks {c}'s {own}")
    check("MIT" in packages["SPDXRef-Component-gcc"]["licenseConcluded"].split(" AND "),
          "the GCC runtime's licence lacks its bundled fast_float's")

    # A namespace per release and document: the version, the commit, the artifact's name.
    head = subprocess.run(["git", "-C", components.ROOT, "rev-parse", "HEAD"],
                          capture_output=True, text=True, check=True).stdout.strip()
    other = make("vantorel-1.0.0.html", tmp)
    check(head in first["documentNamespace"] and "vantorel-1.0.0-web.tar.gz" in
          first["documentNamespace"], f"the namespace {first['documentNamespace']}")
    check(first["documentNamespace"] != other["documentNamespace"],
          "two documents share a namespace")

print(f"sbom: {len(failures)} fault(s)")
sys.exit(1 if failures else 0)
