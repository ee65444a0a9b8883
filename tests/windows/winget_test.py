#!/usr/bin/env python3
"""The winget manifest the build writes, checked offline against the rules of manifest
format 1.6.0 (the fields each kind of file may and must have, their patterns, enumerations
and lengths, written out here from the format's published schema), and against the release:
the installer's SHA-256, its version, and the switches and exit codes the installer has.

Usage: winget_test.py MANIFEST_DIR SETUP_EXE VERSION SOURCE_DIR
"""
import hashlib
import os
import re
import sys

import yaml

manifest_dir, setup, version, source = sys.argv[1:5]
NAME = "windows_winget"
passed = 0


def fail(message):
    print(f"{NAME}: FAIL: {message}")
    print(f"{NAME}: {passed} passed, 1 failed")
    sys.exit(1)


def ok(message):
    global passed
    passed += 1
    print(f"{NAME}: {message}")


IDENTIFIER = r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$'
VERSION = r'^[^\\/:\*\?"<>\|\x01-\x1f]+$'
LOCALE = r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$"
URL = r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$"
SHA256 = r"^[A-Fa-f0-9]{64}$"
OS_VERSION = r"^(0|[1-9][0-9]{0,4})(\.(0|[1-9][0-9]{0,4})){0,3}$"


def text(pattern=None, low=1, high=None):
    def check(value, where):
        if not isinstance(value, str):
            fail(f"{where} is not a string: {value!r}")
        if len(value) < low or (high is not None and len(value) > high):
            fail(f"{where} has {len(value)} characters, outside {low}..{high}")
        if pattern and not re.match(pattern, value):
            fail(f"{where} '{value}' does not match {pattern}")
    return check


def one_of(*names):
    def check(value, where):
        if value not in names:
            fail(f"{where} '{value}' is none of {', '.join(names)}")
    return check


def array(item, high):
    def check(value, where):
        if not isinstance(value, list) or not value or len(value) > high:
            fail(f"{where} is not a list of 1..{high} items: {value!r}")
        if len({repr(v) for v in value}) != len(value):
            fail(f"{where} repeats an item")
        for index, element in enumerate(value):
            item(element, f"{where}[{index}]")
    return check


def record(fields, required=()):
    """A mapping whose keys are all known to the format, with the required ones present."""
    def check(value, where):
        if not isinstance(value, dict):
            fail(f"{where} is not a mapping")
        for key in required:
            if key not in value:
                fail(f"{where} lacks the required {key}")
        for key, element in value.items():
            if key not in fields:
                fail(f"{where} has {key}, which format 1.6.0 does not know")
            fields[key](element, f"{where}.{key}")
    return check


def return_code(value, where):
    if not isinstance(value, int) or isinstance(value, bool) or value == 0 \
            or not -2147483648 <= value <= 4294967295:
        fail(f"{where} is not a non-zero exit code: {value!r}")


def os_version(value, where):
    text(OS_VERSION)(value, where)
    if any(int(part) > 65535 for part in value.split(".")):
        fail(f"{where} '{value}' has a part above 65535")


common = {"PackageIdentifier": text(IDENTIFIER, 1, 128), "PackageVersion": text(VERSION, 1, 128),
          "ManifestVersion": one_of("1.6.0")}
switches = record({name: text(None, 1, 2048 if name == "Custom" else 512) for name in (
    "Silent", "SilentWithProgress", "Interactive", "InstallLocation", "Log", "Upgrade", "Custom")})
