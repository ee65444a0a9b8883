#!/usr/bin/env python3
"""Writes an SPDX 2.3 JSON document for one artifact of a release: the artifact with its
checksum, Vantorel and every other component it carries with version, licence and copyright,
each generated from its Debian source package, named with its .dsc and that file's SHA256.

  sbom.py ARTIFACT_KIND FILE OUT --built "gmp=VERSION ..." --source-archive PATH
          [--qt-prefix DIR]

ARTIFACT_KIND is deb, windows or web; FILE the artifact."""

import argparse
import datetime
import json
import os
import re
import subprocess
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import components  # noqa: E402

HOLDER = "The Vantorel developers"
# Licence references that the SPDX licence list lacks, with the text they stand for.
EXTRACTED = {
    "LicenseRef-Lucent-gdtoa": ("Lucent Technologies' gdtoa licence",
                                "/usr/share/doc/mingw-w64-x86-64-dev/copyright", "Lucent"),
    "LicenseRef-public-domain": ("Public domain",
                                 "/usr/share/doc/mingw-w64-x86-64-dev/copyright",
                                 "public-domain"),
}
PURPOSE = {"deb": "INSTALL", "windows": "APPLICATION", "web": "APPLICATION"}


sha256 = components.sha256_file


def spdx_id(text):
    return "SPDXRef-" + re.sub(r"[^A-Za-z0-9.-]", "-", text)


def git(*args):
    return subprocess.run(["git", "-C", components.ROOT, *args], check=True,
                          capture_output=True, text=True).stdout.strip()


def created():
    """The commit's time, never the clock's: the same commit makes the same document."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH") or git("log", "-1", "--format=%ct", "HEAD")
    when = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
    return when.strftime("%Y-%m-%dT%H:%M:%SZ")


def in_artifact(c, artifact):
    """A Windows component limited to one package: the installer's stub is in -setup.exe."""
    only = c.get("packages")
    return not only or ("setup" in only and artifact.endswith("-setup.exe"))


def copyright_lines(c):
    if c.get("copyright_text"):
        with open(os.path.join(components.ROOT, c["copyright_text"]), encoding="utf-8") as f:
            return "\n".join(l for l in f.read().splitlines() if l.startswith("Copyright"))
    lines = []
    entries = [c] + c.get("extra", [])
    for entry in entries:
        if not entry.get("copyright"):
            continue
        # A piece that the copyright file does not list apart gives its lines in its text.
        lines += ["Copyright " + l[10:].strip() for l in entry.get("text", "").splitlines()
                  if l.startswith("Copyright:")]
        chosen, _ = components.copyright_excerpt(entry)
        for p in chosen:
            if "excerpts" in entry:
                # Each copyright statement with the lines that continue it.
                for block in re.split(r"\n\s*\n", p):
                    if re.match(r"\s*(Copyright|\S+ is Copyright)", block):
                        lines.append(" ".join(l.strip() for l in block.splitlines()))
                continue
            f = components.fields(p)
            for l in f.get("Copyright", "").splitlines():
                l = l.strip()
                if l and l not in ("-", "public-domain"):
                    lines.append(l if l.lower().startswith("copyright") else "Copyright " + l)
    seen = []
    for l in lines:
        if l not in seen:
            seen.append(l)
    return "\n".join(seen) or "NOASSERTION"


def purl(name, version):
    return f"pkg:deb/debian/{name}@{urllib.parse.quote(version, safe='')}?arch=source"


def generic_purl(name, version):
    name = urllib.parse.quote(name.lower(), safe="")
    return f"pkg:generic/{name}" + (f"@{urllib.parse.quote(version, safe='')}"
                                    if version != "NOASSERTION" else "")


def purl_ref(locator):
    return {"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
            "referenceLocator": locator}


