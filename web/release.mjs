// A release of the page's folder: one id over all its files, written into each of them where
// they hold @RELEASE@ (the module takes it as a custom section), the service worker that
// stores exactly those files, and each file compressed beside itself (.br, .gz) for servers
// that send what is already compressed.
//   stamp(site, workerTemplate) -> the release id
// The id changes with any byte of any file, the page's own included, so that a change to one
// file alone reaches returning visitors.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

export const placeholder = '@RELEASE@';
const section = 'vantorel.release';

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

const leb = (n) => {
  const bytes = [];
  do {
    let byte = n & 0x7f;
    n >>>= 7;
    if (n) byte |= 0x80;
    bytes.push(byte);
  } while (n);
  return Buffer.from(bytes);
};

// The module without its release section.
export function withoutRelease(wasm) {
  const kept = [wasm.subarray(0, 8)];
  let at = 8;
  const read = () => {
    let value = 0;
    let shift = 0;
    let byte;
    do {
      byte = wasm[at++];
      value += (byte & 0x7f) * 2 ** shift;
      shift += 7;
    } while (byte & 0x80);
    return value;
  };
  while (at < wasm.length) {
    const start = at;
    const id = wasm[at++];
    const size = read();
    const end = at + size;
    let name = '';
    if (id === 0) {
      const length = read();
      name = wasm.subarray(at, at + length).toString('utf8');
    }
    if (name !== section) kept.push(wasm.subarray(start, end));
    at = end;
  }
  return Buffer.concat(kept);
}

export function withRelease(wasm, id) {
  const payload = Buffer.concat([leb(section.length), Buffer.from(section), Buffer.from(id)]);
  return Buffer.concat([wasm, Buffer.from([0]), leb(payload.length), payload]);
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

export function stamp(site, workerTemplate) {
  for (const name of listFiles(site)) {
    if (name === 'sw.js' || /\.(br|gz)$/.test(name)) rmSync(join(site, name));
  }
  const names = listFiles(site);
  const contents = new Map();
  for (const name of names) {
    const bytes = readFileSync(join(site, name));
    contents.set(name, name.endsWith('.wasm') ? withoutRelease(bytes) : bytes);
  }
  const id = createHash('sha256');
  for (const [name, bytes] of [...contents, ['sw.js', Buffer.from(workerTemplate)]]) {
    id.update(`${name}\0${bytes.length}\0`).update(bytes);
  }
  const release = id.digest('hex').slice(0, 16);

  // What the worker stores, each with its SHA-256; the page under the folder's own address.
  const files = {};
  for (const [name, bytes] of contents) {
    const stamped = name.endsWith('.wasm')
      ? withRelease(bytes, release)
      : Buffer.from(bytes.toString('latin1').replaceAll(placeholder, release), 'latin1');
    writeFileSync(join(site, name), stamped);
    files[name === 'index.html' ? './' : name] = sha256(stamped);
  }
  writeFileSync(
    join(site, 'sw.js'),
    workerTemplate.replaceAll(placeholder, release).replace('@FILES@', JSON.stringify(files, null, 2)),
  );
  for (const name of [...names, 'sw.js']) compress(join(site, name));
  return release;
}
