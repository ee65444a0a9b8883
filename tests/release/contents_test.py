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
import zlib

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


# What a piece of bundled code leaves in the DLL it is built into: (DLL, test on its bytes
# given the version the notices name). A piece found must be named, and one named found.
def gzip_streams(data):
    for m in re.finditer(rb"\x1f\x8b\x08", data):
        try:
            yield zlib.decompressobj(31).decompress(data[m.start():m.start() + (1 << 20)], 4096)
        except zlib.error:
            continue


FINGERPRINTS = {
    "zlib": ("Qt6Core.dll", lambda d, v: f" deflate {v} Copyright".encode() in d),
    "pcre2": ("Qt6Core.dll", lambda d, v: re.search(rb"\x00" + re.escape(v.encode()) +
                                                     rb" \d{4}-\d\d-\d\d\x00", d)),
    "libpng": ("Qt6Gui.dll", lambda d, v: f"libpng version {v}".encode() in d),
    "harfbuzz-ng": ("Qt6Gui.dll", lambda d, v: b"\x00" + v.encode() + b"\x00" in d),
    "d3d12memoryallocator": ("Qt6Gui.dll", lambda d, v: b"D3D12MA" in d),
    "tika-mimetypes": ("Qt6Core.dll", lambda d, v: any(
        b"Licensed to the Apache Software Foundation" in s for s in gzip_streams(d))),
}
# GCC's bundled copies, by the functions of libstdc++ that they make.
GCC_FINGERPRINTS = {"fast_float": b"_ZSt10from_charsPKcS0_RdSt12chars_format",
                    "ryu": b"_ZSt8to_charsPcS_d"}


def bundled_code(folder, qt_prefix, table, notices):
    """The code inside Qt's DLLs and the GCC runtime against the notices, both ways."""
    qt = next(c for c in table if c["id"] == "qt6-base")
    features = components.qt_features(qt_prefix)
    listed = {e for entries in qt["attributions"].values() for e in entries
              if features.get(qt.get("attribution_features", {}).get(e), True)}
    named = {f"{p}#{i}": v for v, p, i in re.findall(
        r"^-- .* (\S+), in Qt \w+ \((\S+)/qt_attribution\.json: (\S+)\)$", notices, re.M)}
    for entry in sorted(listed ^ set(named)):
        where = ("listed in components.json for this Qt's features", "in the notices")
        if entry not in listed:
            where = where[::-1]
        fail(f"Qt's attribution {entry} is {where[0]} but not {where[1]}")
    versions = {e.split("#")[1]: v for e, v in named.items()}
    for ident, (dll, present) in FINGERPRINTS.items():
        with open(os.path.join(folder, dll), "rb") as f:
            data = f.read()
        there = ident in versions and present(data, versions[ident])
        if ident in versions and not there:
            fail(f"the notices name {ident} {versions[ident]}, which {dll} does not hold")
        elif ident not in versions and present(data, ""):
            fail(f"{dll} holds {ident}, which the notices do not name")
        else:
            print(f"  {dll}: {ident} {'inside and named' if there else 'neither inside nor named'}")
    # Qt's build records what it compiles into the shipped libraries (release/qt_sources.py):
    # each 3rdparty copy compiled in named, each named copy compiled in. (Code that Qt took
    # into its own files, such as qregion.cpp's, is named from components.json alone.)
    record = os.path.join(qt_prefix, "share", "vantorel", "qt-sources.txt")
    if os.path.isfile(record):
        with open(record, encoding="utf-8") as f:
            compiled = {l.strip() for l in f if l.strip()}
        folders = {e.split("#")[0] for e in named}
        for path in sorted(compiled):
            if not any(path == d or path.startswith(d + "/") for d in folders) and \
                    re.match(r"src/3rdparty/", path):
                fail(f"Qt compiles {path} into the shipped DLLs, and no attribution names it")
        for d in sorted(f for f in folders if f.startswith("src/3rdparty/")):
            if not any(p == d or p.startswith(d + "/") for p in compiled):
                fail(f"the notices name Qt's {d}, from which nothing shipped is compiled")
    else:
        print(f"  SKIP: Qt's build left no record of what it compiled ({record})")
    gcc = next(c for c in table if c["id"] == "gcc")
    with open(os.path.join(folder, "libstdc++-6.dll"), "rb") as f:
        data = f.read()
    for b in gcc.get("bundled", []):
        there = GCC_FINGERPRINTS[b["id"]] in data
        said = re.search(rf"^-- {re.escape(b['name'])} \S+ \({re.escape(b['notice'][0])} of ",
                         notices, re.M) is not None
        if there != said:
            fail(f"libstdc++-6.dll {'holds' if there else 'lacks'} {b['id']}, which the notices "
                 f"{'do not name' if there else 'name'}")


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
        qt_prefix = m.group(1)
        cache = os.path.dirname(os.path.realpath(qt_prefix))
    check_links(os.path.join(build, "vantorel-link.map"), build, cache, table, found)
    with open(notices_path, "rb") as f:
        raw = f.read()
    notices = raw.decode("utf-8")
    if "\r\n" not in notices:
        fail("NOTICES.txt has no Windows line ends")
    notices = notices.replace("\r\n", "\n")
    # The installer's own stub, in the installer only.
    for setup in sorted(p for p in os.listdir(build) if p.endswith("-win64-setup.exe")):
        with open(os.path.join(build, setup), "rb") as f:
            if b"Nullsoft" in f.read():
                found.add("nsis")
    # The UI Automation headers that Qt's windows plugin was built with, named in the Qt
    # cache's key: the notices offer that version.
    m = re.search(r"-uia([0-9][^-]*-[^-]+)-", os.path.basename(os.path.realpath(qt_prefix)))
    if m:
        found.add("mingw-w64-uia-headers")
        named = rf"^Debian source package \(Debian 13\): mingw-w64 {re.escape(m.group(1))} "
        if not re.search(named, notices, re.M):
            fail(f"Qt's windows plugin has the UI Automation headers of mingw-w64 {m.group(1)},"
                 " which the notices do not name")
    bundled_code(folder, qt_prefix, table, notices)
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