installer_fields = {
    "InstallerLocale": text(LOCALE, 1, 20),
    "Platform": array(one_of("Windows.Desktop", "Windows.Universal"), 2),
    "MinimumOSVersion": os_version,
    "InstallerType": one_of("msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix",
                            "burn", "pwa", "portable"),
    "Scope": one_of("user", "machine"),
    "InstallModes": array(one_of("interactive", "silent", "silentWithProgress"), 3),
    "InstallerSwitches": switches,
    "InstallerSuccessCodes": array(return_code, 16),
    "ExpectedReturnCodes": array(record({
        "InstallerReturnCode": return_code,
        "ReturnResponse": one_of(
            "packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse",
            "missingDependency", "diskFull", "insufficientMemory", "invalidParameter",
            "noNetwork", "contactSupport", "rebootRequiredToFinish", "rebootRequiredForInstall",
            "rebootInitiated", "cancelledByUser", "alreadyInstalled", "downgrade",
            "blockedByPolicy", "systemNotSupported", "custom"),
        "ReturnResponseUrl": text(URL, 1, 2048)}, ("InstallerReturnCode", "ReturnResponse")), 128),
    "UpgradeBehavior": one_of("install", "uninstallPrevious", "deny"),
    "ProductCode": text(None, 1, 255),
    "AppsAndFeaturesEntries": array(record({
        "DisplayName": text(None, 1, 256), "Publisher": text(None, 1, 256),
        "DisplayVersion": text(None, 1, 128), "ProductCode": text(None, 1, 255),
        "UpgradeCode": text(None, 1, 255)}), 128),
    "ElevationRequirement": one_of("elevationRequired", "elevationProhibited", "elevatesSelf"),
    "ReleaseDate": text(r"^\d{4}-\d{2}-\d{2}$"),
}
installer_item = record(dict(installer_fields, **{
    "Architecture": one_of("x86", "x64", "arm", "arm64", "neutral"),
    "InstallerUrl": text(URL, 1, 2048),
    "InstallerSha256": text(SHA256)}), ("Architecture", "InstallerUrl", "InstallerSha256"))
kinds = {
    "version": record(dict(common, DefaultLocale=text(LOCALE, 1, 20), ManifestType=one_of("version")),
                      ("PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType",
                       "ManifestVersion")),
    "defaultLocale": record(dict(
        common, PackageLocale=text(LOCALE, 1, 20), Publisher=text(None, 2, 256),
        PublisherUrl=text(URL, 1, 2048), PublisherSupportUrl=text(URL, 1, 2048),
        PrivacyUrl=text(URL, 1, 2048), Author=text(None, 2, 256), PackageName=text(None, 2, 256),
        PackageUrl=text(URL, 1, 2048), License=text(None, 3, 512), LicenseUrl=text(URL, 1, 2048),
        Copyright=text(None, 3, 512), CopyrightUrl=text(URL, 1, 2048),
        ShortDescription=text(None, 3, 256), Description=text(None, 3, 10000),
        Moniker=text(None, 1, 40), Tags=array(text(None, 1, 40), 16),
        ReleaseNotesUrl=text(URL, 1, 2048), ManifestType=one_of("defaultLocale")),
        ("PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName",
         "License", "ShortDescription", "ManifestType", "ManifestVersion")),
    "installer": record(dict(common, **installer_fields, Installers=array(installer_item, 1024),
                             ManifestType=one_of("installer")),
                        ("PackageIdentifier", "PackageVersion", "Installers", "ManifestType",
                         "ManifestVersion")),
}

# Each file parses, is of the kind its name says, and follows that kind's rules.
files = sorted(os.listdir(manifest_dir))
manifests = {}
for name in files:
    with open(os.path.join(manifest_dir, name), encoding="utf-8") as stream:
        first = stream.readline()
        stream.seek(0)
        try:
            data = yaml.safe_load(stream)
        except yaml.YAMLError as error:
            fail(f"{name} is not YAML: {error}")
    kind = data.get("ManifestType") if isinstance(data, dict) else None
    if kind not in kinds:
        fail(f"{name} has ManifestType {kind!r}")
    if f"winget-manifest.{kind}.1.6.0.schema.json" not in first:
        fail(f"{name} does not name the 1.6.0 {kind} schema on its first line")
    kinds[kind](data, name)
    manifests[kind] = (name, data)
if sorted(manifests) != sorted(kinds):
    fail(f"the manifest has {sorted(manifests)}, not one file of each of {sorted(kinds)}")
identifier = manifests["version"][1]["PackageIdentifier"]
expected_names = {"version": f"{identifier}.yaml", "installer": f"{identifier}.installer.yaml",
                  "defaultLocale": f"{identifier}.locale.{manifests['version'][1]['DefaultLocale']}.yaml"}
for kind, (name, data) in manifests.items():
    if name != expected_names[kind]:
        fail(f"the {kind} file is {name}, not {expected_names[kind]}")
    if data["PackageIdentifier"] != identifier or str(data["PackageVersion"]) != version:
        fail(f"{name} names {data['PackageIdentifier']} {data['PackageVersion']}, not {identifier} {version}")
