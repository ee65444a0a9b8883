// Updates of the served folder (VANTOREL_BROWSER: chromium or firefox), from a host that lets
// browsers keep every file for an hour (Cache-Control: max-age=3600): a visitor of release A
// comes back after release B is published and runs B at once; offline afterwards, B again;
// every page it ever shows loads only the files its own release names. Every state a host
// passes through while it copies B over A, for a visitor who holds A and for one who comes for
// the first time: a page that computes, of one release. And the folder's files compressed
// beside themselves, as the test server sends them; a worker whose files are not all its own;
// the release id of a change to the worker alone; a first visit downloading each file once,
// and a release only the files that changed.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { get, request as httpRequest } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { fileNamed, listFiles, placeholder, stamp } from '../../web/release.mjs';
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

// The release id of the folder, as its page names it.
const releaseOf = (folder) =>
  readFileSync(join(folder, 'index.html'), 'utf8').match(/<meta name="vantorel-release" content="([0-9a-f]+)">/)[1];

// FOLDER's files copied to OUT as the packer wrote them before stamping: each under its plain
// name, each name in a file back to its marker, the release back to the placeholder.
function unstamped(folder, out) {
  rmSync(out, { recursive: true, force: true });
  cpSync(folder, out, { recursive: true });
  const old = releaseOf(folder);
  const plain = (file) => file.replace(/\.[0-9a-f]{8}(\.[^./]+)$/, '$1');
  const renamed = listFiles(out).filter((file) => !/\.(br|gz)$/.test(file) && plain(file) !== file);
  for (const file of listFiles(out)) {
    const path = join(out, file);
    if (file === 'sw.js' || /\.(br|gz)$/.test(file)) {
      rmSync(path);
      continue;
    }
    if (/\.(wasm|png)$/.test(file)) continue;
    let text = readFileSync(path).toString('latin1').replaceAll(old, placeholder);
    for (const other of renamed) text = text.replaceAll(other, `@FILE:${plain(other)}@`);
    writeFileSync(path, Buffer.from(text, 'latin1'));
  }
  for (const file of renamed) {
    cpSync(join(out, file), join(out, plain(file)));
    rmSync(join(out, file));
  }
}
const worker = () => readFileSync(join(here, '../../web/sw.js'), 'utf8');

// Release B of FOLDER: its files unstamped, the page's title one word longer and each file
// of CHANGED (plain names: the script, the style) with a line more that the page shows
// (seen), stamped again as the build stamps (a new id, a new worker).
const marks = new Map();
const lines = { 'vantorel.js': 'window.vantorelB = true;\n', 'vantorel.css': ':root { --vantorel-b: b; }\n' };
function nextRelease(folder, out, changed = []) {
  marks.set(out, { script: changed.includes('vantorel.js'), style: changed.includes('vantorel.css') });
  unstamped(folder, out);
  const page = readFileSync(join(out, 'index.html'), 'utf8');
  const titled = page.replace(/<title>([^<]*)<\/title>/, '<title>$1 B</title>');
  assert.notEqual(titled, page, 'the page has a title');
  writeFileSync(join(out, 'index.html'), titled);
  for (const file of changed) {
    writeFileSync(join(out, file), readFileSync(join(out, file), 'utf8') + lines[file]);
  }
  return stamp(out, worker()).release;
}

