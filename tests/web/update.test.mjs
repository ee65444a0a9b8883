// Updates of the served folder (VANTOREL_BROWSER: chromium or firefox), from a host that lets
// browsers keep every file for an hour (Cache-Control: max-age=3600): a visitor of release A
// comes back after release B is published (B: one word of the page changed, so that only the
// page and the release id differ) and runs B at once; offline afterwards, B again; and every
// page it ever shows is of one release, the page's, style's, scripts' and module's ids alike.
// And the folder's files compressed beside themselves, as the test server sends them; a page
// with any one file of another release, which runs nothing of the mix; the release id of a
// change to the worker alone; a first visit downloading each file once, and a release only
// the files that changed.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { get, request as httpRequest } from 'node:http';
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

// FOLDER's files copied to OUT with the release put back to the placeholder, as the packer
// wrote them before stamping (the module's release section is dropped by stamp() itself).
function unstamped(folder, out) {
  cpSync(folder, out, { recursive: true });
  const old = releaseOf(folder);
  for (const file of listFiles(out)) {
    const path = join(out, file);
    if (file === 'sw.js' || /\.(br|gz|wasm)$/.test(file)) continue;
    const bytes = readFileSync(path);
    writeFileSync(path, Buffer.from(bytes.toString('latin1').replaceAll(old, placeholder), 'latin1'));
  }
}
const worker = () => readFileSync(join(here, '../../web/sw.js'), 'utf8');

