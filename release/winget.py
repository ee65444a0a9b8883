#!/usr/bin/env python3
"""Writes the release's winget manifest (format 1.6.0: the version, default locale and
installer files) with the installer's SHA-256 and its switches for both scopes.

  winget.py VERSION SETUP_EXE OUT_DIR

OUT_DIR is made anew. The installer's address is VANTOREL_RELEASE_URL (by default
https://vantorel.org/download) followed by /SETUP_EXE's name."""

import os
import shutil
import sys

import yaml

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import components  # noqa: E402

ID = "Vantorel.Vantorel"
FORMAT = "1.6.0"
LOCALE = "en-US"
PUBLISHER = "The Vantorel developers"
SITE = "https://vantorel.org/"


class Dumper(yaml.SafeDumper):
    """Keys in the order given, and a text of several lines as a literal block."""


Dumper.add_representer(str, lambda dumper, value: dumper.represent_scalar(
    "tag:yaml.org,2002:str", value, style="|" if "\n" in value else None))


def version_file(version):
    return {"PackageIdentifier": ID, "PackageVersion": version, "DefaultLocale": LOCALE,
            "ManifestType": "version"}


def locale_file(version):
    return {
        "PackageIdentifier": ID, "PackageVersion": version, "PackageLocale": LOCALE,
        "Publisher": PUBLISHER, "PublisherUrl": SITE, "PackageName": "Vantorel",
        "PackageUrl": SITE, "License": "MIT",
        "Copyright": f"Copyright (c) 2026 {PUBLISHER}",
        "ShortDescription": "Finds the inner Lagrange point L1 of two bodies and the orbital "
                            "speed there.",
        "Description": "A small calculator for two bodies that circle each other. Give the "
                       "masses of the heavier\nand the lighter body and their separation; "
                       "Vantorel finds the inner Lagrange point L1,\nits distance from the "
                       "lighter body and the speed at which a body there circles the\nheavier "
                       "one. Units are SI.",
        "Moniker": "vantorel",
        "Tags": ["astronomy", "calculator", "lagrange-point", "orbit"],
        "ManifestType": "defaultLocale",
    }


def installer_file(version, url, sha256):
    # The installer's own switches (windows/vantorel.nsi): /S silent, /CurrentUser or
    # /AllUsers for the scope, /D= the folder (last on the line); its exit codes 3 and 4 for
    # a running program and a newer version already installed.
    def scope(name, switch, elevation=None):
        entry = {"Architecture": "x64", "Scope": name, "InstallerUrl": url,
                 "InstallerSha256": sha256, "InstallerSwitches": {"Custom": switch}}
        if elevation:
            entry["ElevationRequirement"] = elevation
        return entry

    return {
        "PackageIdentifier": ID, "PackageVersion": version,
        "Platform": ["Windows.Desktop"], "MinimumOSVersion": "10.0.0.0",
        "InstallerType": "nullsoft", "InstallModes": ["interactive", "silent"],
        "InstallerSwitches": {"Silent": "/S", "SilentWithProgress": "/S",
                              "InstallLocation": "/D=<INSTALLPATH>"},
        "ExpectedReturnCodes": [{"InstallerReturnCode": 3, "ReturnResponse": "packageInUse"},
                                {"InstallerReturnCode": 4, "ReturnResponse": "downgrade"}],
        "UpgradeBehavior": "install", "ProductCode": "Vantorel",
        "AppsAndFeaturesEntries": [{"DisplayName": "Vantorel", "Publisher": PUBLISHER,
                                    "DisplayVersion": version, "ProductCode": "Vantorel"}],
        "Installers": [scope("user", "/CurrentUser"),  # the same elevated or not
                       scope("machine", "/AllUsers", "elevationRequired")],
        "ManifestType": "installer",
    }


def write(path, kind, data):
    """One manifest file: the schema of its kind on the first line, for editors."""
    data = dict(data, ManifestVersion=FORMAT)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("# yaml-language-server: $schema=https://aka.ms/winget-manifest."
                f"{kind}.{FORMAT}.schema.json\n")
        f.write(yaml.dump(data, Dumper=Dumper, sort_keys=False, allow_unicode=True,
                          width=1 << 16))


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    version, setup, out = sys.argv[1:]
    url = (os.environ.get("VANTOREL_RELEASE_URL") or "https://vantorel.org/download") + \
        "/" + os.path.basename(setup)
    sha256 = components.sha256_file(setup).upper()
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    write(os.path.join(out, f"{ID}.yaml"), "version", version_file(version))
    write(os.path.join(out, f"{ID}.locale.{LOCALE}.yaml"), "defaultLocale", locale_file(version))
    write(os.path.join(out, f"{ID}.installer.yaml"), "installer",
          installer_file(version, url, sha256))
    print(f"{out}: the winget manifest of {ID} {version}")


if __name__ == "__main__":
    main()
