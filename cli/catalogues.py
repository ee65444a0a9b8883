#!/usr/bin/env python3
"""Writes the command's catalogues as C++ tables (web/catalogue.h) from the window's
translations, translations/vantorel_XX.ts, read as XML: the command has no Qt, so no lconvert.
Only finished messages are taken, as lrelease takes them: an unfinished one stays English.
Usage: catalogues.py OUT.cpp translations/vantorel_XX.ts..."""
import json
import re
import sys
import xml.etree.ElementTree as ElementTree


def messages(path):
    found = []
    for context in ElementTree.parse(path).getroot().iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            translation = message.find("translation")
            if message.get("numerus") == "yes" or translation is None:
                continue
            if translation.get("type") or not translation.text:  # unfinished, obsolete, empty
                continue
            found.append([name, message.findtext("source", ""), message.findtext("comment", ""),
                          translation.text])
    return found


def main(out, *files):
    lines = ["// Made by cli/catalogues.py from translations/*.ts when the command is built.",
             '#include "web/catalogue.h"', "", "namespace vantorel {", "", "namespace {"]
    names = []
    for path in files:
        name = re.fullmatch(r".*vantorel_(.+)\.ts", path).group(1)
        entries = messages(path)
        if not entries:
            sys.exit(f"{path}: no finished message")
        ident = "k" + re.sub(r"[^A-Za-z0-9]", "", name)
        names.append((name, ident))
        lines.append(f"constexpr CatalogueEntry {ident}[] = {{")
        # A JSON string, kept in UTF-8, is a C++ literal for these texts.
        lines += ["    {%s}," % ", ".join(json.dumps(f, ensure_ascii=False) for f in e)
                  for e in entries]
        lines.append("};")
    lines += ["", "constexpr Catalogue kCatalogues[] = {"]
    lines += [f"    {{{json.dumps(name)}, {ident}}}," for name, ident in names]
    lines += ["};", "", "}  // namespace", "",
              "std::span<const Catalogue> Catalogues() { return kCatalogues; }", "",
              "}  // namespace vantorel", ""]
    with open(out, "w", encoding="utf-8", newline="\n") as stream:
        stream.write("\n".join(lines))


if __name__ == "__main__":
    main(*sys.argv[1:])
