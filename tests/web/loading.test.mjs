// The page while its module loads and when it cannot (VANTOREL_BROWSER: chromium or firefox),
// as a visitor on a poor connection meets it: the module answered 404, corrupted or cut off,
// the page says so in the visitor's language, Compute says it cannot compute, and a press
// raises no error; the module late, Compute says the page is loading, and five presses
// meanwhile give one Compute once it has come; a reload meanwhile is no module that failed;
// the first paint before the module, served and as one file; without JavaScript, the page
// says it needs it.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { launch } from './browser.mjs';
import { fileNamed } from '../../web/release.mjs';
import { serve } from '../../web/server.mjs';

const name = process.env.VANTOREL_BROWSER || 'chromium';
const build = resolve(process.env.VANTOREL_BUILD || 'build-web');
const site = join(build, 'site');
const module = fileNamed(site, 'vantorel.wasm');
const results = { l1: '1491544586.75608', velocity: '29489.4285880961' };

const work = mkdtempSync(join(tmpdir(), 'vantorel-loading-'));
// The page's own words, as the packer wrote them into it, by language.
const catalogues = JSON.parse(
  readFileSync(join(site, 'index.html'), 'utf8').match(/<script type="application\/json" id="texts">(.*?)<\/script>/s)[1],
);
let session;
let german;
before(async () => {
  session = await launch(name);
  german = await launch(name, 'de-DE');
});
after(async () => {
  await session?.close();
  await german?.close();
  rmSync(work, { recursive: true, force: true });
});

// The folder with its module spoiled by SPOIL (the folder's path), without its compressed
// forms, so that the spoiled file is the one sent.
function spoiled(label, spoil) {
  const copy = join(work, label);
  cpSync(site, copy, { recursive: true });
  for (const suffix of ['.br', '.gz']) rmSync(join(copy, `${module}${suffix}`));
  spoil(copy);
  return copy;
}

// What the page shows of its state, and the errors it raised.
const seen = (page) =>
  page.evaluate(() => ({
    ready: document.documentElement.dataset.ready ?? '',
    state: document.getElementById('state').textContent,
    disabled: document.getElementById('btnComputeL1').getAttribute('aria-disabled'),
    l1: document.getElementById('txtL1').value,
  }));

async function visit(browser, folder, options, body) {
  const server = await serve(folder, options);
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  try {
    await page.goto(server.url);
    await body(page, errors);
  } finally {
    await page.close();
    await server.close();
  }
}

const cases = [
  ['answered 404', spoiled('missing', (copy) => rmSync(join(copy, module))), {}],
  [
    'corrupted',
    spoiled('corrupt', (copy) => {
      const wasm = readFileSync(join(copy, module));
      wasm.fill(0x55, 8, 4096);
      writeFileSync(join(copy, module), wasm);
    }),
    {},
  ],
  ['cut off', site, { hold: (path) => (path.endsWith('.wasm') ? 'drop' : undefined) }],
];

for (const [label, folder, options] of cases) {
  test(`the module ${label}: the page says so, and Compute says it cannot compute, in ${name}`, async () => {
    await visit(session.browser, folder, options, async (page, errors) => {
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'failed', { timeout: 20000 });
      assert.deepEqual(await seen(page), { ready: 'failed', state: catalogues.en.failed, disabled: 'true', l1: '' });
      await page.click('#btnComputeL1');
      await page.click('#btnComputeL1');
      await page.waitForFunction((text) => document.getElementById('state').textContent === text, {}, catalogues.en.failed);
      assert.deepEqual(errors, []);
      assert.equal((await seen(page)).l1, '');
    });
  });
}

test(`the module missing, in a German browser: the message in German, in ${name}`, async () => {
  assert.notEqual(catalogues.de.failed, catalogues.en.failed);
  await visit(german.browser, cases[0][1], {}, async (page) => {
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'failed', { timeout: 20000 });
    assert.equal((await seen(page)).state, catalogues.de.failed);
  });
});

