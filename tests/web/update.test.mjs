// Updates of the served folder (VANTOREL_BROWSER: chromium or firefox), from a host that lets
// browsers keep every file for an hour (Cache-Control: max-age=3600): a visitor of release A
// comes back after release B is published (B: one word of the page changed, so that only the
// page and the release id differ) and runs B at once; offline afterwards, B again; and every
// page it ever shows is of one release, the page's, style's, scripts' and module's ids alike.
// And the folder's files compressed beside themselves, as the test server sends them.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { listFiles, placeholder, stamp } from '../../web/release.mjs';
import { serve } from '../../web/server.mjs';
import { launch, open } from './browser.mjs';

const name = process.env.VANTOREL_BROWSER || 'chromium';
const build = resolve(process.env.VANTOREL_BUILD || 'build-web');
const here = new URL('.', import.meta.url).pathname;

const work = mkdtempSync(join(tmpdir(), 'vantorel-update-'));
let session;
before(async () => {
  session = await launch(name);
});
after(async () => {
  await session?.close();
  rmSync(work, { recursive: true, force: true });
});

// The release id the folder's files carry (the module ends with it).
const releaseOf = (folder) => {
  const wasm = readFileSync(join(folder, 'vantorel.wasm'));
  return wasm.subarray(wasm.length - 16).toString('latin1');
};

// Release B of FOLDER: its files with the release put back to the placeholder, the page's
// title one word longer, stamped again as the build stamps (a new id, a new worker).
function nextRelease(folder, out) {
  cpSync(folder, out, { recursive: true });
  const old = releaseOf(folder);
  for (const file of listFiles(out)) {
    const path = join(out, file);
    if (file === 'sw.js' || /\.(br|gz)$/.test(file)) continue;
    const bytes = readFileSync(path);
    if (file.endsWith('.wasm')) continue; // stamp() drops its release section
    writeFileSync(path, Buffer.from(bytes.toString('latin1').replaceAll(old, placeholder), 'latin1'));
  }
  const page = readFileSync(join(out, 'index.html'), 'utf8');
  const changed = page.replace(/<title>([^<]*)<\/title>/, '<title>$1 B</title>');
  assert.notEqual(changed, page, 'the page has a title');
  writeFileSync(join(out, 'index.html'), changed);
  return stamp(out, readFileSync(join(here, '../../web/sw.js'), 'utf8'));
}

// What the page shows of its release: its title, and each file's release id.
async function seen(page) {
  return page.evaluate(() => ({ title: document.title, releases: window.vantorelReleases }));
}
const everyFile = (release) => ({ page: release, style: release, wasi: release, script: release, module: release });

// Waits until the worker of RELEASE controls the page and its cache is the only one.
async function installed(page, release) {
  await page.waitForFunction(
    async (wanted) => {
      const keys = await caches.keys();
      return navigator.serviceWorker.controller !== null && keys.length === 1 && keys[0] === wanted;
    },
    { timeout: 30000, polling: 100 },
    `vantorel-${release}`,
  );
}

test(`a returning visitor runs the new release at once, online and offline, in ${name}`, async () => {
  const served = join(work, 'served');
  cpSync(join(build, 'site'), served, { recursive: true });
  const a = releaseOf(served);
  const b = nextRelease(join(build, 'site'), join(work, 'b'));
  assert.notEqual(a, b);

  const server = await serve(served, { cacheControl: 'max-age=3600' });
  let running = server;
  try {
    // Release A, and its worker with all of it stored.
    const first = await open(session.browser, server.url);
    assert.deepEqual(await seen(first), { title: 'Vantorel', releases: everyFile(a) });
    await installed(first, a);
    await first.close();

    // B published: the folder's files replaced, as a deploy does.
    rmSync(served, { recursive: true });
    cpSync(join(work, 'b'), served, { recursive: true });

    // The next visit, online: B, every file of it, on the first visit.
    const second = await open(session.browser, server.url);
    assert.deepEqual(await seen(second), { title: 'Vantorel B', releases: everyFile(b) });
    await installed(second, b);
    await second.close();

    // Offline: the server gone (and in Chromium the network off), B from the cache, computing.
    await server.close();
    running = null;
    const third = await session.browser.newPage();
    if (name === 'chromium') await third.setOfflineMode(true);
    await third.goto(server.url);
    await third.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
    assert.deepEqual(await seen(third), { title: 'Vantorel B', releases: everyFile(b) });
    await third.click('#btnComputeL1');
    await third.waitForFunction(() => document.getElementById('txtL1').value !== '');
    assert.equal(await third.$eval('#txtL1', (box) => box.value), '1491544586.75608');
    await third.close();
  } finally {
    await running?.close();
  }
});

