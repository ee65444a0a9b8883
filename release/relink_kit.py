#!/usr/bin/env python3
"""The relink kit of the WebAssembly modules that link GMP and MPFR: the page's and the npm
package's two. For each its own object files and the command that links them with GMP and
MPFR, so that a user can link the module again with changed versions of them (LGPL-3 section
4(d)(0)). The command is the build's own link line (link.txt) with the sysroot, GMP, MPFR and
the output as arguments. Beside it what a changed GMP or MPFR is
built with: the recipes and their reader (scripts/recipe.sh), the libraries as released with
libc++abi built with exceptions, the versions of everything used (the build's record,
scripts/lock.sh), and rebuild.sh, which builds one library from a source tree and relinks.

  relink_kit.py BUILD_WEB OUT.tar.gz"""

import io
import os
import re
import shlex
import sys
import tarfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
# The recipes of what the module links besides its own objects (scripts/recipes/web/).
RECIPES = ("compiler", "configure", "gmp", "mpfr", "libcxxabi", "libunwind")
# The modules: the kit's name of each (its folder in the kit), the build's folder of its target
# and the target, and the file it is shipped as.
MODULES = (("page", "web", "vantorel_module", "the page's vantorel.wasm"),
           ("npm", "npm/build", "vantorel_package_module", "the npm package's vantorel.wasm"),
           ("npm-cli", "npm/build", "vantorel_package_cli", "the npm package's vantorel-cli.wasm"))

REBUILD = """#!/usr/bin/env bash
# Builds GMP or MPFR for the modules from the source tree given (Debian's source package as the
# release offers it, unpacked with dpkg-source -x and changed as you like), by the recipe the
# release's were built with (build/recipes/web/), and links a module again with it and the
# other library as released (libraries/).
#   rebuild.sh MODULE gmp|mpfr SOURCE OUT.wasm
#   rebuild.sh MODULE released OUT.wasm   the libraries as released, linked again (a check of
#                                         the tools: the module of the release)
# MODULE: @MODULES@ (README.txt), or all: then OUT is a folder, which gets
# MODULE.wasm of each, linked with the one library built.
# Needs the tools README.txt names. The source tree is copied; it is left as it is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: rebuild.sh MODULE|all gmp|mpfr SOURCE OUT | rebuild.sh MODULE|all released OUT"
case ${1:-} in
    all) modules="@MODULES@" ;;
    @MODULE_CASE@) modules=$1 ;;
    *) echo "$usage" >&2 && exit 2 ;;
esac
case $#:${2:-} in
    4:gmp | 4:mpfr) which=$2 source=$(cd "$3" && pwd) out=$4 ;;
    3:released) which= out=$3 ;;
    *) echo "$usage" >&2 && exit 2 ;;
esac
case $out in /*) ;; *) out=$PWD/$out ;; esac
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-rebuild.XXXXXX")
trap 'rm -rf "$work"' EXIT
vantorel_jobs=$(nproc)
source "$here/build/recipe.sh"

# The sysroot as the release's build made it: WASI's C library and libc++ as installed, with
# the kit's libc++abi (built with exceptions) in place of Debian's.
declare -A recipe_vars=()
recipe_with web/compiler work="$work"
sysroot=${recipe_vars[sysroot]}
include=$(recipe_field web/compiler sysroot-include)
lib=$(recipe_field web/compiler sysroot-lib)
without=$(recipe_field web/compiler sysroot-without)
mkdir -p "$sysroot/include" "$sysroot/lib/${lib##*/}"
ln -s "$include" "$sysroot/include/${include##*/}"
for f in "$lib"/*; do
    [ "${f##*/}" = "$without" ] || ln -s "$f" "$sysroot/lib/${lib##*/}/"
done
cp "$here/libraries/libc++abi.a" "${recipe_vars[libcxxabi]}"

# The other library as released; the one rebuilt is installed over it.
cp -R "$here/libraries/prefix" "$work/prefix"
@GMP_WITHOUT_MANUAL@
if [ -n "$which" ]; then
    mkdir -p "$work/src/$which"
    cp -R "$source" "$work/src/$which/"
    tree=$work/src/$which/$(basename "$source")
    [ "$which" != gmp ] || vantorel_gmp_without_manual "$tree"
    echo "rebuild.sh: building $which from $source"
    if ! recipe_build "web/$which" "$tree" work="$work" prefix="$work/prefix" \
        machine="$(uname -m)" >"$work/build.log" 2>&1; then
        tail -n 40 "$work/build.log"
        echo "rebuild.sh: the build of $which failed" >&2
        exit 1
    fi
fi
[ "$1" != all ] || mkdir -p "$out"
for module in $modules; do
    target=$out
    [ "$1" != all ] || target=$out/$module.wasm
    sh "$here/relink.sh" "$module" "$sysroot" "$work/prefix/lib/libgmp.a" \
        "$work/prefix/lib/libmpfr.a" "$target"
    echo "rebuild.sh: linked $target"
done
"""

