// A release of the page's folder: each file the page loads named by its content, one id over
// all the files written into the page (where it holds @RELEASE@), the service worker that
// stores exactly those files, and each file compressed beside itself (.br, .gz) for servers
// that send what is already compressed.
//   stamp(site, workerTemplate) -> { release, names: { plain name: name in the folder } }
// The id changes with any byte of any file, the worker's included, so that a change to one
// file alone reaches returning visitors.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

export const placeholder = '@RELEASE@';

// Every file under ROOT, as paths with '/', in a fixed order.
export function listFiles(root, under = '') {
  const names = [];
  for (const entry of readdirSync(join(root, under), { withFileTypes: true })) {
    const name = under ? `${under}/${entry.name}` : entry.name;
    if (entry.isDirectory()) names.push(...listFiles(root, name));
    else names.push(name);
  }
  return names.sort();
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// Compressed beside FILE at the highest levels; both deterministic (gzip with no name and no
// time in its header, as gzip -n writes it). Not a PNG, compressed already: its gzip is larger
// than itself, its brotli within 1 %.
export function compress(file) {
  if (file.endsWith('.png')) return;
  const bytes = readFileSync(file);
  writeFileSync(`${file}.gz`, gzipSync(bytes, { level: 9 }));
  writeFileSync(
    `${file}.br`,
    brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: 11,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    }),
  );
}

// NAME with HASH before its last extension: vantorel.wasm -> vantorel.3f2a9c1e.wasm.
const hashed = (name, hash) => name.replace(/(\.[^./]+)?$/, (ext) => `.${hash}${ext}`);
const marker = /@FILE:([^@]+)@/g;
// The file of FOLDER that the packer named PLAIN (vantorel.wasm), under its hashed name.
export function fileNamed(folder, plain) {
  const pattern = new RegExp(`^${hashed(plain, 'HASH').replace(/[.]/g, '\\.').replace('HASH', '[0-9a-f]{8}')}$`);
  const found = listFiles(folder).find((name) => pattern.test(name));
  if (!found) throw new Error(`${folder}: no ${plain}`);
  return found;
}

export function stamp(site, workerTemplate) {
  for (const name of listFiles(site)) {
    if (name === 'sw.js' || /\.(br|gz)$/.test(name)) rmSync(join(site, name));
  }
  // Every file the page loads under a name of its content, so that no address ever answers
  // with another release's bytes and an unchanged file keeps its address from release to
  // release; the page and its worker keep theirs, and what is linked to (the notices and the
  // source offer) too. A file that names others (@FILE:NAME@) is named once they are.
  const fixed = new Set(['index.html', 'notices.txt', 'source/index.html']);
  const pending = new Map();
  for (const name of listFiles(site)) {
    const bytes = readFileSync(join(site, name));
    pending.set(name, bytes);
    if (!fixed.has(name)) rmSync(join(site, name));
  }
  const names = new Map();
  const contents = new Map();
  while (pending.size) {
    const before = pending.size;
    for (const [name, bytes] of pending) {
      const text = bytes.toString('latin1');
      const wanted = [...text.matchAll(marker)].map((m) => m[1]);
      if (!wanted.every((other) => names.has(other))) continue;
      const final = Buffer.from(text.replace(marker, (m, other) => names.get(other)), 'latin1');
      const finalName = fixed.has(name) ? name : hashed(name, sha256(final).slice(0, 8));
      names.set(name, finalName);
      contents.set(finalName, final);
      pending.delete(name);
    }
    if (pending.size === before) throw new Error(`files that name each other: ${[...pending.keys()]}`);
  }
  // The release: one id over every file and the worker, in the page and the worker alone.
  const id = createHash('sha256');
  const ordered = [...contents].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  for (const [name, bytes] of [...ordered, ['sw.js', Buffer.from(workerTemplate)]]) {
    id.update(`${name}\0${bytes.length}\0`).update(bytes);
  }
  const release = id.digest('hex').slice(0, 16);

  // What the worker stores, each with its SHA-256; the page under the folder's own address.
  const files = {};
  for (const [name, bytes] of ordered) {
    const stamped =
      name === 'index.html' ? Buffer.from(bytes.toString('latin1').replaceAll(placeholder, release), 'latin1') : bytes;
    writeFileSync(join(site, name), stamped);
    files[name === 'index.html' ? './' : name] = sha256(stamped);
  }
  writeFileSync(
    join(site, 'sw.js'),
    workerTemplate.replaceAll(placeholder, release).replace('@FILES@', JSON.stringify(files, null, 2)),
  );
  for (const [name] of [...ordered, ['sw.js']]) compress(join(site, name));
  return { release, names: Object.fromEntries(names) };
}
