"""The components table (components.json) with what the build used: versions, Debian
source packages and their .dsc files, and the copyright texts of Debian's copyright files."""

import hashlib
import json
import os
import re
import shutil
import subprocess
import tarfile
import textwrap

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def load(artifact=None):
    with open(os.path.join(HERE, "components.json"), encoding="utf-8") as f:
        table = json.load(f)["components"]
    if artifact:
        table = [c for c in table if artifact in c["artifacts"]]
    return table


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(vantorel VERSION (\S+)", f.read()).group(1)


def parse_versions(text):
    """'gmp=2:6.2.1;mpfr4=4.2.0-1' as a dict."""
    out = {}
    for item in filter(None, re.split(r"[;\s]+", text or "")):
        name, _, version = item.partition("=")
        out[name] = version
    return out


def dpkg_field(package, field):
    return subprocess.run(["dpkg-query", "-W", "-f=${" + field + "}", package],
                          check=True, capture_output=True, text=True).stdout.strip()


def built_using(name, field, how="Built-Using"):
    """The (source package, version) that a Built-Using field names for NAME, where a * in
    NAME stands for what differs between releases (gcc-* is gcc-12 on Debian 12, gcc-14 on
    Debian 13)."""
    pattern = "".join("[^ ,()]+" if part == "*" else re.escape(part)
                      for part in re.split(r"(\*)", name))
    m = re.search(r"(?:^|,)\s*(" + pattern + r") \(= ([^)]+)\)", field)
    if not m:
        raise SystemExit(f"{how}: no {name} in Built-Using: {field}")
    return m.group(1), m.group(2)


def source_version(source, built):
    """The name and version of a component's Debian source package that went into the
    artifact."""
    how = source["from"]
    if how == "build":
        # The build names it under its own key where two sources share a name (Debian 13's
        # mingw-w64-common beside Debian 12's mingw-w64).
        key = source.get("key", source["name"])
        if key not in built:
            raise SystemExit(f"the build did not say which {key} it used")
        return source["name"], built[key]
    if how.startswith("built-using:"):
        field = dpkg_field(how.split(":", 1)[1], "Built-Using")
        return built_using(source["name"], field, how)
    return source["name"], dpkg_field(how, "source:Version")


def upstream_version(version):
    """2:6.2.1+dfsg1-1.1 -> 6.2.1"""
    v = version.split(":", 1)[-1]
    v = v.rsplit("-", 1)[0] if "-" in v else v
    return re.sub(r"[+~](dfsg|ds|repack).*$", "", v)


def cache_dir():
    return os.path.join(os.environ.get("VANTOREL_CACHE") or os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "vantorel"))


def apt_command(apt):
    """apt-get in the project's apt state (scripts/apt-state) for the system's archives, or,
    APT naming a Debian suite, for that suite's (trixie: Qt for Windows is built from Debian
    13's source package); the system's apt knows no source packages."""
    command = [os.path.join(ROOT, "scripts", "apt-state")]
    if apt:
        if not re.fullmatch(r"[a-z][a-z0-9-]*", apt):
            raise SystemExit(f"components.json: unknown apt {apt}")
        command += ["--suite", apt]
    return command + ["apt-get"]


def dsc(name, version, apt=None):
    """The .dsc of NAME=VERSION as apt knows it: (file name, size, sha256, uri), and the other
    files of that source package."""
    out = subprocess.run(apt_command(apt) + ["source", "--print-uris", "-qq",
                                             f"{name}={version}"],
                         capture_output=True, text=True)
    files = []
    for line in out.stdout.splitlines():
        m = re.match(r"'([^']+)' (\S+) (\d+) SHA256:([0-9a-f]{64})", line)
        if m:
            files.append({"uri": m.group(1), "name": m.group(2), "size": int(m.group(3)),
                          "sha256": m.group(4)})
    if not any(f["name"].endswith(".dsc") for f in files):
        raise SystemExit(f"apt knows no source package {name}={version} (scripts/apt-state): "
                         + out.stderr.strip())
    return files


