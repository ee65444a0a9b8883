"""The versions every artifact is built from, as scripts/recipes/lock pins them (one
"NAME VERSION" a line; scripts/lock.sh checks each build against it)."""

import os

LOCK = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "scripts", "recipes",
                    "lock")


def locked(path=LOCK):
    """{name: version} of every package the lock pins."""
    versions = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if words and not words[0].startswith("#"):
                versions[words[0]] = words[1]
    return versions


if __name__ == "__main__":
    for name, version in sorted(locked().items()):
        print(name, version)