if manifests["defaultLocale"][1]["PackageLocale"] != manifests["version"][1]["DefaultLocale"]:
    fail("the default locale file is not of the version file's DefaultLocale")
ok(f"{', '.join(files)}: YAML, each of its kind's 1.6.0 fields, {identifier} {version}")

# The release: its checksum, its scopes with the installer's own switches and exit codes.
with open(setup, "rb") as stream:
    digest = hashlib.sha256(stream.read()).hexdigest()
installer = manifests["installer"][1]
scopes = {}
for item in installer["Installers"]:
    if item["InstallerSha256"].lower() != digest:
        fail(f"the {item.get('Scope')} installer's SHA-256 is not that of {os.path.basename(setup)}")
    if not item["InstallerUrl"].endswith("/" + os.path.basename(setup)):
        fail(f"the {item.get('Scope')} installer's address {item['InstallerUrl']} names another file")
    scopes[item.get("Scope")] = item.get("InstallerSwitches", {}).get("Custom")
if scopes != {"user": "/CurrentUser", "machine": "/AllUsers"}:
    fail(f"the scopes and their switches are {scopes}")
machine = [i for i in installer["Installers"] if i.get("Scope") == "machine"][0]
if machine.get("ElevationRequirement") != "elevationRequired":
    fail("the machine scope does not ask winget for administrator rights")
top = installer["InstallerSwitches"]
if top.get("Silent") != "/S" or top.get("InstallLocation") != "/D=<INSTALLPATH>":
    fail(f"the switches are {top}, not /S and /D=<INSTALLPATH>")
if installer["InstallerType"] != "nullsoft":
    fail("the installer type is not nullsoft")
ok(f"SHA-256 {digest[:12]}... of {os.path.basename(setup)}; user /CurrentUser, machine /AllUsers (elevated); /S, /D=<INSTALLPATH>")

with open(os.path.join(source, "windows", "vantorel.nsi"), encoding="utf-8") as stream:
    script = stream.read()
codes = {int(c): name for name, c in re.findall(r"^!define (EXIT_\w+) (\d+)$", script, re.M)}
responses = {"EXIT_CANCELLED": "cancelledByUser", "EXIT_IN_USE": "packageInUse",
             "EXIT_DOWNGRADE": "downgrade", "EXIT_RIGHTS": "custom"}
for entry in installer["ExpectedReturnCodes"]:
    code = entry["InstallerReturnCode"]
    if responses.get(codes.get(code)) != entry["ReturnResponse"]:
        fail(f"exit code {code} is {codes.get(code)} in the installer, not {entry['ReturnResponse']}")
mapped = {e["InstallerReturnCode"] for e in installer["ExpectedReturnCodes"]}
if mapped != set(codes):
    fail(f"the installer's exit codes {sorted(codes)} are mapped as {sorted(mapped)}")
entry = installer["AppsAndFeaturesEntries"][0]
if (entry["DisplayName"], str(entry["DisplayVersion"])) != ("Vantorel", version):
    fail(f"the Apps-and-Features entry is {entry}")
ok(f"every exit code of the installer mapped ({', '.join(f'{c} {codes[c]}' for c in sorted(codes))}); the Apps-and-Features entry is Vantorel {version}")

# Each switch given has its install mode, and holds wherever a client puts it: the installer
# reads it after /D= too (which otherwise takes the rest of the line as the folder).
modes = {"Silent": "silent", "SilentWithProgress": "silentWithProgress", "Interactive": "interactive"}
for switch, mode in modes.items():
    if switch in top and mode not in installer["InstallModes"]:
        fail(f"the {switch} switch is given but InstallModes lacks {mode}")
after_folder = set(re.findall(r'^\s*!insertmacro SWITCH_AFTER_FOLDER "(/\w+)"$', script, re.M))
given = {word for item in [installer] + installer["Installers"]
         for name, value in item.get("InstallerSwitches", {}).items() if name != "InstallLocation"
         for word in value.split()}
if not given <= after_folder:
    fail(f"the switches {sorted(given - after_folder)} are lost when a client puts them after /D=")
if not manifests["defaultLocale"][1].get("LicenseUrl"):
    fail("the default locale names no LicenseUrl")
ok(f"install modes {', '.join(installer['InstallModes'])}; the switches {', '.join(sorted(given))} read after /D= too; LicenseUrl")
print(f"{NAME}: {passed} passed, 0 failed")