// Release B of FOLDER: its files unstamped, the page's title one word longer, stamped again
// as the build stamps (a new id, a new worker).
function nextRelease(folder, out) {
  unstamped(folder, out);
  const page = readFileSync(join(out, 'index.html'), 'utf8');
  const changed = page.replace(/<title>([^<]*)<\/title>/, '<title>$1 B</title>');
  assert.notEqual(changed, page, 'the page has a title');
  writeFileSync(join(out, 'index.html'), changed);
  return stamp(out, worker());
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

test('a release that changes only the worker has an id of its own', () => {
  const a = join(work, 'worker-a');
  const b = join(work, 'worker-b');
  unstamped(join(build, 'site'), a);
  unstamped(join(build, 'site'), b);
  assert.equal(stamp(a, worker()), releaseOf(join(build, 'site')));
  const other = stamp(b, worker().replace("'use strict';", "'use strict';\n// changed"));
  assert.notEqual(other, releaseOf(join(build, 'site')));
  assert.ok(readFileSync(join(b, 'sw.js'), 'utf8').includes(`const RELEASE = '${other}';`));
});

// A page of release A with one of its files (and its compressed forms) from release B, as a
// host that copies file by file serves it: the page takes none of it for a release, loads
// once more, and then runs nothing of the mix.
const mixes = { page: 'index.html', style: 'vantorel.css', wasi: 'wasi.js', script: 'vantorel.js', module: 'vantorel.wasm' };
test(`a page with any one file of another release is not run as one, in ${name}`, async () => {
  const b = join(work, 'mix-b');
  nextRelease(join(build, 'site'), b);
  for (const [part, file] of Object.entries(mixes)) {
    const served = join(work, `mix-${part}`);
    cpSync(join(build, 'site'), served, { recursive: true });
    for (const suffix of ['', '.br', '.gz']) cpSync(join(b, file + suffix), join(served, file + suffix));
    const server = await serve(served);
    try {
      const page = await session.browser.newPage();
      await page.goto(server.url);
      await page.waitForFunction(() => ['true', 'failed'].includes(document.documentElement.dataset.ready), {
        timeout: 20000,
      });
      const found = await page.evaluate(() => ({
        ready: document.documentElement.dataset.ready,
        releases: window.vantorelReleases,
      }));
      assert.equal(found.ready, 'failed', `${part} of another release: ${JSON.stringify(found.releases)}`);
      assert.equal(new Set(Object.values(found.releases)).size, 2, part);
      await page.close();
    } finally {
      await server.close();
    }
  }
});

test('the server sends the encoding of the higher q, the source offer from beside, and answers other methods 405', async () => {
  const site = join(build, 'site');
  const server = await serve(site);
  const ask = (method, headers) =>
    new Promise((done, fail) => {
      const request = httpRequest(`${server.url}vantorel.js`, { method, headers }, (response) => {
        response.resume();
        done(response);
      });
      request.on('error', fail);
      request.end();
    });
  try {
    for (const [accept, encoding] of [
      ['gzip;q=1.0, br;q=0.1', 'gzip'],
      ['br;q=0.5, gzip;q=0.5', 'br'],
      ['br;q=0, gzip', 'gzip'],
      ['*', 'br'],
      ['identity', undefined],
    ]) {
      assert.equal((await ask('GET', { 'Accept-Encoding': accept })).headers['content-encoding'], encoding, accept);
    }
    // What source/ offers from a folder beside the site's (scripts/web serve), nothing else.
    const beside = join(work, 'offer');
    cpSync(join(site, 'notices.txt'), join(beside, 'vantorel-source.tar.gz'));
    cpSync(join(site, 'notices.txt'), join(work, 'outside.txt'));
    const offering = await serve(site, { also: [beside] });
    try {
      const status = async (path) => (await fetch(`${offering.url}${path}`)).status;
      assert.equal(await status('source/vantorel-source.tar.gz'), 200);
      assert.equal(await status('source/%2E%2E/outside.txt'), 404);
      assert.equal(await status('vantorel-source.tar.gz'), 404);
    } finally {
      await offering.close();
    }
    for (const method of ['POST', 'PUT', 'DELETE']) {
      const response = await ask(method, {});
      assert.equal(response.statusCode, 405, method);
      assert.equal(response.headers.allow, 'GET, HEAD', method);
    }
  } finally {
    await server.close();
  }
});

// What each path cost, from the server's record: the answers with a body, and their bytes.
const downloads = (requests) => {
  const found = {};
  for (const { path, status, bytes } of requests) {
    if (status !== 200) continue;
    found[path] ??= { times: 0, bytes: 0 };
    found[path].times += 1;
    found[path].bytes += bytes;
  }
  return found;
};
const total = (found) => Object.values(found).reduce((sum, { bytes }) => sum + bytes, 0);

test(`a first visit downloads each file once, and a release only what changed, in ${name}`, async (t) => {
  const served = join(work, 'once');
  cpSync(join(build, 'site'), served, { recursive: true });
  const a = releaseOf(served);
  const server = await serve(served);
  try {
    const first = await open(session.browser, server.url);
    await installed(first, a);
    await first.close();
    const visit = downloads(server.requests);
    const twice = Object.entries(visit).filter(([, { times }]) => times > 1);
    assert.deepEqual(twice, [], 'downloaded more than once');
    t.diagnostic(`first visit: ${total(visit)} bytes in ${Object.keys(visit).length} files`);

    // B: the files that kept their bytes (the icons, the notices) are not downloaded again,
    // nor is any file twice.
    const b = nextRelease(join(build, 'site'), join(work, 'once-b'));
    const kept = listFiles(served).filter(
      (file) => !/\.(br|gz)$/.test(file) && Buffer.compare(readFileSync(join(served, file)), readFileSync(join(work, 'once-b', file))) === 0,
    );
    assert.ok(kept.some((file) => file.endsWith('.png')), JSON.stringify(kept));
    rmSync(served, { recursive: true });
    cpSync(join(work, 'once-b'), served, { recursive: true });
    server.requests.length = 0;
    const second = await open(session.browser, server.url);
    await installed(second, b);
    await second.close();
    const update = downloads(server.requests);
    assert.deepEqual(Object.entries(update).filter(([, { times }]) => times > 1), [], 'downloaded more than once');
    // Those the new page itself names (under the new release's address) it fetches; the
    // worker takes the rest from the release before.
    const page = readFileSync(join(served, 'index.html'), 'utf8');
    const again = kept.filter((file) => `/${file}` in update && !page.includes(`"${file}?v=${b}"`));
    assert.deepEqual(again, [], 'unchanged, downloaded again');
    t.diagnostic(`update: ${total(update)} bytes in ${Object.keys(update).length} files`);
  } finally {
    await server.close();
  }
});

// A deploy half done, under max-age=3600: a visitor who holds A while the host has B's page
// and worker but still A's other files, or none, runs A whole from the worker's cache;
// once the deploy has finished (the HTTP cache now holding A's bytes under B's addresses) the
// next visits reach B whole, never a page that cannot compute.
test(`a deploy half done: A from the cache, then B once whole, in ${name}`, async () => {
  const served = join(work, 'half');
  cpSync(join(build, 'site'), served, { recursive: true });
  const a = releaseOf(served);
  const bFolder = join(work, 'half-b');
  const b = nextRelease(join(build, 'site'), bFolder);
  const server = await serve(served, { cacheControl: 'max-age=3600' });
  const runs = async (page) => {
    await page.waitForFunction(() => ['true', 'failed'].includes(document.documentElement.dataset.ready), {
      timeout: 20000,
    });
    assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), 'true', 'a page that computes');
    await page.click('#btnComputeL1');
    await page.waitForFunction(() => document.getElementById('txtL1').value !== '');
    // A visitor stays a while: the look for a newer worker the page made ends.
    await page.evaluate(() => window.vantorelUpdating);
    return (await seen(page)).releases;
  };
  try {
    const first = await open(session.browser, server.url);
    await installed(first, a);
    await first.close();

    for (const file of ['index.html', 'sw.js']) {
      for (const suffix of ['', '.br', '.gz']) cpSync(join(bFolder, file + suffix), join(served, file + suffix));
    }
    const torn = await session.browser.newPage();
    await torn.goto(server.url);
    assert.deepEqual(await runs(torn), everyFile(a));
    await torn.close();
    // And with the rest of A gone (404) while B's is not there yet.
    for (const file of ['vantorel.css', 'wasi.js', 'vantorel.js', 'vantorel.wasm']) {
      for (const suffix of ['', '.br', '.gz']) rmSync(join(served, file + suffix));
    }
    const gone = await session.browser.newPage();
    await gone.goto(server.url);
    assert.deepEqual(await runs(gone), everyFile(a));
    await gone.close();

    rmSync(served, { recursive: true });
    cpSync(bFolder, served, { recursive: true });
    // The worker of B installs from the network where the HTTP cache holds A's bytes.
    for (let visit = 0; ; visit++) {
      const page = await session.browser.newPage();
      await page.goto(server.url);
      const releases = await runs(page);
      await page.close();
      if (JSON.stringify(releases) === JSON.stringify(everyFile(b))) break;
      assert.deepEqual(releases, everyFile(a), 'a whole release');
      assert.ok(visit < 3, 'B within three visits');
      await new Promise((done) => setTimeout(done, 500));
    }
  } finally {
    await server.close();
  }
});
