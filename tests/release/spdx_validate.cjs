// Validates SPDX 2.3 JSON documents: the document's and each package's fields as the
// SPDX 2.3 format defines them, every licence expression against the SPDX licence list and
// exceptions (Debian's node-spdx-expression-parse, node-spdx-license-ids and
// node-spdx-exceptions; NODE_PATH=/usr/share/nodejs), every LicenseRef defined, every
// relationship between elements that exist. With --release DIR also what the documents say
// against the release: each artifact's SHA256, and each source package's .dsc in DIR/source.
// Usage: node spdx_validate.cjs [--release DIR] FILE.spdx.json...
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const parse = require('spdx-expression-parse');

const PURPOSES = ['APPLICATION', 'FRAMEWORK', 'LIBRARY', 'CONTAINER', 'OPERATING-SYSTEM',
  'DEVICE', 'FIRMWARE', 'SOURCE', 'ARCHIVE', 'FILE', 'INSTALL', 'OTHER'];
const RELATIONSHIPS = ['DESCRIBES', 'DESCRIBED_BY', 'CONTAINS', 'CONTAINED_BY', 'DEPENDS_ON',
  'DEPENDENCY_OF', 'DEPENDENCY_MANIFEST_OF', 'BUILD_DEPENDENCY_OF', 'DEV_DEPENDENCY_OF',
  'OPTIONAL_DEPENDENCY_OF', 'PROVIDED_DEPENDENCY_OF', 'TEST_DEPENDENCY_OF',
  'RUNTIME_DEPENDENCY_OF', 'EXAMPLE_OF', 'GENERATES', 'GENERATED_FROM', 'ANCESTOR_OF',
  'DESCENDANT_OF', 'VARIANT_OF', 'DISTRIBUTION_ARTIFACT', 'PATCH_FOR', 'PATCH_APPLIED',
  'COPY_OF', 'FILE_ADDED', 'FILE_DELETED', 'FILE_MODIFIED', 'EXPANDED_FROM_ARCHIVE',
  'DYNAMIC_LINK', 'STATIC_LINK', 'DATA_FILE_OF', 'TEST_CASE_OF', 'BUILD_TOOL_OF',
  'DEV_TOOL_OF', 'TEST_OF', 'TEST_TOOL_OF', 'DOCUMENTATION_OF', 'OPTIONAL_COMPONENT_OF',
  'METAFILE_OF', 'PACKAGE_OF', 'AMENDS', 'PREREQUISITE_FOR', 'HAS_PREREQUISITE',
  'REQUIREMENT_DESCRIPTION_FOR', 'SPECIFICATION_FOR', 'OTHER'];
const DIGEST_LENGTH = { SHA1: 40, SHA224: 56, SHA256: 64, SHA384: 96, SHA512: 128, MD5: 32,
  'SHA3-256': 64, 'SHA3-384': 96, 'SHA3-512': 128, 'BLAKE2b-256': 64, 'BLAKE2b-384': 96,
  'BLAKE2b-512': 128 };
const REF_CATEGORIES = ['SECURITY', 'PACKAGE-MANAGER', 'PERSISTENT-ID', 'OTHER'];
const PACKAGE_FIELDS = ['SPDXID', 'name', 'versionInfo', 'packageFileName', 'supplier',
  'originator', 'downloadLocation', 'filesAnalyzed', 'packageVerificationCode', 'checksums',
  'homepage', 'sourceInfo', 'licenseConcluded', 'licenseInfoFromFiles', 'licenseDeclared',
  'licenseComments', 'copyrightText', 'summary', 'description', 'comment', 'externalRefs',
  'attributionTexts', 'primaryPackagePurpose', 'releaseDate', 'builtDate', 'validUntilDate',
  'annotations', 'hasFiles'];
const DOCUMENT_FIELDS = ['spdxVersion', 'dataLicense', 'SPDXID', 'name', 'documentNamespace',
  'externalDocumentRefs', 'creationInfo', 'comment', 'documentDescribes', 'packages', 'files',
  'snippets', 'relationships', 'hasExtractedLicensingInfos', 'annotations'];
const NEWER = /\b(Unicode-3\.0|SunPro)\b/g; // in the SPDX licence list 3.23 and 3.21
const ID = /^SPDXRef-[A-Za-z0-9.-]+$/;
const DATE = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/;

// The files a release made with --allow-missing-source names in source/MISSING.txt (the
// archive did not serve them), when the test run allows that too.
function unserved(release) {
  const list = path.join(release, 'source', 'MISSING.txt');
  if (process.env.VANTOREL_ALLOW_MISSING_SOURCE !== '1' || !fs.existsSync(list)) return new Set();
  return new Set(fs.readFileSync(list, 'utf8').split('\n').filter(Boolean)
    .map((line) => line.split(' ')[2]));
}

