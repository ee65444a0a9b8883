#!/usr/bin/env python3
"""The release's source offer against what the builds used: every Debian source package of a
component the notices name (at the version the build recorded) is in source/ as its .dsc with
every file the .dsc lists, each with the checksum the .dsc gives; the project's archive is of
the release's commit and holds the build scripts; the relink kit links, with the cache's GMP
and MPFR, each module identical to the released one; the site archive holds each file
its source/index.html offers.

  source_test.py RELEASE_DIR SOURCE_DIR"""

import filecmp
import glob
import hashlib
import json
import os
import re
import subprocess
import sys
import tarfile
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "release"))
import components  # noqa: E402
import sources  # noqa: E402

failures = []


def without_release(wasm):
    """The module without the custom section that carries the page's release id."""
    kept, at = [wasm[:8]], 8

    def uleb():
        nonlocal at
        value = shift = 0
        while True:
            byte = wasm[at]
            at += 1
            value |= (byte & 0x7F) << shift
            shift += 7
            if not byte & 0x80:
                return value

    while at < len(wasm):
        start = at
        kind = wasm[at]
        at += 1
        end = uleb() + at
        name = b""
        if kind == 0:
            length = uleb()
            name = wasm[at:at + length]
        if name != b"vantorel.release":
            kept.append(wasm[start:end])
        at = end
    return b"".join(kept)


def same_module(relinked, released):
    """Whether the released module is the relinked one with its release id."""
    with open(relinked, "rb") as a, open(released, "rb") as b:
        return a.read() == without_release(b.read())


def same_file(a, b):
    return filecmp.cmp(a, b, shallow=False)


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def built(build):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        m = re.search(r"^VANTOREL_SOURCE_PACKAGES:\w+=(.*)$", f.read(), re.M)
    return m.group(1) if m else ""