def resolve(artifact, built_text, qt_prefix=None):
    """The artifact's components, each with its sources' versions and files. QT_PREFIX, the
    Qt that was built, says which of Qt's optional pieces are in it; without it every piece
    is taken to be."""
    built = parse_versions(built_text)
    table = load(artifact)
    for c in table:
        c["resolved"] = []
        for s in c.get("sources", []):
            name, version = source_version(s, built)
            c["resolved"].append({"name": name, "version": version, "apt": s.get("apt"),
                                  "files": dsc(name, version, s.get("apt")), "entry": s["name"]})
        if c["id"] == "vantorel":
            c["version"] = project_version()
        else:
            name = c.get("version_source", c["resolved"][0]["entry"])
            c["version"] = upstream_version(
                next(s["version"] for s in c["resolved"] if s["entry"] == name))
        for entry in [c] + c.get("extra", []):
            if entry.get("copyright", "").startswith("source:"):
                source = next(s for s in c["resolved"] if s["name"] == entry["copyright"][7:])
                entry["copyright_path"] = source_copyright(source)
                entry["copyright"] = (f"debian/copyright of {source['name']} "
                                     f"{source['version']}")
        c["qt"] = qt_attributions(c, qt_features(qt_prefix) if qt_prefix else None)
        if c.get("bundled"):
            read_bundled(c)
    return table


def read_bundled(component):
    """Each bundled copy's version, copyright lines and licence notice, as the copy in the
    component's source package (its version_source) gives them."""
    entry = component.get("version_source", component["sources"][0]["name"])
    source = next(s for s in component["resolved"] if s["entry"] == entry)
    folder = inner_source_files(source, [b["notice"][0] for b in component["bundled"]]
                                + [b["version_file"] for b in component["bundled"]
                                   if b.get("version_file")])
    for b in component["bundled"]:
        path, start, end = b["notice"]
        with open(os.path.join(folder, path), encoding="utf-8") as f:
            lines = [re.sub(r"^\s*//\s?", "", l).rstrip() for l in f.read().splitlines()]
        i = next(n for n, l in enumerate(lines) if re.search(start, l.strip()))
        j = next(n for n, l in enumerate(lines[i:], i) if re.search(end, l))
        notice = textwrap.dedent("\n".join(lines[i:j + 1]))
        b["copyright"] = [l.strip() for l in lines[i:j + 1] if l.strip().startswith("Copyright")]
        b["text"] = notice.strip() + "\n"
        if b.get("terms"):
            with open(os.path.join(ROOT, b["terms"]), encoding="utf-8") as f:
                b["text"] += "\n" + f.read().strip() + "\n"
        b["version"] = "NOASSERTION"
        if b.get("version_file"):
            with open(os.path.join(folder, b["version_file"]), encoding="utf-8") as f:
                b["version"] = f.read().split()[0]
        b["path"] = path
        b["source"] = f"{source['name']} {source['version']}"


def inner_source_files(source, paths):
    """Files of a source package whose upstream tarball holds another tarball (GCC's), taken
    once into the cache beside it."""
    tarball = source_file(source, r"\.orig\.tar\.\w+$")
    if tarball is None:
        raise SystemExit(f"the upstream tarball of {source['name']} {source['version']} is "
                         "not served by apt's archive: its bundled code cannot be read")
    folder = tarball + ".bundled"
    if all(os.path.isfile(os.path.join(folder, p)) for p in paths):
        return folder
    partial = f"{folder}.{os.getpid()}.partial"
    with tarfile.open(tarball) as outer:
        inner = next(m for m in outer if re.search(r"/gcc-[0-9.]+(-dfsg)?\.tar\.\w+$", m.name))
        with tarfile.open(fileobj=outer.extractfile(inner), mode="r|*") as tar:
            for m in tar:
                rel = m.name.split("/", 1)[-1]
                if m.isfile() and rel in paths:
                    os.makedirs(os.path.dirname(os.path.join(partial, rel)), exist_ok=True)
                    with open(os.path.join(partial, rel), "wb") as f:
                        f.write(tar.extractfile(m).read())
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.replace(partial, folder)
    return folder


def source_file(source, pattern):
    """The path in the cache's sources folder of the file of a resolved source package whose
    name matches PATTERN, fetched through apt with its checksum checked (the folder that the
    release's source offer is filled from), or None where apt's archive does not serve it."""
    file = next((f for f in source["files"] if re.search(pattern, f["name"])), None)
    if file is None:
        raise SystemExit(f"{source['name']} {source['version']} has no file {pattern}")
    folder = os.path.join(cache_dir(), "sources")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, file["name"])
    if not os.path.isfile(path) or sha256_file(path) != file["sha256"]:
        partial = f"{path}.{os.getpid()}.partial"
        run = subprocess.run(["/usr/lib/apt/apt-helper", "download-file", file["uri"], partial,
                              "SHA256:" + file["sha256"]], capture_output=True)
        if run.returncode != 0:
            if os.path.exists(partial):
                os.remove(partial)
            return None
        os.replace(partial, path)
    return path


