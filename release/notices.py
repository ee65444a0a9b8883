#!/usr/bin/env python3
"""Writes the notices of one artifact: every component it carries with its version, the Debian
source package it was built from, its licence, the copyright lines and licence terms from that
package's copyright file, where its source is offered, and the full texts of the licences.

  notices.py ARTIFACT OUT [--built "gmp=VERSION;mpfr4=VERSION;..."] [--qt-prefix DIR]
             [--format text|html|source-index]

ARTIFACT is windows, web or npm (the npm package, whose modules carry the page's components);
--built names the source packages the build compiled itself,
--qt-prefix the Qt built for Windows (its features say which of Qt's pieces are inside)."""

import argparse
import html
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import components  # noqa: E402

RULE = "=" * 78
COMMON = "/usr/share/common-licenses"
TEXT_TITLES = {
    "GPL-2": "GNU General Public License, version 2",
    "GPL-3": "GNU General Public License, version 3",
    "LGPL-2.1": "GNU Lesser General Public License, version 2.1",
    "LGPL-3": "GNU Lesser General Public License, version 3",
    "Apache-2.0": "Apache License, version 2.0",
}
WHAT = {"windows": "for Windows", "web": "as a web page", "npm": "as an npm package"}
# The table of components each artifact takes: the npm package's modules carry the page's.
TABLE = {"npm": "web"}


def offer_entries(table):
    """What the offer names, component by component: (component, resolved source, {file:
    held}) for each source package whose source the release offers."""
    out = []
    for c in table:
        if c.get("source_offer") is False:
            continue
        for s in c.get("resolved", []):
            out.append((c, s, components.held(s)))
    return out


def source_offer(artifact, table):
    version = components.project_version()
    # The npm package is published apart from its release, which offers its source.
    where = (["Public License) is published with the release this package is part of (its",
              f"tarball vantorel-{version}.tgz is one of the release's files), in the folder",
              "source/ of that release:"] if artifact == "npm" else
             ["Public License) is published at the same place as the package itself, in the",
              "folder source/ of the same release:"])
    lines = [
        "Where the source is",
        "-------------------",
        "The Corresponding Source of everything in this package whose licence asks for it",
        "(the GNU General Public License, the GNU Lesser General Public License, the Common",
        *where,
        "",
        f"  source/vantorel-{version}-source.tar.gz  the project's own source at the"
        " release's commit, with the build scripts (scripts/windows, scripts/web, scripts/release)",
    ]
    if artifact == "web":
        lines.append(
            f"  source/vantorel-{version}-wasm-relink.tar.gz  the module's own object"
            " files and the command that links them with GMP and MPFR, to link it again with a"
            " changed GMP or MPFR (LGPL-3 section 4(d)(0))")
    elif artifact == "npm":
        lines.append(
            f"  source/vantorel-{version}-wasm-relink.tar.gz  the own object files of this"
            " package's modules, vantorel.wasm and vantorel-cli.wasm (in it: npm and npm-cli), and"
            " the commands that link them with GMP and MPFR, to link them again with a changed GMP"
            " or MPFR (LGPL-3 section 4(d)(0)); its README.txt says how")
    lacking = []
    for c, s, held in offer_entries(table):
        lines.append(f"  Debian source package {s['name']} {s['version']} ({short(c)}):")
        for f in s["files"]:
            if held[f["name"]]:
                lines.append(f"    source/{f['name']}")
            else:
                lacking.append((s, f))
                lines.append(f"    NOT in source/: {f['name']} (SHA256 {f['sha256']})")
    if lacking:
        lines += ["", "Not in this release: Debian's archive did not serve these files when it was",
                  "built. Each is part of the Debian source package named, and can be had from",
                  "Debian (`apt-get source NAME=VERSION`, or Debian's archive of past packages)."]
        for s, f in lacking:
            lines.append(f"  {f['name']}: {s['name']} {s['version']}")
    for c in table:
        if c.get("source_offer") is False:
            src = ", ".join(f"{s['name']} {s['version']}" for s in c["resolved"])
            lines += ["", f"{c['name']}: under {c['license']},",
                      "which asks for no source; it is not in source/, and it comes from Debian's",
                      f"source package {src}."]
    lines += [
        "",
        "Each .dsc is a Debian source package: unpack it with `dpkg-source -x FILE.dsc`",
        "beside the files it lists.",
        "This offer is valid for as long as the package is offered, and for three years",
        "after that at the same place.",
    ]
    return "\n".join(lines)


