#!/usr/bin/env python3
"""Writes the release's winget manifest (format 1.6.0: the version, default locale and
installer files) with the installer's SHA-256 and its switches for both scopes.

  winget.py VERSION SETUP_EXE OUT_DIR

OUT_DIR is made anew. The installer's address is VANTOREL_RELEASE_URL (by default
https://vantorel.org/download) followed by /SETUP_EXE's name."""

import os
import re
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
# The MIT licence's text, at an address that lasts (the site itself holds no copy).
LICENSE_URL = "https://spdx.org/licenses/MIT.html"
INSTALLER_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows",
                                "vantorel.nsi")
# What winget is to make of each exit code the installer defines (EXIT_NAME in vantorel.nsi).
RESPONSES = {"CANCELLED": "cancelledByUser", "IN_USE": "packageInUse",
             "DOWNGRADE": "downgrade", "RIGHTS": "custom"}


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
        "PackageUrl": SITE, "License": "MIT", "LicenseUrl": LICENSE_URL,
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


def exit_codes():
    """The installer's exit codes, as vantorel.nsi defines them, each with its response."""
    with open(INSTALLER_SCRIPT, encoding="utf-8") as f:
        codes = re.findall(r"^!define EXIT_(\w+) (\d+)$", f.read(), re.M)
    unknown = sorted(name for name, _ in codes if name not in RESPONSES)
    if not codes or unknown:
        raise SystemExit(f"winget.py: no winget response for the installer's EXIT_{unknown}")
    return [{"InstallerReturnCode": int(code), "ReturnResponse": RESPONSES[name]}
            for name, code in sorted(codes, key=lambda c: int(c[1]))]


def installer_file(version, url, sha256):
    # The installer's own switches (windows/vantorel.nsi): /S silent (its progress is no
    # window either), /CurrentUser or /AllUsers for the scope, /D= the folder (the installer
    # reads switches after it too, so any order a client uses holds).
    def scope(name, switch, elevation=None):
        entry = {"Architecture": "x64", "Scope": name, "InstallerUrl": url,
                 "InstallerSha256": sha256, "InstallerSwitches": {"Custom": switch}}
        if elevation:
            entry["ElevationRequirement"] = elevation
        return entry

    return {
        "PackageIdentifier": ID, "PackageVersion": version,
        "Platform": ["Windows.Desktop"], "MinimumOSVersion": "10.0.0.0",
        "InstallerType": "nullsoft",
        "InstallModes": ["interactive", "silent", "silentWithProgress"],
        "InstallerSwitches": {"Silent": "/S", "SilentWithProgress": "/S",
                              "InstallLocation": "/D=<INSTALLPATH>"},
        "ExpectedReturnCodes": exit_codes(),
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