// What the page shows of its release: its title, its release id, whether its script and style
// are B's changed ones, and the files it loaded (beside the page itself).
async function seen(page) {
  return page.evaluate(() => ({
    title: document.title,
    release: window.vantorelRelease,
    marks: {
      script: window.vantorelB === true,
      style: getComputedStyle(document.documentElement).getPropertyValue('--vantorel-b').trim() === 'b',
    },
    files: performance
      .getEntriesByType('resource')
      .map((entry) => new URL(entry.name))
      .filter((url) => url.origin === location.origin && !url.pathname.endsWith('/sw.js') && url.pathname !== location.pathname)
      .map((url) => url.pathname.slice(1)),
  }));
}
// That the page of SEEN is the release of FOLDER, TITLE, with only that release's files.
function ofRelease(found, folder, title, label = '') {
  assert.equal(found.title, title, label);
  assert.equal(found.release, releaseOf(folder), label);
  assert.deepEqual(found.marks, marks.get(folder) ?? { script: false, style: false }, `${label}: script and style`);
  const own = new Set(listFiles(folder));
  assert.deepEqual(found.files.filter((file) => !own.has(file)), [], `${label}: files of another release`);
  assert.ok(found.files.some((file) => file.endsWith('.wasm')), `${label}: its module`);
}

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
  const b = nextRelease(join(build, 'site'), join(work, 'b'), ['vantorel.js']);
  assert.notEqual(a, b);

  const server = await serve(served, { cacheControl: 'max-age=3600' });
  let running = server;
  try {
    // Release A, and its worker with all of it stored.
    const first = await open(session.browser, server.url);
    ofRelease(await seen(first), join(build, 'site'), 'Vantorel');
    await installed(first, a);
    await first.close();

    // B published: the folder's files replaced, as a deploy does.
    rmSync(served, { recursive: true });
    cpSync(join(work, 'b'), served, { recursive: true });

    // The next visit, online: B, every file of it, on the first visit.
    const second = await open(session.browser, server.url);
    ofRelease(await seen(second), join(work, 'b'), 'Vantorel B');
    await installed(second, b);
    await second.close();

    // Offline: the server gone (and in Chromium the network off), B from the cache, computing.
    await server.close();
    running = null;
    const third = await session.browser.newPage();
    if (name === 'chromium') await third.setOfflineMode(true);
    await third.goto(server.url);
    await third.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
    ofRelease(await seen(third), join(work, 'b'), 'Vantorel B');
    await third.click('#btnComputeL1');
    await third.waitForFunction(() => document.getElementById('txtL1').value !== '');
    assert.equal(await third.$eval('#txtL1', (box) => box.value), '1491544586.75608');
    await third.close();
  } finally {
    await running?.close();
  }
});

// A page of a browser without service workers (as where they are off, or the page is not
// served securely): the page's script finds none.
async function withoutWorkers() {
  const page = await session.browser.newPage();
  await page.evaluateOnNewDocument(() => {
    delete Navigator.prototype.serviceWorker;
  });
  return page;
}
// Waits until CHECK holds in PAGE, across the page's own reloads.
async function until(page, check, label) {
  const deadline = Date.now() + 20000;
  for (;;) {
    if (await page.evaluate(check).catch(() => false)) return;
    assert.ok(Date.now() < deadline, `${label}: not in 20 s`);
    await new Promise((done) => setTimeout(done, 100));
  }
}

test(`without service workers, a returning visitor runs the new release at once, and a page begun stays, in ${name}`, async () => {
  const served = join(work, 'served-without-workers');
  cpSync(join(build, 'site'), served, { recursive: true });
  const b = join(work, 'b-without-workers');
  const c = join(work, 'c-without-workers');
  nextRelease(join(build, 'site'), b, ['vantorel.js']);
  nextRelease(b, c);
  // Once ANSWER is set, the next request for the page (the look for a newer one: the visit's
  // own comes from the HTTP cache) is answered when it settles.
  let lookedFor = null;
  let answer = null;
  const hold = (path) => {
    if (path !== '/' || !answer) return undefined;
    const held = answer;
    answer = null;
    lookedFor();
    return held;
  };
  const server = await serve(served, { cacheControl: 'max-age=3600', hold });
  const visit = async (title) => {
    const page = await withoutWorkers();
    await page.goto(server.url);
    await until(page, () => document.documentElement.dataset.ready === 'true', title);
    return page;
  };
  try {
    // Release A, with no worker: the browser keeps its page for an hour.
    const first = await visit('A');
    ofRelease(await seen(first), join(build, 'site'), 'Vantorel');
    assert.equal(await first.evaluate(() => navigator.serviceWorker), undefined);
    await first.evaluate(() => window.vantorelLookedForNewer);
    await first.close();

    // B published: the next visit shows it, the first time, with only B's files.
    rmSync(served, { recursive: true });
    cpSync(b, served, { recursive: true });
    const second = await visit('B');
    await until(second, () => document.title === 'Vantorel B' && document.documentElement.dataset.ready === 'true', 'B');
    ofRelease(await seen(second), b, 'Vantorel B');
    await second.evaluate(() => window.vantorelLookedForNewer);
    await second.close();

    // C published while a visitor types into B's page: the page stays, their text in it.
    rmSync(served, { recursive: true });
    cpSync(c, served, { recursive: true });
    let answerNow;
    answer = new Promise((done) => {
      answerNow = done;
    });
    const asked = new Promise((done) => {
      lookedFor = done;
    });
    const third = await withoutWorkers();
    await third.goto(server.url);
    await asked;
    await third.type('#txtM1', '7');
    answerNow();
    await third.evaluate(() => window.vantorelLookedForNewer);
    assert.equal(await third.evaluate(() => document.title), 'Vantorel B');
    assert.match(await third.$eval('#txtM1', (box) => box.value), /7/);
    await third.close();
  } finally {
    await server.close();
  }
});

