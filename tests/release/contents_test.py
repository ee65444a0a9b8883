#!/usr/bin/env python3
"""The notices against what each artifact really holds: every file of the Windows folder,
every library the program and the WebAssembly module were linked with (their link maps),
each traced to the Debian package or the library cache it came from, and each of those to a
component that the artifact's notices name. A component without a notice fails, and so does
a notice for a component that is no longer there.

  contents_test.py windows BUILD_WINDOWS   (the folder, the zip, the installer's file list)
  contents_test.py web BUILD_WEB           (the site's notices.txt and the single file's)
  contents_test.py deb DEB SOURCE_DIR      (the package's copyright file against the tree)
"""

import fnmatch
import functools
import html
import os
import re
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "release"))
import components  # noqa: E402

# What a file in a library cache is, by its name.
CACHE_FILES = [(r"^libgmp", "cache:gmp"), (r"^libmpfr", "cache:mpfr"),
               (r"^libc\+\+abi\.a$", "cache:wasm-runtime"), (r"^libQt6", "cache:qt")]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


@functools.lru_cache(maxsize=None)
def debian_source(path):
    """The Debian source package that installed PATH, or None."""
    real = os.path.realpath(path)
    out = subprocess.run(["dpkg-query", "-S", real], capture_output=True, text=True)
    if out.returncode != 0:
        # dpkg may know the file under a symlinked folder (/lib -> /usr/lib).
        out = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True)
        if out.returncode != 0:
            return None
    package = out.stdout.split(":", 1)[0].split(",")[0].strip()
    return subprocess.run(["dpkg-query", "-W", "-f=${source:Package}", package],
                          capture_output=True, text=True, check=True).stdout.strip()


def owner(path, build, cache):
    """What a linked input is: project, deb:SOURCE or cache:NAME."""
    if not os.path.isabs(path) or os.path.realpath(path).startswith(os.path.realpath(build)):
        return "project"
    real = os.path.realpath(path)
    if cache and real.startswith(cache):
        for pattern, what in CACHE_FILES:
            if re.search(pattern, os.path.basename(real)):
                return what
        return "cache:?" + real
    source = debian_source(path)
    return f"deb:{source}" if source else "unknown:" + real


