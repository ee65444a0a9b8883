// The tarball: the same bytes from the same files wherever they lie, whenever they were
// written and whatever the umask (npm/pack.cmake over the package's folder copied twice, with
// other times, in another order and group-writable, against build-web/npm's), npm pack's own
// tar inside, exactly the package's files, and the notices of what its modules carry.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, utimesSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { gunzipSync } from 'node:zlib';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { build, npm, source, tarball, version } from './installed.mjs';

const work = mkdtempSync(join(tmpdir(), 'vantorel-npm-pack-'));
after(() => rmSync(work, { recursive: true, force: true }));
const folder = join(build, 'npm', 'package');

// Every file under DIR, as paths relative to it.
const files = (dir, prefix = '') =>
  readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? files(join(dir, entry.name), `${prefix}${entry.name}/`) : [`${prefix}${entry.name}`],
  );

test('packed again elsewhere, with other times, order and modes, the same bytes', () => {
  const order = files(folder);
  [order, [...order].reverse()].forEach((paths, i) => {
    const copy = join(work, `copy-${i}`, 'package');
    for (const path of paths) {
      mkdirSync(join(copy, path, '..'), { recursive: true });
      cpSync(join(folder, path), join(copy, path));
      const when = new Date(Date.UTC(2001 + i * 20, i, 1 + i));
      utimesSync(join(copy, path), when, when);
      if (i === 1) chmodSync(join(copy, path), statSync(join(copy, path)).mode | 0o020);
    }
    const out = join(work, `out-${i}`, `vantorel-${version}.tgz`);
    mkdirSync(join(out, '..'));
    const pack = ['-DNPM=npm', '-DGZIP=gzip', `-DPACKAGE=${copy}`, `-DOUT=${out}`, '-P', join(source, 'npm', 'pack.cmake')];
    const run = spawnSync('cmake', pack, { encoding: 'utf8', env: { ...process.env, npm_config_registry: 'http://127.0.0.1:9/' } });
    assert.equal(run.status, 0, run.stdout + run.stderr);
    assert.ok(readFileSync(out).equals(readFileSync(tarball)), `${paths[0]}...: other bytes`);
    // Only the compression is not npm's.
    if (i === 0) {
      npm(copy, join(work, 'cache'), 'pack', '--pack-destination', work);
      const packed = readFileSync(join(work, `vantorel-${version}.tgz`));
      assert.ok(gunzipSync(packed).equals(gunzipSync(readFileSync(tarball))), "not npm pack's tar");
    }
  });
});

test('the tarball holds the package and its notices, nothing else', () => {
  const list = spawnSync('tar', ['-tzf', tarball], { encoding: 'utf8' });
  assert.equal(list.status, 0, list.stderr);
  assert.deepEqual(list.stdout.trim().split('\n').sort(), [
    'package/LICENSE',
    'package/NOTICES.txt',
    'package/README.md',
    'package/bin/vantorel-cli.js',
    'package/index.d.ts',
    'package/index.js',
    'package/package.json',
    'package/vantorel-cli.wasm',
    'package/vantorel.wasm',
    'package/wasi.js',
  ]);
  // gzip's compression, the same under every node (npm's own differs between 18 and 20).
  const gzip = spawnSync('gzip', ['-9n'], { input: gunzipSync(readFileSync(tarball)), maxBuffer: 1 << 26 });
  assert.ok(gzip.stdout.equals(readFileSync(tarball)), "not gzip -9n's bytes");
  const packed = (name) => spawnSync('tar', ['-xzOf', tarball, `package/${name}`]).stdout;
  assert.ok(packed('LICENSE').equals(readFileSync(join(source, 'LICENSE'))));
  // The page's components (its module and the command's carry the same), with an offer of
  // their own: the relink kit's modules of the package.
  const notices = packed('NOTICES.txt').toString();
  const page = readFileSync(join(build, 'notices.txt'), 'utf8');
  const components = (text) => text.slice(text.indexOf('\nContents\n'), text.indexOf('\nWhere the source is\n'));
  const rest = (text) => text.slice(text.indexOf('\nThis offer is valid'));
  assert.equal(components(notices), components(page));
  assert.equal(rest(notices), rest(page));
  for (const name of ['GNU MP', 'GNU MPFR', 'WASI libc', "LLVM's libc++"]) assert.ok(notices.includes(name), name);
  assert.match(notices, new RegExp(`source/vantorel-${version}-wasm-relink\\.tar\\.gz .* vantorel-cli\\.wasm \\(in it: npm and npm-cli\\)`));
  assert.doesNotMatch(notices, /the same place as the package itself/);
  const manifest = JSON.parse(packed('package.json'));
  assert.equal(manifest.version, version);
  assert.equal(manifest.bin['vantorel-cli'], 'bin/vantorel-cli.js');
  assert.ok(statSync(tarball).size < 512 * 1024, `${statSync(tarball).size} bytes`);
});