test('the worker stores nothing of a release whose files are not all its own', async () => {
  // A folder whose new script is not the bytes its name and the worker's list say (a host
  // that spoilt it): the install fails and the release before stays.
  const served = join(work, 'torn');
  cpSync(join(build, 'site'), served, { recursive: true });
  const a = releaseOf(served);
  const server = await serve(served, { cacheControl: 'max-age=3600' });
  try {
    const first = await open(session.browser, server.url);
    await installed(first, a);
    await first.close();
    const b2 = join(work, 'b2');
    nextRelease(join(build, 'site'), b2, ['vantorel.js']);
    const script = fileNamed(b2, 'vantorel.js');
    for (const suffix of ['.br', '.gz']) rmSync(join(b2, script + suffix));
    writeFileSync(join(b2, script), `${readFileSync(join(b2, script), 'utf8')}// spoilt\n`);
    rmSync(served, { recursive: true });
    cpSync(b2, served, { recursive: true });
    // A document of the folder (an icon) that runs none of the page's scripts, from which to
    // update the worker.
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
    // B's worker found the script not B's and failed to install: A's cache stays, alone.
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
  assert.equal(stamp(a, worker()).release, releaseOf(join(build, 'site')));
  const other = stamp(b, worker().replace("'use strict';", "'use strict';\n// changed")).release;
  assert.notEqual(other, releaseOf(join(build, 'site')));
  assert.ok(readFileSync(join(b, 'sw.js'), 'utf8').includes(`const RELEASE = '${other}';`));
});

test('the server sends the encoding of the higher q, the source offer from beside, and answers other methods 405', async () => {
  const site = join(build, 'site');
  const server = await serve(site);
  const ask = (method, headers) =>
    new Promise((done, fail) => {
      const request = httpRequest(`${server.url}${fileNamed(site, 'vantorel.js')}`, { method, headers }, (response) => {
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

    // Updates from A: one word of the page (its title), and that word with one file more
    // (the style). Each fetches the page, the worker and the files whose bytes changed, once.
    for (const [label, changed] of [['the page', []], ['the page and the style', ['vantorel.css']]]) {
      const next = join(work, `once-${changed.length}`);
      const b = nextRelease(join(build, 'site'), next, changed);
      rmSync(served, { recursive: true });
      cpSync(join(build, 'site'), served, { recursive: true });
      const back = await serve(served);
      try {
        const visitA = await open(session.browser, back.url);
        await installed(visitA, a);
        await visitA.close();
        rmSync(served, { recursive: true });
        cpSync(next, served, { recursive: true });
        back.requests.length = 0;
        const visitB = await open(session.browser, back.url);
        await installed(visitB, b);
        await visitB.close();
        const update = downloads(back.requests);
        const twiceNow = Object.entries(update).filter(([, { times }]) => times > 1);
        assert.deepEqual(twiceNow, [], `${label}: downloaded more than once`);
        const before = listFiles(join(build, 'site'));
        const fresh = listFiles(next).filter((file) => !/\.(br|gz)$/.test(file) && !before.includes(file));
        const renamed = fresh.filter((file) => file !== 'index.html').map((file) => `/${file}`);
        const expected = [...renamed, '/index.html', '/sw.js'];
        assert.deepEqual(Object.keys(update).sort(), expected.sort(), `${label}: what the update fetched`);
        t.diagnostic(`update of ${label}: ${total(update)} bytes in ${Object.keys(update).length} files`);
      } finally {
        await back.close();
      }
    }
  } finally {
    await server.close();
  }
});

// Every state a host passes through while it copies B over A in the order docs/web.md gives
// (B's new files, then index.html, then sw.js), the worker before the page too, and B alone
// once A's files are removed, under max-age=3600: a visitor who holds A, and one who comes
// for the first time, meet a page that computes and loads only the files of the release it
// shows. Then the visitor who held A reaches B within a few visits, and B offline. Out of
// that order, B's page before B's files: the visitor who holds A runs A.
test(`every state of a deploy, for a returning and a first-time visitor, in ${name}`, async () => {
  const aFolder = join(build, 'site');
  const bFolder = join(work, 'deploy-b');
  const b = nextRelease(aFolder, bFolder, ['vantorel.js', 'vantorel.css']);
  // B's files that A lacks (or, were any address to change its bytes, holds otherwise).
  const differs = (file) => {
    try {
      return Buffer.compare(readFileSync(join(aFolder, file)), readFileSync(join(bFolder, file))) !== 0;
    } catch {
      return true;
    }
  };
  const fixed = ['index.html', 'sw.js'].flatMap((file) => ['', '.br', '.gz'].map((suffix) => file + suffix));
  const copied = listFiles(bFolder).filter((file) => !fixed.includes(file) && differs(file));
  assert.ok(copied.some((file) => file.endsWith('.js')) && copied.some((file) => file.endsWith('.css')), copied.join());
  // state: [which of B's new files are there, index.html's release, sw.js's release]
  const states = {
    'half of the new files': [copied.slice(0, copied.length >> 1), 'a', 'a'],
    'all the new files': [copied, 'a', 'a'],
    'the new page': [copied, 'b', 'a'],
    'the new worker before the page': [copied, 'a', 'b'],
    'the new page and worker': [copied, 'b', 'b'],
    "A's files removed": [null, 'b', 'b'],
    // Out of order: the host copied the page before its files.
    'the new page before its files': [[], 'b', 'a'],
    'the new page and worker before their files': [[], 'b', 'b'],
  };
  // B's page served without B's files: a first-time visitor's page cannot run.
  const beforeItsFiles = ([files, page]) => page === 'b' && files?.length === 0;
  const lay = (served, [files, page, sw]) => {
    rmSync(served, { recursive: true, force: true });
    if (files === null) return cpSync(bFolder, served, { recursive: true });
    cpSync(aFolder, served, { recursive: true });
    for (const file of files) cpSync(join(bFolder, file), join(served, file));
    for (const [file, from] of [['index.html', page], ['sw.js', sw]]) {
      const source = from === 'a' ? aFolder : bFolder;
      for (const suffix of ['', '.br', '.gz']) cpSync(join(source, file + suffix), join(served, file + suffix));
    }
  };
  const whole = async (page, label) => {
    await page.waitForFunction(() => ['true', 'failed'].includes(document.documentElement.dataset.ready), {
      timeout: 20000,
    });
    const ready = await page.evaluate(() => document.documentElement.dataset.ready);
    assert.equal(ready, 'true', `${label}: a page that computes`);
    await page.click('#btnComputeL1');
    await page.waitForFunction(() => document.getElementById('txtL1').value !== '');
    assert.equal(await page.$eval('#txtL1', (box) => box.value), '1491544586.75608', label);
    await page.evaluate(() => window.vantorelUpdating);
    const found = await seen(page);
    const isB = found.title === 'Vantorel B';
    ofRelease(found, isB ? bFolder : aFolder, isB ? 'Vantorel B' : 'Vantorel', label);
    return isB;
  };
  for (const [label, state] of Object.entries(states)) {
    // Each visitor at an origin of its own (a port): nothing of the others in its caches.
    const served = join(work, 'deploy');
    lay(served, [[], 'a', 'a']);
    const server = await serve(served, { cacheControl: 'max-age=3600' });
    try {
      const holder = await open(session.browser, server.url);
      await installed(holder, releaseOf(aFolder));
      await holder.close();
      lay(served, state);
      const returning = await session.browser.newPage();
      await returning.goto(server.url);
      await whole(returning, `${label}, returning`);
      await returning.close();
      if (label === "A's files removed") {
        let visit = 0;
        for (; visit < 4; visit++) {
          const page = await session.browser.newPage();
          await page.goto(server.url);
          const isB = await whole(page, `${label}, visit ${visit}`);
          if (isB) await installed(page, b);
          await page.close();
          if (isB) break;
          await new Promise((done) => setTimeout(done, 500));
        }
        assert.ok(visit < 4, 'B within four visits');
      }
    } finally {
      await server.close();
    }
    if (beforeItsFiles(state)) continue;
    const first = await serve(served, { cacheControl: 'max-age=3600' });
    try {
      const page = await session.browser.newPage();
      await page.goto(first.url);
      await whole(page, `${label}, first visit`);
      await page.close();
    } finally {
      await first.close();
    }
  }
});