README = """The WebAssembly modules of this release that hold GMP and MPFR, to be linked again with a
changed GMP or MPFR. Each is named here by a MODULE:

@MODULE_LIST@
  rebuild.sh MODULE gmp|mpfr SOURCE OUT.wasm
      builds GMP or MPFR from the source tree SOURCE (unpack the release's
      source/gmp_*.dsc or source/mpfr4_*.dsc with dpkg-source -x, then change it) by the
      recipe the release's library was built with, and links OUT.wasm with it
  rebuild.sh MODULE released OUT.wasm
      links OUT.wasm with the libraries as released: the release's module, a check of the
      tools
  rebuild.sh all gmp|mpfr SOURCE FOLDER, rebuild.sh all released FOLDER
      the same for every module, with the one library built: FOLDER/MODULE.wasm
  relink.sh MODULE SYSROOT LIBGMP.a LIBMPFR.a OUT.wasm
      only the link, with libraries built elsewhere (rebuild.sh makes SYSROOT)

The page takes the module as it is, under a name of its content: the project's source
(source/vantorel-*-source.tar.gz) packs the page's folder around it again (web/pack.mjs), as its
scripts/web does.
The npm package takes its modules as they are: put them in place of vantorel.wasm and
vantorel-cli.wasm in the installed package (node_modules/vantorel/).

Inside:
  relink.sh, rebuild.sh       the commands
  MODULE/                     each module's own objects
  common/*.a                  the project's libraries that several of them link
  build/recipe.sh, build/recipes/web/
                              the recipes of GMP, MPFR and of libc++abi and libunwind built
                              with -fwasm-exceptions (from LLVM's source, llvm-toolchain-19),
                              and their reader; build/recipes/lock: their versions
  libraries/prefix/           GMP and MPFR as the release linked them, with their headers
  libraries/libc++abi.a       libc++abi with libunwind's wasm unwinder, from those recipes
  VERSIONS.txt                the versions the release was built with, below

Tools (Debian's packages, at these versions or near them): clang-19, lld-19, llvm (llvm-ar,
llvm-nm), wasi-libc, libc++-19-dev-wasm32, binaryen (wasm-opt), bash, make, and for GMP m4.

"""

SCRIPT = """#!/bin/sh
# Links one of the release's WebAssembly modules again from its own objects here, with the
# GMP and MPFR given, by the command the release was linked with.
#   relink.sh MODULE SYSROOT LIBGMP.a LIBMPFR.a OUT.wasm
# MODULE, one of:
@MODULE_LIST@# SYSROOT: WASI's sysroot with a libc++abi built with -fwasm-exceptions (libraries/libc++abi.a
# here), as rebuild.sh makes it; LIBGMP.a and LIBMPFR.a built for wasm32-wasi by the recipes
# in build/ (rebuild.sh builds one from a changed source and calls this). README.txt names
# the tools.
set -eu
usage="usage: relink.sh MODULE SYSROOT LIBGMP.a LIBMPFR.a OUT.wasm"
[ $# -eq 5 ] || { echo "$usage" >&2; exit 2; }
module=$1
kit=$(cd "$(dirname "$0")" && pwd)
shift
case $module in
@COMMANDS@    *) echo "$usage" >&2; exit 2 ;;
esac
# Optimised as the release's modules were.
wasm-opt @LEVEL@ "$4" -o "$4"
"""


def link_command(build, folder, target):
    """The target's link line (link.txt) with the sysroot, GMP, MPFR and the output as relink.sh's
    arguments, and the paths of its own objects, each in the line as @PATH@."""
    link_dir = os.path.join(build, folder)
    with open(os.path.join(link_dir, "CMakeFiles", f"{target}.dir", "link.txt"),
              encoding="utf-8") as f:
        words = shlex.split(f.read())
    command, files = [], []
    i = 0
    while i < len(words):
        w = words[i]
        if i == 0 and words[1:3] == ["-E", "env"]:
            # CMake's launcher, which only sets SOURCE_DATE_EPOCH: env does the same.
            command.append("env")
            i += 3
            continue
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
            files.append(path)
            command.append(f"@{path}@")
        else:
            command.append(shlex.quote(w))
        i += 1
    return " ".join(command), files