def bundled(c):
    """The code a component carries inside it, as packages of their own: Qt's attributions
    and the GCC runtime's bundled copies. (id, name, version, licence, copyright, text)."""
    for a in c.get("qt", []):
        yield (a["Id"], a["Name"], a["Version"], a["LicenseId"], "\n".join(a["Copyright"]),
               f"{a['Name']}, built into {a['module']} from Qt's copy ({a['path']})", a["text"])
    for b in c.get("bundled", []):
        yield (b["id"], b["name"], b["version"], b["license"], "\n".join(b["copyright"]),
               f"{b['name']}: {b['path']} of {b['source']}", b["text"])


def document(kind, artifact, built, source_archive, qt_prefix=None):
    table = components.resolve("deb" if kind == "deb" else kind, built, qt_prefix)
    version = components.project_version()
    name = os.path.basename(artifact)
    digest = sha256(artifact)
    packages, relationships, refs = [], [], set()
    art_id = "SPDXRef-Artifact"
    relationships.append({"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
                          "relatedSpdxElement": art_id})
    all_licenses, ref_texts = [], {}
    table = [c for c in table if in_artifact(c, name)]
    for c in table:
        cid = spdx_id("Component-" + c["id"])
        lic = components.concluded(c)
        all_licenses.append(lic)
        refs.update(re.findall(r"LicenseRef-[A-Za-z0-9.-]+", lic))
        pkg = {
            "SPDXID": cid,
            "name": c["id"],
            "versionInfo": c["version"],
            "downloadLocation": "NOASSERTION",
            "filesAnalyzed": False,
            "licenseConcluded": lic,
            "licenseDeclared": c.get("declared", lic),
            "copyrightText": copyright_lines(c),
            "description": c["name"],
            "primaryPackagePurpose": "LIBRARY" if c["id"] != "vantorel" else "APPLICATION",
        }
        refs.update(re.findall(r"LicenseRef-[A-Za-z0-9.-]+", pkg["licenseDeclared"]))
        if c["id"] == "vantorel":
            pkg["supplier"] = f"Organization: {HOLDER}"
            pkg["originator"] = f"Organization: {HOLDER}"
            pkg["externalRefs"] = [purl_ref(generic_purl("vantorel", version))]
        else:
            pkg["supplier"] = "Organization: Debian"
            entry = c.get("version_source", c["resolved"][0]["entry"])
            main = next(s for s in c["resolved"] if s["entry"] == entry)
            pkg["externalRefs"] = [purl_ref(purl(main["name"], main["version"]))]
        packages.append(pkg)
        relationships.append({"spdxElementId": art_id, "relationshipType": "CONTAINS",
                              "relatedSpdxElement": cid})
        for ident, title, ver, blic, lines, description, text in bundled(c):
            bid = spdx_id(f"Bundled-{c['id']}-{ident}")
            for ref in re.findall(r"LicenseRef-[A-Za-z0-9.-]+", blic):
                ref_texts.setdefault(ref, (ref[11:].replace("-", " "), text))
            refs.update(re.findall(r"LicenseRef-[A-Za-z0-9.-]+", blic))
            packages.append({
                "SPDXID": bid, "name": ident, "versionInfo": ver,
                "downloadLocation": "NOASSERTION", "filesAnalyzed": False,
                "licenseConcluded": blic, "licenseDeclared": blic,
                "copyrightText": lines or "NOASSERTION", "description": description,
                "primaryPackagePurpose": "LIBRARY",
                "externalRefs": [purl_ref(generic_purl(ident, ver))],
            })
            relationships.append({"spdxElementId": cid, "relationshipType": "CONTAINS",
                                  "relatedSpdxElement": bid})
        for s in c.get("resolved", []):
            dsc = next(f for f in s["files"] if f["name"].endswith(".dsc"))
            sid = spdx_id(f"Source-{s['name']}-{s['version']}")
            if not any(p["SPDXID"] == sid for p in packages):
                packages.append({
                    "SPDXID": sid,
                    "name": s["name"],
                    "versionInfo": s["version"],
                    "packageFileName": dsc["name"],
                    # Not the builder's mirror: the purl below names it for every builder.
                    "downloadLocation": "NOASSERTION",
                    "supplier": "Organization: Debian",
                    "filesAnalyzed": False,
                    "checksums": [{"algorithm": "SHA256", "checksumValue": dsc["sha256"]}],
                    "licenseConcluded": "NOASSERTION",
                    "licenseDeclared": "NOASSERTION",
                    "copyrightText": "NOASSERTION",
                    "description": f"Debian source package {s['name']} {s['version']}: "
                                   + ", ".join(f["name"] for f in s["files"]),
                    "primaryPackagePurpose": "SOURCE",
                    "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER",
                                      "referenceType": "purl",
                                      "referenceLocator": purl(s["name"], s["version"])}],
                })
            relationships.append({"spdxElementId": cid, "relationshipType": "GENERATED_FROM",
                                  "relatedSpdxElement": sid})
        if c["id"] == "vantorel" and source_archive:
            sid = "SPDXRef-Source-vantorel"
            packages.append({
                "SPDXID": sid,
                "name": "vantorel-source",
                "versionInfo": version,
                "packageFileName": os.path.basename(source_archive),
                "downloadLocation": "NOASSERTION",
                "supplier": f"Organization: {HOLDER}",
                "filesAnalyzed": False,
                "checksums": [{"algorithm": "SHA256", "checksumValue": sha256(source_archive)}],
                "licenseConcluded": "MIT",
                "licenseDeclared": "MIT",
                "copyrightText": copyright_lines(c),
                "description": "The project's source at the release's commit (git archive)",
                "primaryPackagePurpose": "SOURCE",
            })
            relationships.append({"spdxElementId": cid, "relationshipType": "GENERATED_FROM",
                                  "relatedSpdxElement": sid})
    artifact_pkg = {
        "SPDXID": art_id,
        "name": name,
        "versionInfo": version,
        "packageFileName": name,
        "downloadLocation": "NOASSERTION",
        "supplier": f"Organization: {HOLDER}",
        "filesAnalyzed": False,
        "checksums": [{"algorithm": "SHA256", "checksumValue": digest}],
        "licenseConcluded": components.and_join(all_licenses),
        "licenseDeclared": "NOASSERTION",
        "copyrightText": "NOASSERTION",
        "primaryPackagePurpose": PURPOSE[kind],
    }
    packages.insert(0, artifact_pkg)
    extracted = []
    for ref in sorted(refs):
        if ref in ref_texts:
            title, text = ref_texts[ref]
            extracted.append({"licenseId": ref, "name": title, "extractedText": text,
                              "seeAlsos": []})
            continue
        title, path, stanza = EXTRACTED[ref]
        text = components.standalone_licenses(components.paragraphs(path)[1]).get(stanza)
        if text is None:  # the text is in a Files stanza of its own
            for p in components.paragraphs(path)[1]:
                f = components.fields(p)
                if f.get("License", "").split("\n", 1)[0].strip() == stanza and "\n" in f["License"]:
                    text = f["License"].split("\n", 1)[1]
                    break
        extracted.append({"licenseId": ref, "name": title,
                          "extractedText": components.deindent(text or title),
                          "seeAlsos": []})
    commit = git("rev-parse", "HEAD")
    doc = {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": name,
        # One per release and document: a corrected artifact gets a document of its own only
        # with a new commit, never one that reuses another's name.
        "documentNamespace": f"https://vantorel.org/spdx/vantorel-{version}-{commit}/"
                             + urllib.parse.quote(name),
        "creationInfo": {"created": created(),
                         "creators": [f"Organization: {HOLDER}",
                                      f"Tool: vantorel-release-{version}"]},
        "documentDescribes": [art_id],
        "packages": packages,
        "relationships": relationships,
    }
    if extracted:
        doc["hasExtractedLicensingInfos"] = extracted
    return doc


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("kind", choices=sorted(PURPOSE))
    ap.add_argument("artifact")
    ap.add_argument("out")
    ap.add_argument("--built", default="")
    ap.add_argument("--source-archive", default="")
    ap.add_argument("--qt-prefix", help="the Qt built for Windows: which of its pieces it has")
    a = ap.parse_args()
    doc = document(a.kind, a.artifact, a.built, a.source_archive, a.qt_prefix)
    with open(a.out, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=2, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