def short(c):
    return c["name"].split(" (")[0]


def write(artifact, built, qt_prefix=None):
    table = components.resolve(TABLE.get(artifact, artifact), built, qt_prefix)
    version = components.project_version()
    out, texts, licenses = [], [], {}
    title = f"Vantorel {version} {WHAT[artifact]}: notices of the software it contains"
    out += [title, "=" * len(title), ""]
    out.append(
        "Vantorel is free software under the MIT licence. This package also contains the\n"
        "software of others, listed below: each with its version, the Debian source package\n"
        "it was built from, its licence, and the copyright lines and licence terms from that\n"
        "source package's copyright file (debian/copyright); for the code that Qt and GCC's\n"
        "runtime carry inside them, as their own copies give it. The full texts of the\n"
        "licences they name follow at the end.\n")
    out.append("Contents")
    out.append("--------")
    for c in table:
        src = ", ".join(f"{s['name']} {s['version']}" for s in c["resolved"])
        out.append(f"  {c['id']}: {c['name']} {c['version']} ({c['license']}"
                   + (f"; Debian source {src})" if src else ")"))
        for a in c.get("qt", []):
            out.append(f"    inside {a['module']}: {a['Name']} {a['Version']} ({a['LicenseId']})")
        for b in c.get("bundled", []):
            out.append(f"    inside: {b['name']} {b['version']} ({b['license']})")
    out.append("")
    out.append(source_offer(artifact, table))
    out.append("")
    for c in table:
        out += [RULE, f"Component: {c['id']}", f"Name: {c['name']}", f"Version: {c['version']}"]
        for s in c["resolved"]:
            dsc = next(f for f in s["files"] if f["name"].endswith(".dsc"))
            where = " (Debian 13)" if s.get("apt") == "trixie" else ""
            out.append(f"Debian source package{where}: {s['name']} {s['version']} ({dsc['name']}, "
                       f"SHA256 {dsc['sha256']})")
        out.append(f"Licence: {c['license']}")
        if c.get("qt") or c.get("bundled"):
            out.append(f"Licences of all the code inside: {components.concluded(c)}")
        if c.get("declared"):
            out.append(f"Licence as the source declares it: {c['declared']}")
        if c.get("conveyed"):
            out.append(c["conveyed"])
        out.append(RULE)
        out.append("")
        if c.get("copyright_text"):
            with open(os.path.join(components.ROOT, c["copyright_text"]), encoding="utf-8") as f:
                out.append(f.read().strip())
            out.append("")
        if c.get("copyright"):
            chosen, found = components.copyright_excerpt(c)
            out.append(f"From {c['copyright']} (Debian's copyright file of "
                       f"{c['resolved'][0]['name']}):")
            out.append("")
            out += [p + "\n" for p in chosen]
            for name, text in found.items():
                licenses.setdefault((name, c["copyright"]), text)
        if c.get("qt"):
            out += ["The code Qt carries inside the DLLs, as Qt's own qt_attribution.json files",
                    "give it (their licence terms follow below):", ""]
        for a in c.get("qt", []):
            out.append(f"-- {a['Name']} {a['Version']}, in {a['module']} "
                       f"({a['path']}/qt_attribution.json: {a['Id']})")
            out.append(f"License: {a['LicenseId']}")
            out += [f"  {l}" for l in a["Copyright"]]
            out.append("")
            licenses.setdefault((f"{a['Name']}: {a['LicenseId']}", "Qt's source"), a["text"])
        for b in c.get("bundled", []):
            out.append(f"-- {b['name']} {b['version']} ({b['path']} of {b['source']})")
            out.append(f"License: {b['license']}")
            out += [f"  {l}" for l in b["copyright"]]
            out.append(b["note"])
            out.append("")
            licenses.setdefault((f"{b['name'].split(' (')[0]}: {b['license']}",
                                 f"GCC's copy, {b['path']}"), b["text"])
        for name in c.get("texts", []):
            if name not in texts:
                texts.append(name)
    if licenses:
        out += [RULE, "Licence terms named above, from the copyright files and the copies", RULE,
                ""]
        for (name, path), text in licenses.items():
            out += [f"-- License: {name} (from {path})", "", text]
    for name in texts:
        out += [RULE, f"{TEXT_TITLES.get(name, name)} (the full text, from {COMMON}/{name})",
                RULE, ""]
        with open(os.path.join(COMMON, name), encoding="utf-8") as f:
            out.append(f.read().rstrip() + "\n")
    return "\n".join(out).rstrip() + "\n"