def main():
    build, out = sys.argv[1:3]
    links = [(m[0],) + link_command(build, m[1], m[2]) for m in MODULES]
    # The project's libraries that several modules link are in common/, once.
    users = {}
    for module, _, own in links:
        for path in own:
            users.setdefault(path, set()).add(module)
    files, commands = {}, []
    for module, command, own in links:
        for path in own:
            folder = "common" if len(users[path]) > 1 else module
            files[f"{folder}/{os.path.basename(path)}"] = path
            command = command.replace(f"@{path}@", f'"$kit/{folder}/{os.path.basename(path)}"')
        commands.append(f"    {module})\n        {command}\n        ;;\n")
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        cache = f.read()
    level = re.search(r"^VANTOREL_WASM_OPT_LEVEL:\w+=(.*)$", cache, re.M).group(1)
    names = " ".join(m[0] for m in MODULES)
    listed = "".join(f"  {m[0]:<9} {m[3]}\n" for m in MODULES)
    script = (SCRIPT.replace("@COMMANDS@", "".join(commands)).replace("@LEVEL@", shlex.quote(level))
              .replace("@MODULE_LIST@", "".join(f"#   {m[0]:<9} {m[3]}\n" for m in MODULES)))
    prefix = "vantorel-wasm-relink/"
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))

    def add(tar, name, data, mode):
        info = tarfile.TarInfo(prefix + name)
        info.size, info.mtime, info.mode = len(data), epoch, mode
        info.uid = info.gid = 0
        info.uname = info.gname = ""
        tar.addfile(info, io.BytesIO(data))

    root = re.search(r"^VANTOREL_WASM_ROOT:\w+=(.*)$", cache, re.M).group(1)
    with open(os.path.join(ROOT, "scripts", "deps.sh"), encoding="utf-8") as f:
        without_manual = re.search(r"^vantorel_gmp_without_manual\(\) \{.*?^\}$", f.read(),
                                   re.M | re.S).group(0)
    rebuild = (REBUILD.replace("@GMP_WITHOUT_MANUAL@", without_manual)
               .replace("@MODULES@", names).replace("@MODULE_CASE@", names.replace(" ", " | ")))
    # The versions the build recorded as it used them (scripts/lock.sh).
    sys.path.insert(0, HERE)
    import lock
    used = os.path.join(build, "versions-used.txt")
    versions = lock.locked(used if os.path.exists(used) else lock.LOCK)
    readme = README.replace("@MODULE_LIST@", listed) + "".join(
        f"  {name} {version}\n" for name, version in sorted(versions.items()))
    members = [("relink.sh", script.encode(), 0o755), ("rebuild.sh", rebuild.encode(), 0o755),
               ("README.txt", readme.encode(), 0o644),
               ("VERSIONS.txt", "".join(f"{n} {v}\n" for n, v in sorted(versions.items())).encode(),
                0o644)]
    # The recipes' versions (version: locked) are read from the lock beside them: those used.
    members.append(("build/recipes/lock", members[-1][1], 0o644))
    shipped = [(f"build/recipes/web/{name}", os.path.join(ROOT, "scripts", "recipes", "web", name))
               for name in RECIPES]
    shipped.append(("build/recipe.sh", os.path.join(ROOT, "scripts", "recipe.sh")))
    shipped.append(("libraries/libc++abi.a",
                    os.path.join(root, "sysroot", "lib", "wasm32-wasi", "libc++abi.a")))
    for folder in ("include", "lib"):
        for name in sorted(os.listdir(os.path.join(root, "prefix", folder))):
            path = os.path.join(root, "prefix", folder, name)
            if os.path.isfile(path):
                shipped.append((f"libraries/prefix/{folder}/{name}", path))
    for name, path in list(files.items()) + shipped:
        with open(path, "rb") as f:
            members.append((name, f.read(), 0o755 if name.endswith(".sh") else 0o644))

    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.GNU_FORMAT) as tar:
        for name, data, mode in sorted(members):
            add(tar, name, data, mode)
    import gzip
    with open(out, "wb") as f:
        with gzip.GzipFile(filename="", mode="wb", fileobj=f, mtime=0, compresslevel=9) as gz:
            gz.write(raw.getvalue())


if __name__ == "__main__":
    main()
