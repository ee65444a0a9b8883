#!/usr/bin/env python3
"""The web module's relink kit: its own object files and the command that links them with
GMP and MPFR, so that a user can link the module again with changed versions of them
(LGPL-3 section 4(d)(0)). The command is the build's own link line (link.txt) with the
sysroot, GMP, MPFR and the output as arguments.

  relink_kit.py BUILD_WEB OUT.tar.gz"""

import io
import os
import re
import shlex
import sys
import tarfile

SCRIPT = """#!/bin/sh
# Links the page's WebAssembly module (vantorel.wasm) again from its own objects here, with
# the GMP and MPFR given, by the command the release was linked with.
#   relink.sh SYSROOT LIBGMP.a LIBMPFR.a OUT.wasm
# SYSROOT: WASI's sysroot with a libc++abi built with -fwasm-exceptions, as scripts/web in the
# project's source makes it (its cache folder wasm-KEY/sysroot); LIBGMP.a and LIBMPFR.a built
# for wasm32-wasi as scripts/web builds them (wasm-KEY/prefix/lib). Needs clang-19, lld-19 and
# Binaryen's wasm-opt. The page takes the module with its release id: the project's source
# packs the folder again around it (web/pack.mjs), as scripts/web does.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 4 ] || { echo "usage: relink.sh SYSROOT LIBGMP.a LIBMPFR.a OUT.wasm" >&2; exit 2; }
@COMMAND@
# Optimised as the release's module was.
wasm-opt @LEVEL@ "$4" -o "$4"
"""


def main():
    build, out = sys.argv[1:3]
    link_dir = os.path.join(build, "web")
    with open(os.path.join(link_dir, "CMakeFiles", "vantorel_module.dir", "link.txt"),
              encoding="utf-8") as f:
        words = shlex.split(f.read())
    command, files = [], []
    i = 0
    while i < len(words):
        w = words[i]
        if w.startswith("--sysroot="):
            command.append('--sysroot="$1"')
        elif w.startswith("-Wl,--Map="):
            pass
        elif w == "-o":
            command += ["-o", '"$4"']
            i += 1
        elif w.endswith("libgmp.a"):
            command.append('"$2"')
        elif w.endswith("libmpfr.a"):
            command.append('"$3"')
        elif re.search(r"\.(a|o|obj)$", w) and not w.startswith("-"):
            path = os.path.normpath(os.path.join(link_dir, w))
            name = os.path.basename(path)
            files.append((name, path))
            command.append(f'"$here/{name}"')
        else:
            command.append(shlex.quote(w))
        i += 1
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        level = re.search(r"^VANTOREL_WASM_OPT_LEVEL:\w+=(.*)$", f.read(), re.M).group(1)
    script = SCRIPT.replace("@COMMAND@", " ".join(command)).replace("@LEVEL@", shlex.quote(level))
    prefix = "vantorel-wasm-relink/"
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))

    def add(tar, name, data, mode):
        info = tarfile.TarInfo(prefix + name)
        info.size, info.mtime, info.mode = len(data), epoch, mode
        info.uid = info.gid = 0
        info.uname = info.gname = ""
        tar.addfile(info, io.BytesIO(data))

    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.GNU_FORMAT) as tar:
        add(tar, "relink.sh", script.encode(), 0o755)
        for name, path in sorted(files):
            with open(path, "rb") as f:
                add(tar, name, f.read(), 0o644)
    import gzip
    with open(out, "wb") as f:
        with gzip.GzipFile(filename="", mode="wb", fileobj=f, mtime=0, compresslevel=9) as gz:
            gz.write(raw.getvalue())


if __name__ == "__main__":
    main()