def source_index(artifact, built):
    """The page's source/index.html: what is offered, as links to files beside it."""
    table = components.resolve(artifact, built)
    version = components.project_version()
    items = [(f"vantorel-{version}-source.tar.gz",
              "Vantorel's own source at this release's commit, with its build scripts "
              "(scripts/web builds the page)"),
             (f"vantorel-{version}-wasm-relink.tar.gz",
              "the WebAssembly module's own object files and the command that links them with "
              "GMP and MPFR: to link the module again with a changed GMP or MPFR")]
    permissive, lacking = [], []
    for c, s, held in offer_entries(table):
        for f in s["files"]:
            text = (f"{short(c)}: Debian source package {s['name']} {s['version']}"
                    + (" (the .dsc; unpack with dpkg-source -x)" if f["name"].endswith(".dsc")
                       else ""))
            if held[f["name"]]:
                items.append((f["name"], text))
            else:
                lacking.append(f"{f['name']} ({text}): not in this release, as Debian's archive "
                               "did not serve it when it was built; it can be had from Debian "
                               f"(apt-get source {s['name']}={s['version']})")
    for c in table:
        if c.get("source_offer") is False:
            for s in c.get("resolved", []):
                permissive.append(f"{c['name']} {c['version']} ({c['license']}; Debian source "
                                  f"package {s['name']} {s['version']})")
    rows = "\n".join(f'<li><a href="{html.escape(name)}">{html.escape(name)}</a>: '
                      f"{html.escape(text)}</li>" for name, text in items)
    extra = "\n".join(f"<li>{html.escape(p)}</li>" for p in permissive)
    missing = "".join(f"<li>{html.escape(p)}</li>\n" for p in lacking)
    missing = f"<p>Not here:</p>\n<ul>\n{missing}</ul>\n" if missing else ""
    return f"""<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Vantorel {version}: source code</title>
</head>
<body>
<h1>Vantorel {version}: the source of this page</h1>
<p>The web page runs Vantorel's own code, GNU MP, GNU MPFR and the WASI C library, compiled
together into one WebAssembly module. GMP and MPFR are under the GNU Lesser General Public
License; their source, and what is needed to link the module again with changed versions of
them, is here, with the source of the C library:</p>
<ul>
{rows}
</ul>
{missing}<p>The module also holds these libraries, whose licence asks for no source (their notices are
in <a href="../notices.txt">notices.txt</a>, with everyone's):</p>
<ul>
{extra}
</ul>
</body>
</html>
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("artifact", choices=sorted(WHAT))
    ap.add_argument("out")
    ap.add_argument("--built", default="")
    ap.add_argument("--qt-prefix", help="the Qt built for Windows: which of its pieces it has")
    ap.add_argument("--format", choices=["text", "html", "source-index"], default="text")
    a = ap.parse_args()
    if a.format == "source-index":
        with open(a.out, "w", encoding="utf-8") as f:
            f.write(source_index(a.artifact, a.built))
        return
    text = write(a.artifact, a.built, a.qt_prefix)
    if a.format == "html":
        text = ('<!doctype html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
                "<title>Vantorel: notices</title>\n</head>\n<body>\n<pre>"
                + html.escape(text) + "</pre>\n</body>\n</html>\n")
    # Windows readers: CRLF line ends in the folder's NOTICES.txt.
    newline = "\r\n" if a.artifact == "windows" else "\n"
    with open(a.out, "w", encoding="utf-8", newline=newline) as f:
        f.write(text)


if __name__ == "__main__":
    main()