def held(source):
    """Which files of a resolved source package the cache holds (fetching what it lacks):
    the source offer names only those as in source/."""
    return {f["name"]: source_file(source, "^" + re.escape(f["name"]) + "$") is not None
            for f in source["files"]}


# --- Qt's own record of the code it bundles (qt_attribution.json beside each copy).

def qt_features(prefix):
    """The features a Qt build was configured with, from its installed config headers:
    {name: on}."""
    out = {}
    include = os.path.join(prefix, "include")
    for root, _, names in os.walk(include):
        for name in names:
            if re.fullmatch(r"qt\w+-config(_p)?\.h", name):
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    for m in re.finditer(r"^#define QT_FEATURE_(\w+) (-?1)$", f.read(), re.M):
                        out[m.group(1)] = m.group(2) == "1"
    if not out:
        raise SystemExit(f"{prefix}: no Qt config headers (include/*/qt*-config*.h)")
    return out


def qt_attributions(component, features=None):
    """The attributions of the code built into the shipped Qt DLLs (FEATURES: those of the
    Qt built, None for all), as Qt's source gives them: [{module, path, Id, Name, Version,
    LicenseId, Copyright: [...], text}], where text
    is the licence's terms as the bundled copy has them (its LicenseFile, else the file of
    LICENSES/ the licence id names)."""
    wanted = component.get("attributions")
    if not wanted:
        return []
    source = next(s for s in component["resolved"] if s["name"] == component["sources"][0]["name"])
    folder = qt_source_files(source)
    out = []
    for module, entries in wanted.items():
        for entry in entries:
            feature = component.get("attribution_features", {}).get(entry)
            if feature and features is not None and not features.get(feature, False):
                continue
            path, _, ident = entry.partition("#")
            with open(os.path.join(folder, path, "qt_attribution.json"), encoding="utf-8") as f:
                items = json.loads(f.read(), strict=False)
            items = items if isinstance(items, list) else [items]
            item = next((i for i in items if i["Id"] == ident), None)
            if item is None:
                raise SystemExit(f"{path}/qt_attribution.json has no {ident}")
            lines = item.get("Copyright", [])
            lines = [lines] if isinstance(lines, str) else lines
            texts = []
            if item.get("LicenseFile"):
                texts.append(os.path.normpath(os.path.join(path, item["LicenseFile"])))
            else:
                texts += [f"LICENSES/{i}.txt" for i in re.findall(r"[A-Za-z0-9.+-]+",
                                                                  item["LicenseId"])
                          if i not in ("AND", "OR", "WITH")]
            text = ""
            for t in texts:
                with open(os.path.join(folder, t), encoding="utf-8", errors="replace") as f:
                    text += f"[{t}]\n" + f.read().strip() + "\n\n"
            out.append({"module": module, "path": path, "Id": ident, "Name": item["Name"],
                        "Version": item.get("Version", "NOASSERTION"),
                        "LicenseId": item["LicenseId"], "Copyright": lines, "text": text})
    return out


def qt_source_files(source):
    """Qt's attribution files and licence texts from its Debian source's upstream tarball,
    unpacked once into the cache beside it."""
    tarball = source_file(source, r"\.orig\.tar\.\w+$")
    if tarball is None:
        raise SystemExit(f"the upstream tarball of {source['name']} {source['version']} is "
                         "not served by apt's archive: Qt's attributions cannot be read")
    folder = tarball + ".attributions"
    if os.path.isdir(folder):
        return folder
    partial = f"{folder}.{os.getpid()}.partial"
    wanted = re.compile(r"(^|/)(qt_attribution\.json|[^/]*(LICEN[CS]E|COPYING)[^/]*)$|^LICENSES/")
    with tarfile.open(tarball) as tar:
        for m in tar:
            rel = m.name.split("/", 1)[-1]
            if m.isfile() and wanted.search(rel):
                target = os.path.join(partial, rel)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as f:
                    f.write(tar.extractfile(m).read())
    os.replace(partial, folder)
    return folder


def concluded(component):
    """The licences of all the code in a component, joined with AND: its own and those of
    the code it bundles (a combination is under all of them at once, never a choice)."""
    parts = [component["license"]]
    parts += [a["LicenseId"] for a in component.get("qt", [])]
    parts += [b["license"] for b in component.get("bundled", [])]
    return and_join(parts)