def linked_inputs(map_path):
    """Every archive member and object file a link map names."""
    with open(map_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    inputs = set()
    for m in re.finditer(r"(?:^|\s)(/?[^\s():]+\.(?:a|o|obj))(?:\(([^)\s]+)\))?", text,
                         re.M):
        inputs.add(m.group(1))
    return inputs


def component_of_link(what, table):
    for c in table:
        if what in c.get("links", []):
            return c["id"]
        if what.startswith("deb:") and any(s["name"] == what[4:] for s in c.get("sources", [])):
            return c["id"]
    return None


def named_in_notices(text):
    return set(re.findall(r"^Component: (\S+)\r?$", text, re.M))


def check_links(map_path, build, cache, table, found):
    inputs = linked_inputs(map_path)
    if not inputs:
        fail(f"{map_path}: no inputs found in the link map")
    owners = {}
    for path in sorted(inputs):
        owners.setdefault(owner(path, build, cache), []).append(path)
    for what, paths in sorted(owners.items()):
        cid = component_of_link(what, table)
        print(f"  linked from {what}: {len(paths)} inputs -> {cid or 'NO COMPONENT'}")
        if cid is None:
            fail(f"{map_path}: {what} ({', '.join(paths[:3])}) belongs to no component")
        else:
            found.add(cid)


def compare(where, notices_text, found):
    named = named_in_notices(notices_text)
    for cid in sorted(found - named):
        fail(f"{where}: {cid} is inside but has no notice")
    for cid in sorted(named - found):
        fail(f"{where}: a notice for {cid}, which is not inside")
    print(f"  {where}: notices for {', '.join(sorted(named))}")


def windows(build):
    table = components.load("windows")
    folder = os.path.join(build, "Vantorel")
    found = set()
    notices_path = os.path.join(folder, "NOTICES.txt")
    if not os.path.isfile(notices_path):
        fail(f"{notices_path} is missing")
        return
    for root, _, names in os.walk(folder):
        for name in names:
            rel = os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/")
            owners = [c["id"] for c in table
                      if any(fnmatch.fnmatchcase(rel, g) for g in c.get("files", []))]
            if not owners:
                fail(f"Vantorel/{rel} belongs to no component: it has no notice")
            found.update(owners)
    cache = None
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        m = re.search(r"^VANTOREL_WINDOWS_PREFIX:\w+=(.*)$", f.read(), re.M)
        cache = os.path.dirname(os.path.realpath(m.group(1)))
    check_links(os.path.join(build, "vantorel-link.map"), build, cache, table, found)
    with open(notices_path, "rb") as f:
        raw = f.read()
    notices = raw.decode("utf-8")
    if "\r\n" not in notices:
        fail("NOTICES.txt has no Windows line ends")
    compare("Vantorel/NOTICES.txt", notices, found)
    # The zip and the installer carry the same file.
    for zip_path in sorted(p for p in os.listdir(build) if p.endswith("-win64.zip")):
        with zipfile.ZipFile(os.path.join(build, zip_path)) as z:
            if z.read("Vantorel/NOTICES.txt") != raw:
                fail(f"{zip_path}: Vantorel/NOTICES.txt differs from the folder's")
    # installer.sh leaves the installer's file lists beside it.
    setups = sorted(p for p in os.listdir(build) if p.endswith("-win64-setup.exe"))
    if not setups:
        fail("no installer in " + build)
    for setup in setups:
        lists = os.path.join(build, setup[: -len(".exe")] + ".nsis", "install.nsh")
        with open(lists, encoding="utf-8") as f:
            if not re.search(r'^File ".*/Vantorel/NOTICES\.txt"$', f.read(), re.M):
                fail(f"{setup} does not install NOTICES.txt")


def web(build):
    table = components.load("web")
    found = {"vantorel"}
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        m = re.search(r"^VANTOREL_WASM_ROOT:\w+=(.*)$", f.read(), re.M)
        cache = os.path.realpath(m.group(1))
    check_links(os.path.join(build, "vantorel-link.map"), build, cache, table, found)
    site = os.path.join(build, "site")
    with open(os.path.join(site, "notices.txt"), encoding="utf-8") as f:
        notices = f.read()
    compare("site/notices.txt", notices, found)
    with open(os.path.join(build, "vantorel.html"), encoding="utf-8") as f:
        single = f.read()
    m = re.search(r'<section id="notices"[^>]*><pre>(.*?)</pre></section>', single, re.S)
    if not m:
        fail("vantorel.html carries no notices")
    elif html.unescape(m.group(1)) != notices:
        fail("vantorel.html's notices differ from site/notices.txt")
    for link in re.findall(r'href="(notices\.txt|source/)"', single):
        fail(f"vantorel.html links to {link}, which no single file has beside it")
    with open(os.path.join(site, "source", "index.html"), encoding="utf-8") as f:
        index = f.read()
    for c in table:
        if c["id"] in ("gmp", "mpfr4") and f"Debian source package {c['sources'][0]['name']} " \
                not in index:
            fail(f"site/source/index.html offers no source of {c['id']}")


def deb(deb_path, source_dir):
    """The package's copyright file covers every file of the project: a tracked file that
    names another copyright holder needs a Files: paragraph of its own."""
    out = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb_path], capture_output=True,
                         check=True)
    listing = subprocess.run(["tar", "-t"], input=out.stdout, capture_output=True,
                             check=True).stdout.decode()
    name = next(l for l in listing.splitlines() if l.endswith("/copyright"))
    text = subprocess.run(["tar", "-xO", name], input=out.stdout, capture_output=True,
                          check=True).stdout.decode()
    paras = [components.fields(p) for p in re.split(r"\n\s*\n", text) if p.strip()]
    header = paras[0]
    for field in ("Format", "Upstream-Name", "Source"):
        if field not in header:
            fail(f"{name}: no {field} in the header")
    files = [p for p in paras if "Files" in p]
    defined = {p["License"].split("\n")[0].strip() for p in paras
               if "License" in p and "Files" not in p}
    for p in files:
        for lic in re.split(r"\s+(?:or|and)\s+", p["License"].split("\n")[0].strip()):
            if lic not in defined and "\n" not in p["License"]:
                fail(f"{name}: License {lic} of Files: {p['Files']} has no text")
    holder = re.search(r"Copyright \(c\) \d{4}(?:-\d{4})? (.*)",
                       open(os.path.join(source_dir, "LICENSE"), encoding="utf-8").read())
    holder = holder.group(1).strip()
    tracked = subprocess.run(["git", "-C", source_dir, "ls-files"], capture_output=True,
                             text=True, check=True).stdout.split()
    for path in tracked:
        full = os.path.join(source_dir, path)
        try:
            with open(full, encoding="utf-8") as f:
                content = f.read()
        except (UnicodeDecodeError, IsADirectoryError, FileNotFoundError):
            continue
        for m in re.finditer(r"Copyright\s+(?:\(c\)|\(C\)|©)?\s*(\d{4}[-, \d]*)\s+([^\n\"<]+)",
                             content):
            who = m.group(2).strip().rstrip(".")
            if who.startswith(holder) or "$" in who or "{" in who:
                continue
            covered = [p for p in files if p["Files"].strip() != "*" and any(
                fnmatch.fnmatchcase(path, pat) for pat in p["Files"].split())]
            if not covered:
                fail(f"{path}: Copyright {m.group(1).strip()} {who} is not in {name}")
    print(f"  {name}: {len(files)} Files paragraphs, {len(tracked)} tracked files checked")


def main():
    kind = sys.argv[1]
    if kind == "windows":
        windows(sys.argv[2])
    elif kind == "web":
        web(sys.argv[2])
    elif kind == "deb":
        deb(sys.argv[2], sys.argv[3])
    else:
        raise SystemExit(__doc__)
    if failures:
        print(f"{len(failures)} fault(s)")
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