test('the worker stores nothing of a release whose files are not all its own', async () => {
  // A folder whose module is of another release than its worker's list: the install fails
  // and the release before stays; the page still runs whole from the network.
  const served = join(work, 'torn');
  cpSync(join(build, 'site'), served, { recursive: true });
  const a = releaseOf(served);
  const server = await serve(served, { cacheControl: 'max-age=3600' });
  try {
    const first = await open(session.browser, server.url);
    await installed(first, a);
    await first.close();
    const b = nextRelease(join(build, 'site'), join(work, 'b2'));
    rmSync(served, { recursive: true });
    cpSync(join(work, 'b2'), served, { recursive: true });
    // The module of a third release, C, under B's worker: what a deploy cut short serves.
    const c = nextRelease(join(work, 'b2'), join(work, 'c'));
    for (const file of ['vantorel.wasm', 'vantorel.wasm.br', 'vantorel.wasm.gz']) {
      cpSync(join(work, 'c', file), join(served, file));
    }
    assert.notEqual(b, c);
    // A document of the folder (an icon) that runs none of the page's scripts (the page itself would
    // find its module of another release and load again), from which to update the worker.
    const document = listFiles(served).find((file) => file.endsWith('.svg'));
    const second = await session.browser.newPage();
    await second.goto(`${server.url}${document}`);
    const keys = await second.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update().catch(() => {});
      const worker = registration.installing;
      if (worker) {
        await new Promise((done) => {
          const settled = () => ['redundant', 'activated'].includes(worker.state) && done();
          worker.addEventListener('statechange', settled);
          settled();
        });
      }
      return caches.keys();
    });
    // B's worker found the module not B's and failed to install: A's cache stays, alone.
    assert.deepEqual(keys, [`vantorel-${a}`]);
    await second.close();
  } finally {
    await server.close();
  }
});

test('every file is served compressed where the browser takes it, the same bytes as itself', async () => {
  const site = join(build, 'site');
  const server = await serve(site);
  try {
    for (const file of listFiles(site).filter((f) => !/\.(br|gz)$/.test(f))) {
      const original = readFileSync(join(site, file));
      if (file.endsWith('.png')) {
        assert.ok(!listFiles(site).includes(`${file}.gz`), `${file}: compressed already`);
        continue;
      }
      // Deterministic gzip: no name and no time in its header (as gzip -n writes it).
      const gz = readFileSync(join(site, `${file}.gz`));
      assert.equal(gz[3] & 0x08, 0, `${file}.gz holds a name`);
      assert.equal(gz.readUInt32LE(4), 0, `${file}.gz holds a time`);
      assert.deepEqual(gunzipSync(gz), original, `${file}.gz`);
      assert.deepEqual(brotliDecompressSync(readFileSync(join(site, `${file}.br`))), original, `${file}.br`);
      for (const [accept, encoding] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['identity', null]]) {
        const response = await new Promise((done, fail) => {
          get(`${server.url}${file}`, { headers: { 'Accept-Encoding': accept } }, done).on('error', fail);
        });
        const chunks = [];
        for await (const chunk of response) chunks.push(chunk);
        const body = Buffer.concat(chunks);
        assert.equal(response.headers['content-encoding'], encoding ?? undefined, `${file} for ${accept}`);
        assert.equal(response.headers.vary, 'Accept-Encoding', file);
        const decoded = encoding === 'br' ? brotliDecompressSync(body) : encoding ? gunzipSync(body) : body;
        assert.deepEqual(decoded, original, `${file} for ${accept}`);
      }
    }
  } finally {
    await server.close();
  }
});