test(`the module 3 s late: Compute says the page is loading; five presses, one Compute, in ${name}`, async () => {
  let release;
  const arrived = new Promise((done) => {
    release = done;
  });
  const hold = (path) => (path.endsWith('.wasm') ? arrived : undefined);
  await visit(session.browser, site, { hold }, async (page) => {
    await page.waitForSelector('#btnComputeL1');
    await page.evaluate(() => {
      const status = document.getElementById('results');
      window.spoken = [];
      new MutationObserver(() => window.spoken.push(status.textContent)).observe(status, {
        childList: true,
        characterData: true,
        subtree: true,
      });
    });
    for (let i = 0; i < 5; i++) await page.click('#btnComputeL1');
    assert.deepEqual(await seen(page), { ready: '', state: catalogues.en.loading, disabled: 'true', l1: '' });
    setTimeout(release, 3000);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
    await page.waitForFunction(() => window.spoken.some((text) => text !== ''));
    // Any further Compute would have spoken by now (each speaks 50 ms after its press).
    await new Promise((done) => setTimeout(done, 500));
    const spoken = await page.evaluate(() => window.spoken.filter((text) => text !== ''));
    assert.equal(spoken.length, 1, JSON.stringify(spoken));
    assert.deepEqual(await seen(page), { ready: 'true', state: '', disabled: null, l1: results.l1 });
  });
});

test(`a reload while the module comes loads the page once, in ${name}`, async () => {
  // The first page's module held until that page is left.
  let first = true;
  let leave;
  const left = new Promise((done) => {
    leave = done;
  });
  const hold = (path) => {
    if (!path.endsWith('.wasm') || !first) return undefined;
    first = false;
    return left;
  };
  const server = await serve(site, { hold });
  const page = await session.browser.newPage();
  let loads = 0;
  page.on('load', () => loads++);
  try {
    await page.goto(server.url);
    await page.waitForFunction(() => performance.getEntriesByName('vantorel-module').length === 1);
    await page.reload();
    leave();
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
    // No load of its own after the reload, and no mark of a module that could not be had.
    assert.equal(loads, 2);
    assert.equal(await page.evaluate(() => sessionStorage.length), 0);
  } finally {
    leave();
    await page.close();
    await server.close();
  }
});

// The page's first paint, and when it began on its module (the mark it makes then) and, served,
// asked for it: the module never holds the first paint.
const paintAndModule = (page) =>
  page.evaluate(() => ({
    painted: performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
    begun: performance.getEntriesByName('vantorel-module')[0]?.startTime,
    asked: performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('.wasm'))?.startTime,
  }));

test(`the page paints before it takes its module, served and as one file, in ${name}`, async () => {
  await visit(session.browser, site, {}, async (page) => {
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
    const { painted, begun, asked } = await paintAndModule(page);
    assert.ok(painted <= begun && begun <= asked, `painted ${painted}, begun ${begun}, asked ${asked} ms`);
  });
  const single = await session.browser.newPage();
  try {
    await single.goto(pathToFileURL(join(build, 'vantorel.html')).href);
    await single.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
    const { painted, begun } = await paintAndModule(single);
    assert.ok(painted <= begun, `the single file painted at ${painted} ms, began its module at ${begun}`);
  } finally {
    await single.close();
  }
});

test(`without JavaScript the page says it needs it, in ${name}`, async () => {
  const server = await serve(site);
  // Chromium turns JavaScript off per page; Firefox only for the whole browser.
  const off = name === 'firefox' ? await launch(name, 'en-GB', { noScript: true }) : null;
  const page = await (off ?? session).browser.newPage();
  try {
    if (!off) await page.setJavaScriptEnabled(false);
    await page.goto(server.url);
    const text = await page.$eval('body', (body) => body.innerText);
    assert.ok(text.includes(catalogues.en.noscript), text);
    assert.equal(await page.$eval('#btnComputeL1', (button) => button.getAttribute('aria-disabled')), 'true');
  } finally {
    await page.close();
    await off?.close();
    await server.close();
  }
});
