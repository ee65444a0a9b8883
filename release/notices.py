#!/usr/bin/env python3
"""Writes the notices of one artifact: every component it carries with its version, the Debian
source package it was built from, its licence, the copyright lines and licence terms from that
package's copyright file, where its source is offered, and the full texts of the licences.

  notices.py ARTIFACT OUT [--built "gmp=VERSION;mpfr4=VERSION;..."] [--format text|html]

ARTIFACT is windows or web; --built names the source packages the build compiled itself."""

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
    "LGPL-3": "GNU Lesser General Public License, version 3",
    "Apache-2.0": "Apache License, version 2.0",
}
WHAT = {"windows": "for Windows", "web": "as a web page"}


def source_offer(artifact, table):
    lines = [
        "Where the source is",
        "-------------------",
        "The Corresponding Source of everything in this package that is under the GNU",
        "General Public License or the GNU Lesser General Public License is published at",
        "the same place as the package itself, in the folder source/ of the same release:",
        "",
        f"  source/vantorel-{components.project_version()}-source.tar.gz  the project's own source at the"
        " release's commit, with the build scripts (scripts/windows, scripts/web, scripts/release)",
    ]
    for c in table:
        if c.get("source_offer") is False:
            continue
        for s in c.get("resolved", []):
            dsc = next(f["name"] for f in s["files"] if f["name"].endswith(".dsc"))
            others = ", ".join(f["name"] for f in s["files"] if not f["name"].endswith(".dsc"))
            lines.append(f"  source/{dsc}  ({c['name'].split(' (')[0]}; with {others})")
    if artifact == "web":
        lines.append(
            f"  source/vantorel-{components.project_version()}-wasm-relink.tar.gz  the module's own object"
            " files and the command that links them with GMP and MPFR, to link it again with a"
            " changed GMP or MPFR (LGPL-3 section 4(d)(0))")
    for c in table:
        if c.get("source_offer") is False:
            src = ", ".join(f"{s['name']} {s['version']}" for s in c["resolved"])
            lines += ["", f"{c['name']}: under {c['license']},",
                      "which asks for no source; it is not in source/, and it comes from Debian's",
                      f"source package {src}."]
    lines += [
        "",
        "Each .dsc is a Debian source package: unpack it with `dpkg-source -x FILE.dsc`.",
        "The same files can be had from Debian's archive (`apt-get source NAME=VERSION`).",
        "This offer is valid for as long as the package is offered, and for three years",
        "after that at the same place.",
    ]
    return "\n".join(lines)


def write(artifact, built):
    table = components.resolve(artifact, built)
    version = components.project_version()
    out, texts, licenses = [], [], {}
    title = f"Vantorel {version} {WHAT[artifact]}: notices of the software it contains"
    out += [title, "=" * len(title), ""]
    out.append(
        "Vantorel is free software under the MIT licence. This package also contains the\n"
        "software of others, listed below: each with its version, the Debian source package\n"
        "it was built from, its licence, and the copyright lines and licence terms from that\n"
        "source package's copyright file (debian/copyright). The full texts of the licences\n"
        "they name follow at the end.\n")
    out.append("Contents")
    out.append("--------")
    for c in table:
        src = ", ".join(f"{s['name']} {s['version']}" for s in c["resolved"])
        out.append(f"  {c['id']}: {c['name']} {c['version']} ({c['license']}"
                   + (f"; Debian source {src})" if src else ")"))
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
        for extra in c.get("extra", []):
            out.append(f"-- {extra['title']}")
            out.append("")
            if extra.get("text"):
                out.append(extra["text"])
                out.append("")
            chosen, found = components.copyright_excerpt(extra)
            if chosen:
                out.append(f"From {extra['copyright']}:")
                out.append("")
                out += [p + "\n" for p in chosen]
            for name, text in found.items():
                licenses.setdefault((name, extra["copyright"]), text)
        for name in c.get("texts", []):
            if name not in texts:
                texts.append(name)
    if licenses:
        out += [RULE, "Licence terms named above, from the copyright files", RULE, ""]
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
    permissive = []
    for c in table:
        for s in c.get("resolved", []):
            if c.get("source_offer") is not False:
                for f in s["files"]:
                    items.append((f["name"], f"{c['name']}: Debian source package {s['name']} "
                                  f"{s['version']}" + (" (the .dsc; unpack with dpkg-source -x)"
                                                       if f["name"].endswith(".dsc") else "")))
            else:
                permissive.append(f"{c['name']} {c['version']} ({c['license']}; Debian source "
                                  f"package {s['name']} {s['version']})")
    rows = "\n".join(f'<li><a href="{html.escape(name)}">{html.escape(name)}</a>: '
                      f"{html.escape(text)}</li>" for name, text in items)
    extra = "\n".join(f"<li>{html.escape(p)}</li>" for p in permissive)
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
<p>The module also holds these libraries, whose licence asks for no source (their notices are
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
    ap.add_argument("--format", choices=["text", "html", "source-index"], default="text")
    a = ap.parse_args()
    if a.format == "source-index":
        with open(a.out, "w", encoding="utf-8") as f:
            f.write(source_index(a.artifact, a.built))
        return
    text = write(a.artifact, a.built)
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