def main():
    release, src = sys.argv[1:3]
    version = components.project_version()
    source = os.path.join(release, "source")
    missing = {}
    allow = os.environ.get("VANTOREL_ALLOW_MISSING_SOURCE") == "1"
    if os.path.isfile(os.path.join(source, "MISSING.txt")):
        with open(os.path.join(source, "MISSING.txt"), encoding="utf-8") as f:
            for line in f:
                missing[line.split()[2]] = line.strip()
        if not allow:
            fail(f"the source offer is incomplete: {', '.join(missing)}")
    offered = sources.offered([("windows", built(os.path.join(src, "build-windows"))),
                               ("web", built(os.path.join(src, "build-web")))])
    for (name, ver), (_, files) in offered.items():
        dsc = next(f for f in files if f["name"].endswith(".dsc"))
        path = os.path.join(source, dsc["name"])
        for f in files:
            if f["name"] in missing:
                print(f"  NOT OFFERED (apt's archive did not serve it): {missing[f['name']]}")
                if os.path.isfile(os.path.join(source, f["name"])) or (
                        not os.path.isfile(path) and dsc["name"] not in missing):
                    fail(f"{f['name']} is listed as missing but is there, or has no .dsc")
        if not os.path.isfile(path):
            if allow and dsc["name"] in missing:
                # The whole package unserved: what is there of it must still be apt's.
                for f in files:
                    part = os.path.join(source, f["name"])
                    if f["name"] not in missing and (not os.path.isfile(part)
                                                     or sha256(part) != f["sha256"]):
                        fail(f"source/{f['name']} ({name} {ver}) is missing or differs")
                continue
            fail(f"source/{dsc['name']} ({name} {ver}) is missing")
            continue
        if sha256(path) != dsc["sha256"]:
            fail(f"source/{dsc['name']} is not the .dsc apt has for {name} {ver}")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if not re.search(rf"^Version: {re.escape(ver)}$", text, re.M):
            fail(f"{dsc['name']} is not version {ver}")
        block = re.search(r"^Checksums-Sha256:\n((?: .*\n)+)", text, re.M).group(1)
        for line in block.splitlines():
            digest, _, file = line.split()
            part = os.path.join(source, file)
            if file in missing and allow:
                continue
            if not os.path.isfile(part) or sha256(part) != digest:
                fail(f"source/{file}, listed in {dsc['name']}, is missing or differs")
        print(f"  {dsc['name']}: complete")
    # The notices offer what source/ holds, no more and no less, and say what it lacks.
    offers = {}
    for where in (os.path.join(src, "build-windows", "Vantorel", "NOTICES.txt"),
                  os.path.join(src, "build-web", "site", "notices.txt")):
        with open(where, encoding="utf-8") as f:
            text = f.read()
        offers[where] = (set(re.findall(r"^\s+source/(\S+)\s", text, re.M)),
                         set(re.findall(r"^\s+NOT in source/: (\S+) ", text, re.M)))
    held = set(os.listdir(source)) - {"MISSING.txt"}
    for where, (said, lacking) in offers.items():
        for file in sorted(said - held):
            fail(f"{where} offers source/{file}, which the release does not hold")
        for file in sorted(lacking):
            if file in held or file not in missing:
                fail(f"{where} says {file} is missing, but source/ "
                     + ("holds it" if file in held else "and MISSING.txt disagree"))
    for file in sorted(held - set().union(*(said for said, _ in offers.values()))):
        fail(f"source/{file} is in the release but no notice offers it")
    for file in sorted(set(missing) - set().union(*(lacking for _, lacking in offers.values()))):
        fail(f"{file} is missing from source/, and no notice says so")
    # The bills of materials: the commit's time and a namespace of this release's commit,
    # whatever the clock said when they were made.
    when = subprocess.run(["git", "-C", src, "log", "-1", "--format=%cd",
                           "--date=format-local:%Y-%m-%dT%H:%M:%SZ", "HEAD"], capture_output=True,
                          text=True, check=True, env=dict(os.environ, TZ="UTC")).stdout.strip()
    head = subprocess.run(["git", "-C", src, "rev-parse", "HEAD"], capture_output=True,
                          text=True, check=True).stdout.strip()
    for name in sorted(n for n in os.listdir(release) if n.endswith(".spdx.json")):
        with open(os.path.join(release, name), encoding="utf-8") as f:
            doc = json.load(f)
        if doc["creationInfo"]["created"] != when:
            fail(f"{name} was created {doc['creationInfo']['created']}, not at the commit's {when}")
        if f"-{head}/" not in doc["documentNamespace"]:
            fail(f"{name}'s namespace {doc['documentNamespace']} is not of the commit {head}")
    # The project's own source, at the commit, with the build recipe.
    archive = os.path.join(source, f"vantorel-{version}-source.tar.gz")
    head = subprocess.run(["git", "-C", src, "rev-parse", "HEAD"], capture_output=True,
                          text=True, check=True).stdout.strip()
    with open(archive, "rb") as f:
        commit = subprocess.run(["git", "get-tar-commit-id"], input=subprocess.run(
            ["gzip", "-dc"], stdin=f, capture_output=True, check=True).stdout,
            capture_output=True).stdout.decode().strip()
    if commit != head:
        fail(f"the source archive is of {commit or 'no commit'}, not of {head}")
    with tarfile.open(archive) as t:
        names = set(t.getnames())
    for needed in ("scripts/windows", "scripts/web", "scripts/release", "release/components.json",
                   "LICENSE"):
        if f"vantorel-{version}/{needed}" not in names:
            fail(f"the source archive lacks {needed}")
    # The relink kit makes the released module again.
    with open(os.path.join(src, "build-web", "CMakeCache.txt"), encoding="utf-8") as f:
        root = re.search(r"^VANTOREL_WASM_ROOT:\w+=(.*)$", f.read(), re.M).group(1)
    with tempfile.TemporaryDirectory() as tmp:
        with tarfile.open(os.path.join(source, f"vantorel-{version}-wasm-relink.tar.gz")) as t:
            t.extractall(tmp)
        # Each module: the page's and the npm package's two.
        package = os.path.join(src, "build-web", "npm", "package")
        for module, shipped, same in (
                # The site names the module by its content (web/release.mjs): vantorel.HASH.wasm.
                ("page", glob.glob(os.path.join(src, "build-web", "site", "vantorel.*.wasm"))[0],
                 same_module),
                ("npm", os.path.join(package, "vantorel.wasm"), same_file),
                ("npm-cli", os.path.join(package, "vantorel-cli.wasm"), same_file)):
            out = os.path.join(tmp, f"{module}.wasm")
            run = subprocess.run(["sh", os.path.join(tmp, "vantorel-wasm-relink", "relink.sh"),
                                  module, os.path.join(root, "sysroot"),
                                  os.path.join(root, "prefix", "lib", "libgmp.a"),
                                  os.path.join(root, "prefix", "lib", "libmpfr.a"), out],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                fail(f"relink.sh {module} failed: {run.stderr}")
            elif not same(out, shipped):
                fail(f"the relinked {module} module differs from the released {shipped}")
            else:
                print(f"  the relink kit links the {module} module, identical to the released one")
        # The site archive: what its source/index.html offers is inside it.
        with tarfile.open(os.path.join(release, f"vantorel-{version}-web.tar.gz")) as t:
            names = set(t.getnames())
            index = t.extractfile(f"vantorel-{version}-web/source/index.html").read().decode()
        # The page offers every file of each source package the web notices offer.
        links = set(re.findall(r'href="([^"]+)"', index))
        for (name, ver), (_, files) in sources.offered(
                [("web", built(os.path.join(src, "build-web")))]).items():
            for f in files:
                if f["name"] not in links and not (f["name"] in missing and
                                                   f"{f['name']} (" in index):
                    fail(f"the site's source/index.html does not offer {f['name']} ({name} {ver})")
        for link in re.findall(r'href="([^"]+)"', index):
            target = os.path.normpath(f"vantorel-{version}-web/source/{link}")
            if allow and os.path.basename(link) in missing:
                print(f"  the site's source/index.html links to {link}, NOT OFFERED")
            elif target not in names:
                fail(f"the site's source/index.html links to {link}, which is not in the site")
        if f"vantorel-{version}-web/notices.txt" not in names:
            fail("the site has no notices.txt")
    if failures:
        print(f"{len(failures)} fault(s)")
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