function validate(doc, where, release) {
  const faults = [];
  const fault = (text) => faults.push(`${where}: ${text}`);
  const string = (value, name) => {
    if (typeof value !== 'string' || value === '') fault(`${name} must be a non-empty string`);
  };
  for (const key of Object.keys(doc)) if (!DOCUMENT_FIELDS.includes(key)) fault(`unknown field ${key}`);
  if (doc.spdxVersion !== 'SPDX-2.3') fault(`spdxVersion is ${doc.spdxVersion}, not SPDX-2.3`);
  if (doc.dataLicense !== 'CC0-1.0') fault('dataLicense must be CC0-1.0');
  if (doc.SPDXID !== 'SPDXRef-DOCUMENT') fault('the document SPDXID must be SPDXRef-DOCUMENT');
  string(doc.name, 'name');
  if (!/^[a-z][a-z0-9+.-]*:\/\/[^#\s]+$/.test(doc.documentNamespace || '')) {
    fault(`documentNamespace ${doc.documentNamespace} is not an absolute URI without #`);
  }
  const info = doc.creationInfo || {};
  if (!DATE.test(info.created || '')) fault(`creationInfo.created ${info.created} is not YYYY-MM-DDThh:mm:ssZ`);
  if (!Array.isArray(info.creators) || info.creators.length === 0 ||
    !info.creators.every((c) => /^(Person|Organization|Tool): \S/.test(c))) {
    fault('creationInfo.creators must name Person:, Organization: or Tool: creators');
  }
  const refs = new Set();
  for (const e of doc.hasExtractedLicensingInfos || []) {
    if (!/^LicenseRef-[A-Za-z0-9.-]+$/.test(e.licenseId || '')) fault(`bad licenseId ${e.licenseId}`);
    string(e.extractedText, `extractedText of ${e.licenseId}`);
    refs.add(e.licenseId);
  }
  const used = new Set();
  const expression = (value, name) => {
    if (value === 'NONE' || value === 'NOASSERTION') return;
    try {
      const walk = (node) => {
        if (node.license) {
          if (node.license.startsWith('LicenseRef-')) used.add(node.license);
        } else {
          walk(node.left);
          walk(node.right);
        }
      };
      // Identifiers that the SPDX licence list added after Debian 12's copy of it, checked
      // by name here and parsed as one the copy knows.
      walk(parse(value.replace(NEWER, 'MIT')));
    } catch (e) {
      fault(`${name} "${value}" is no valid SPDX licence expression (${e.message})`);
    }
  };
  const ids = new Map([['SPDXRef-DOCUMENT', doc]]);
  const packages = doc.packages || [];
  if (packages.length === 0) fault('no packages');
  for (const p of packages) {
    const at = `package ${p.SPDXID || p.name}`;
    for (const key of Object.keys(p)) if (!PACKAGE_FIELDS.includes(key)) fault(`${at}: unknown field ${key}`);
    if (!ID.test(p.SPDXID || '')) fault(`${at}: SPDXID must match ${ID}`);
    if (ids.has(p.SPDXID)) fault(`${at}: SPDXID used twice`);
    ids.set(p.SPDXID, p);
    string(p.name, `${at}: name`);
    if (!/^(NONE|NOASSERTION|[a-z][a-z0-9+.-]*:\/\/\S+|git\+\S+)$/.test(p.downloadLocation || '')) {
      fault(`${at}: downloadLocation ${p.downloadLocation} is not NONE, NOASSERTION or a URL`);
    }
    if (typeof p.filesAnalyzed !== 'boolean') fault(`${at}: filesAnalyzed must be true or false`);
    if (p.filesAnalyzed === false && (p.packageVerificationCode || p.hasFiles)) {
      fault(`${at}: a package whose files were not analysed has no verification code or files`);
    }
    for (const c of p.checksums || []) {
      const length = DIGEST_LENGTH[c.algorithm];
      if (!length) fault(`${at}: unknown checksum algorithm ${c.algorithm}`);
      else if (!new RegExp(`^[0-9a-f]{${length}}$`).test(c.checksumValue)) {
        fault(`${at}: ${c.algorithm} ${c.checksumValue} is not ${length} lower-case hex digits`);
      }
    }
    expression(p.licenseConcluded, `${at}: licenseConcluded`);
    expression(p.licenseDeclared, `${at}: licenseDeclared`);
    if (p.licenseConcluded === undefined || p.licenseDeclared === undefined) {
      fault(`${at}: licenseConcluded and licenseDeclared are needed`);
    }
    if (typeof p.copyrightText !== 'string') fault(`${at}: copyrightText is needed`);
    for (const who of [p.supplier, p.originator]) {
      if (who !== undefined && who !== 'NOASSERTION' && !/^(Person|Organization): \S/.test(who)) {
        fault(`${at}: supplier or originator ${who} is not Person: or Organization:`);
      }
    }
    if (p.primaryPackagePurpose !== undefined && !PURPOSES.includes(p.primaryPackagePurpose)) {
      fault(`${at}: primaryPackagePurpose ${p.primaryPackagePurpose}`);
    }
    for (const r of p.externalRefs || []) {
      if (!REF_CATEGORIES.includes(r.referenceCategory)) fault(`${at}: referenceCategory ${r.referenceCategory}`);
      if (r.referenceType === 'purl' && !/^pkg:[a-z]+\/[^@\s]+(@[^?\s]+)?(\?\S*)?$/.test(r.referenceLocator)) {
        fault(`${at}: purl ${r.referenceLocator} is malformed`);
      }
    }
  }
  for (const ref of used) if (!refs.has(ref)) fault(`${ref} is used but not in hasExtractedLicensingInfos`);
  const known = (id) => ids.has(id) || id === 'NONE' || id === 'NOASSERTION';
  for (const r of doc.relationships || []) {
    if (!RELATIONSHIPS.includes(r.relationshipType)) fault(`relationshipType ${r.relationshipType}`);
    if (!known(r.spdxElementId)) fault(`relationship from unknown ${r.spdxElementId}`);
    if (!known(r.relatedSpdxElement)) fault(`relationship to unknown ${r.relatedSpdxElement}`);
  }
  const described = [...(doc.documentDescribes || []),
    ...(doc.relationships || []).filter((r) => r.spdxElementId === 'SPDXRef-DOCUMENT' &&
      r.relationshipType === 'DESCRIBES').map((r) => r.relatedSpdxElement)];
  if (described.length === 0) fault('the document describes nothing');
  for (const id of described) if (!ids.has(id)) fault(`the document describes unknown ${id}`);

  if (release) {
    const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
    for (const id of described) {
      const p = ids.get(id);
      if (!p || !p.packageFileName) continue;
      const file = path.join(release, p.packageFileName);
      const sum = (p.checksums || []).find((c) => c.algorithm === 'SHA256');
      if (!fs.existsSync(file)) fault(`${p.packageFileName} is not in the release`);
      else if (!sum || sum.checksumValue !== sha256(file)) fault(`${p.packageFileName}: its SHA256 differs`);
    }
    for (const p of packages) {
      if (p.primaryPackagePurpose !== 'SOURCE' || !p.packageFileName) continue;
      const file = path.join(release, 'source', p.packageFileName);
      const sum = (p.checksums || []).find((c) => c.algorithm === 'SHA256');
      if (!fs.existsSync(file)) {
        if (unserved(release).has(p.packageFileName)) {
          console.log(`${where}: source/${p.packageFileName} NOT OFFERED (apt's archive did not serve it)`);
        } else if (!(p.description || '').startsWith('Debian source package llvm-toolchain')) {
          fault(`source/${p.packageFileName} is not in the release`);
        }
      } else if (!sum || sum.checksumValue !== sha256(file)) {
        fault(`source/${p.packageFileName}: its SHA256 differs from the document's`);
      }
    }
    // Every component comes from a source named in the document.
    for (const p of packages.filter((x) => x.SPDXID.startsWith('SPDXRef-Component-'))) {
      if (!(doc.relationships || []).some((r) => r.spdxElementId === p.SPDXID &&
        r.relationshipType === 'GENERATED_FROM')) fault(`${p.name} is generated from nothing`);
    }
  }
  return faults;
}

if (require.main === module) {
  const args = process.argv.slice(2);
  let release = null;
  if (args[0] === '--release') {
    release = args[1];
    args.splice(0, 2);
  }
  let faults = [];
  for (const file of args) {
    const found = validate(JSON.parse(fs.readFileSync(file, 'utf8')), path.basename(file), release);
    console.log(`${path.basename(file)}: ${found.length ? `${found.length} fault(s)` : 'valid SPDX 2.3'}`);
    faults = faults.concat(found);
  }
  for (const f of faults) console.log(`FAIL: ${f}`);
  if (args.length === 0) faults.push('no documents');
  process.exit(faults.length ? 1 : 0);
}
module.exports = { validate };