def and_join(expressions):
    unique = list(dict.fromkeys(expressions))
    if len(unique) == 1:
        return unique[0]
    return " AND ".join(f"({e})" if " " in e and not re.fullmatch(r"[^()\s]+ WITH [^()\s]+", e)
                        else e for e in unique)


def source_copyright(source):
    """The path of debian/copyright of a resolved source package, taken from its Debian
    tarball (fetched through apt with its checksum checked, into the cache that the release's
    source offer uses) and kept beside it: for a library built from a source package whose
    binary packages this system does not have."""
    debian = next((f for f in source["files"] if re.search(r"\.debian\.tar\.\w+$", f["name"])),
                  None)
    if debian is None:
        raise SystemExit(f"{source['name']} {source['version']} has no Debian tarball")
    folder = os.path.join(cache_dir(), "sources")
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, debian["name"] + ".copyright")
    if os.path.isfile(target):
        return target
    tarball = os.path.join(folder, debian["name"])
    if not os.path.isfile(tarball) or sha256_file(tarball) != debian["sha256"]:
        partial = f"{tarball}.{os.getpid()}.partial"
        subprocess.run(["/usr/lib/apt/apt-helper", "download-file", debian["uri"], partial,
                        "SHA256:" + debian["sha256"]], check=True, capture_output=True)
        os.replace(partial, tarball)
    with tarfile.open(tarball) as tar:
        text = tar.extractfile("debian/copyright").read()
    with open(f"{target}.{os.getpid()}", "wb") as f:
        f.write(text)
    os.replace(f"{target}.{os.getpid()}", target)
    return target


def sha256_file(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


# --- Debian's copyright files.

def paragraphs(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    paras = [p for p in re.split(r"\n[ \t]*\n", text) if p.strip()]
    return text, paras


def fields(para):
    """The fields of a deb822 paragraph: {name: value with continuation lines}."""
    out, name = {}, None
    for line in para.splitlines():
        if line.startswith("#"):
            continue
        if line[:1] in (" ", "\t") and name:
            out[name] += "\n" + line
            continue
        m = re.match(r"([A-Za-z-]+):\s?(.*)", line)
        if m:
            name = m.group(1)
            out[name] = m.group(2)
    return out


def license_names(value):
    first = value.split("\n", 1)[0].strip()
    names = [first]
    names += [n.strip() for n in re.split(r"\s+(?:or|and)\s+|,\s*", first) if n.strip()]
    return names


def standalone_licenses(paras):
    out = {}
    for p in paras:
        f = fields(p)
        if "License" in f and "Files" not in f and "\n" in f["License"]:
            name = f["License"].split("\n", 1)[0].strip()
            out.setdefault(name, f["License"].split("\n", 1)[1])
    return out


def deindent(body):
    lines = []
    for line in body.splitlines():
        line = line[1:] if line.startswith(" ") else line
        lines.append("" if line.strip() == "." else line)
    return "\n".join(lines).rstrip() + "\n"


def copyright_excerpt(entry):
    """The stanzas (or excerpts) ENTRY selects from its copyright file, and the names of the
    licences they name with their texts from the same file."""
    path = entry.get("copyright_path", entry["copyright"])
    text, paras = paragraphs(path)
    chosen, licenses = [], {}
    if "excerpts" in entry:
        lines = text.splitlines()
        for start, end in entry["excerpts"]:
            if start == "^" and end == "$":
                chosen.append(text.strip())
                continue
            i = next(n for n, l in enumerate(lines) if re.search(start, l))
            j = next(n for n, l in enumerate(lines[i + 1:], i + 1) if re.search(end, l))
            chosen.append("\n".join(lines[i:j]).strip())
    elif "select" in entry:
        standalone = standalone_licenses(paras)
        for p in paras:
            f = fields(p)
            if "Files" not in f:
                continue
            patterns = f["Files"].split()
            if any(re.search(rx, pat) for rx in entry["select"] for pat in patterns):
                chosen.append(p.strip())
                names = license_names(f.get("License", ""))
                for name in names[:1] if names[0] in standalone else names[1:]:
                    if name in standalone:
                        licenses.setdefault(name, deindent(standalone[name]))
    for name in entry.get("licenses", []):
        standalone = standalone_licenses(paras)
        licenses.setdefault(name, deindent(standalone[name]))
    if not chosen and "text" not in entry:
        raise SystemExit(f"{path}: nothing selected by {entry.get('select')}")
    return chosen, licenses
