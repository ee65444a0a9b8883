#!/usr/bin/env python3
"""Writes which of Qt's source files went into the libraries that Vantorel ships, one path
(relative to Qt's source) a line: the sources compiled into each shipped target and the
static libraries linked into them, the files those include (ninja's dependency log, after
the build), and the inputs of the files generated for them (the MIME database, shaders).
tests/release checks the notices' Qt attributions against it.

  qt_sources.py QT_BUILD_DIR QT_SOURCE_DIR OUT"""

import os
import re
import subprocess
import sys

# The targets whose code is in the shipped DLLs (components.json: qt6-base's files), and
# Qt's bundled static libraries, linked into them.
TARGETS = r"(Core|Gui|Widgets|QWindowsIntegrationPlugin|QModernWindowsStylePlugin|Bundled\w+)"
SHIPPED = TARGETS + r"\.dir/"


def edges(ninja):
    """(outputs, inputs) of each build statement, continuation lines joined."""
    text = re.sub(r"\$\n\s*", "", ninja)
    for m in re.finditer(r"^build (.*?)(?<!\$): (\S+)(.*)$", text, re.M):
        outputs = m.group(1).replace("$ ", "\0").split()
        inputs = m.group(3).replace("$ ", "\0").split()
        explicit = inputs[:next((n for n, i in enumerate(inputs) if i in ("|", "||")),
                                len(inputs))]
        yield ([o.replace("\0", " ") for o in outputs], m.group(2),
               [i.replace("\0", " ") for i in explicit],
               [i.replace("\0", " ") for i in inputs if i not in ("|", "||")])


def main():
    build, source, out = (os.path.realpath(a) for a in sys.argv[1:4])
    with open(os.path.join(build, "build.ninja"), encoding="utf-8") as f:
        ninja = f.read()
    made = {}
    objects, files = [], set()
    for outputs, rule, inputs, every in edges(ninja):
        for o in outputs:
            made[o.replace("${cmake_ninja_workdir}", "")] = inputs
        if any(re.search(SHIPPED, o) and o.endswith(".obj") for o in outputs):
            objects += outputs
            files.update(inputs)
        # The files generated before a shipped target's objects (included, not compiled).
        if re.fullmatch("cmake_object_order_depends_target_" + TARGETS,
                        outputs[0]):
            files.update(i for i in every if re.search(r"\.(cpp|c|h|inc)$", i))
    # What the objects include, where the build has run.
    deps = subprocess.run(["ninja", "-C", build, "-t", "deps", *objects], capture_output=True,
                          text=True)
    if deps.returncode == 0:
        files.update(l.strip() for l in deps.stdout.splitlines() if l.startswith("    "))
    # Generated sources: what they were generated from, two levels down.
    for _ in range(2):
        for f in list(files):
            rel = os.path.relpath(f, build) if os.path.isabs(f) else f
            files.update(made.get(rel, []))
    paths = sorted({os.path.relpath(os.path.realpath(os.path.join(build, f)), source)
                    for f in files} - {"."})
    with open(out, "w", encoding="utf-8") as f:
        f.writelines(p + "\n" for p in paths if not p.startswith(".."))


if __name__ == "__main__":
    main()
