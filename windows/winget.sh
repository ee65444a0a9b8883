#!/usr/bin/env bash
# Writes the release's winget manifest (version, default locale, installer; format 1.6.0)
# with the installer's SHA-256 and its switches for both scopes, into OUT_DIR.
# The installer's address: ${VANTOREL_RELEASE_URL:-https://vantorel.org/download}/NAME.
# Usage: winget.sh VERSION SETUP_EXE OUT_DIR
set -euo pipefail
version=$1 setup=$2 out=$3
id=Vantorel.Vantorel
url=${VANTOREL_RELEASE_URL:-https://vantorel.org/download}/$(basename "$setup")
sha=$(sha256sum "$setup" | cut -d' ' -f1 | tr a-f A-F)
rm -rf "$out"
mkdir -p "$out"

cat >"$out/$id.yaml" <<YAML
# yaml-language-server: \$schema=https://aka.ms/winget-manifest.version.1.6.0.schema.json
PackageIdentifier: $id
PackageVersion: $version
DefaultLocale: en-US
ManifestType: version
ManifestVersion: 1.6.0
YAML

cat >"$out/$id.locale.en-US.yaml" <<YAML
# yaml-language-server: \$schema=https://aka.ms/winget-manifest.defaultLocale.1.6.0.schema.json
PackageIdentifier: $id
PackageVersion: $version
PackageLocale: en-US
Publisher: The Vantorel developers
PublisherUrl: https://vantorel.org/
PackageName: Vantorel
PackageUrl: https://vantorel.org/
License: MIT
Copyright: Copyright (c) 2026 The Vantorel developers
ShortDescription: Finds the inner Lagrange point L1 of two bodies and the orbital speed there.
Description: |-
  A small calculator for two bodies that circle each other. Give the masses of the heavier
  and the lighter body and their separation; Vantorel finds the inner Lagrange point L1,
  its distance from the lighter body and the speed at which a body there circles the
  heavier one. Units are SI.
Moniker: vantorel
Tags:
- astronomy
- calculator
- lagrange-point
- orbit
ManifestType: defaultLocale
ManifestVersion: 1.6.0
YAML

# The installer's own switches: /S silent, /CurrentUser or /AllUsers for the scope,
# /D= the folder (last on the line); its exit codes 3 and 4 for a running program and a
# newer version already installed.
installer() {  # SCOPE MODE [ELEVATION]
    cat <<YAML
- Architecture: x64
  Scope: $1
  InstallerUrl: $url
  InstallerSha256: $sha
  InstallerSwitches:
    Custom: /$2
YAML
    [ -z "${3:-}" ] || echo "  ElevationRequirement: $3"
}
{
    cat <<YAML
# yaml-language-server: \$schema=https://aka.ms/winget-manifest.installer.1.6.0.schema.json
PackageIdentifier: $id
PackageVersion: $version
Platform:
- Windows.Desktop
MinimumOSVersion: 10.0.0.0
InstallerType: nullsoft
InstallModes:
- interactive
- silent
InstallerSwitches:
  Silent: /S
  SilentWithProgress: /S
  InstallLocation: /D=<INSTALLPATH>
ExpectedReturnCodes:
- InstallerReturnCode: 3
  ReturnResponse: packageInUse
- InstallerReturnCode: 4
  ReturnResponse: downgrade
UpgradeBehavior: install
ProductCode: Vantorel
AppsAndFeaturesEntries:
- DisplayName: Vantorel
  Publisher: The Vantorel developers
  DisplayVersion: $version
  ProductCode: Vantorel
Installers:
YAML
    installer user CurrentUser  # the same elevated or not
    installer machine AllUsers elevationRequired
    cat <<YAML
ManifestType: installer
ManifestVersion: 1.6.0
YAML
} >"$out/$id.installer.yaml"
echo "$out: the winget manifest of $id $version"
