// Faults of the page that the other tests let through (VANTOREL_BROWSER: chromium or
// firefox), each case as a visitor or an assistive technology meets it: the live region
// emptied between two presses of the same inputs, the focus back on Compute after a fault
// raised with the focus in a box, a held Enter computing once, a fault withdrawing the results
// said before, Enter in a box reached by touch or pen, the module's stderr on the
// console, the first visit served by the worker, the page from a home-screen address and its
// icons offline, and the single file's style allowed by its own policy.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { fileNamed } from '../../web/release.mjs';
import { serve } from '../../web/server.mjs';
import { launch, open } from './browser.mjs';

const name = process.env.VANTOREL_BROWSER || 'chromium';
const build = resolve(process.env.VANTOREL_BUILD || 'build-web');
const chromium = name === 'chromium';
// The main Enter key: WebDriver BiDi (Firefox) calls it "Return", its "Enter" is the keypad's.
const enter = chromium ? 'Enter' : '\uE006';

let session;
before(async () => {
  session = await launch(name);
});
after(async () => {
  await session?.close();
});

// Each origin a fresh one (a server of its own), with no worker yet.
async function withServer(body) {
  const server = await serve(join(build, 'site'));
  let running = server;
  try {
    await body(server, async () => {
      await server.close();
      running = null;
    });
  } finally {
    await running?.close();
  }
}

// Records every text the live region holds, from now on, in window.spoken.
const listen = (page) =>
  page.evaluate(() => {
    const status = document.getElementById('results');
    window.spoken = [];
    window.listening?.disconnect();
    window.listening = new MutationObserver(() => window.spoken.push(status.textContent));
    window.listening.observe(status, {
      childList: true,
      characterData: true,
      subtree: true,
    });
  });

const said = (page, count) =>
  page.waitForFunction((n) => window.spoken.filter((text) => text !== '').length >= n, {}, count);

// Waits until the page's worker has stored its release and serves the page.
const stored = (page) =>
  page.waitForFunction(
    async () => navigator.serviceWorker.controller !== null && (await caches.keys()).length === 1,
    { timeout: 30000, polling: 100 },
  );

describe(`the page in ${name}`, () => {
  let server;
  let page;
  before(async () => {
    server = await serve(join(build, 'site'));
    page = await open(session.browser, server.url);
  });
  after(async () => {
    await server?.close();
  });

  test('two presses with the same inputs: the live region empties between them', async () => {
    await listen(page);
    await page.click('#btnComputeL1');
    await said(page, 1);
    await page.click('#btnComputeL1');
    await said(page, 2);
    const spoken = await page.evaluate(() => window.spoken);
    const first = spoken.findIndex((text) => text !== '');
    const second = spoken.findIndex((text, i) => i > first && text !== '');
    assert.equal(spoken[first], spoken[second], 'the same results, said twice');
    assert.ok(spoken.slice(first + 1, second).includes(''), `emptied between: ${JSON.stringify(spoken)}`);
  });

  test('a fault raised with the focus in a box: the focus comes back to Compute', async () => {
    // An assistive technology presses the button without moving the focus to it.
    await page.focus('#txtM1');
    await page.$eval('#txtM1', (box) => {
      box.value = '';
    });
    await page.$eval('#btnComputeL1', (button) => button.click());
    await page.waitForFunction(() => document.getElementById('fault').open);
    await page.evaluate(() => {
      window.faultClosed = new Promise((done) => {
        document.getElementById('fault').addEventListener('close', () => done(), { once: true });
      });
    });
    await page.click('#fault-ok');
    await page.evaluate(() => window.faultClosed);
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'btnComputeL1');
    await page.$eval('#txtM1', (box) => {
      box.value = '1.98911E+30';
    });
  });

  test('Enter held on Compute (the key repeating) computes once', async () => {
    await page.focus('#btnComputeL1');
    await listen(page);
    await page.keyboard.down(enter);
    for (let i = 0; i < 4; i++) await page.keyboard.down(enter); // repeats while held
    await page.keyboard.up(enter);
    await said(page, 1);
    // Each press says its results 50 ms after it; any press of the repeats would have by now.
    await new Promise((done) => setTimeout(done, 500));
    const spoken = await page.evaluate(() => window.spoken.filter((text) => text !== ''));
    assert.equal(spoken.length, 1, JSON.stringify(spoken));
  });

  test('a fault withdraws the results said before, as the window does', async () => {
    await page.click('#btnComputeL1');
    await page.waitForFunction(() => document.getElementById('results').textContent !== '');
    await page.$eval('#txtSMA', (box) => {
      box.value = '-1';
    });
    await page.click('#btnComputeL1');
    await page.waitForFunction(() => document.getElementById('fault').open);
    // Any announcement still pending would have come by now (50 ms after its press).
    await new Promise((done) => setTimeout(done, 300));
    assert.equal(await page.$eval('#results', (status) => status.textContent), '');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('fault').open);
    assert.deepEqual(
      await page.evaluate(() => ['txtL1', 'txtVelocity', 'results'].map((id) => {
        const element = document.getElementById(id);
        return element.value ?? element.textContent;
      })),
      ['', '', ''],
    );
    await page.$eval('#txtSMA', (box) => {
      box.value = '149597870691';
    });
  });

  // Enter in a box reached by touch or pen closes the touch keyboard (the box loses the
  // focus); reached by the mouse it stays, as a real keyboard's Enter does nothing there.
  for (const [pointer, leaves] of [['touch', true], ['pen', true], ['mouse', false]]) {
    test(`Enter in a box reached by ${pointer}: ${leaves ? 'the keyboard closes' : 'nothing'}`, async () => {
      await page.focus('#txtM2');
      await page.$eval(
        '#txtM2',
        (box, type) => box.dispatchEvent(new PointerEvent('pointerdown', { pointerType: type, bubbles: true })),
        pointer,
      );
      await page.keyboard.press(enter);
      const focus = await page.evaluate(() => document.activeElement?.id);
      if (leaves) assert.notEqual(focus, 'txtM2');
      else assert.equal(focus, 'txtM2');
    });
  }

  test("what the module writes to stderr (an abort's reason) reaches the console", async () => {
    const errors = [];
    const collect = (message) => {
      if (message.type() === 'error') errors.push(message.text());
    };
    page.on('console', collect);
    // The module's own stderr call (WASI's fd_write on descriptor 2), as the C++ runtime
    // makes it before an abort: the page's answer to that import, with the module's memory.
    const answer = await page.evaluate(async () => {
      const address = performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('.wasm')).name;
      const bytes = await (await fetch(address)).arrayBuffer();
      const module = await WebAssembly.compile(bytes);
      let memory = null;
      const imports = vantorelWasi(module, () => memory);
      const instance = await WebAssembly.instantiate(module, imports);
      memory = instance.exports.memory;
      instance.exports._initialize();
      const text = new TextEncoder().encode('libc++abi: terminating\n');
      const at = instance.exports.vantorel_input(0, text.length + 12);
      new Uint8Array(memory.buffer, at + 12, text.length).set(text);
      const view = new DataView(memory.buffer);
      view.setUint32(at, at + 12, true);
      view.setUint32(at + 4, text.length, true);
      const status = imports.wasi_snapshot_preview1.fd_write(2, at, 1, at + 8);
      return { status, written: view.getUint32(at + 8, true), length: text.length };
    });
    await page.waitForFunction(() => true); // the console message comes through the protocol
    for (let i = 0; i < 50 && !errors.length; i++) await new Promise((done) => setTimeout(done, 20));
    page.off('console', collect);
    assert.deepEqual(answer, { status: 0, written: answer.length, length: answer.length });
    assert.ok(errors.includes('libc++abi: terminating'), JSON.stringify(errors));
  });
});

test(`the first visit is served by the worker, with no reload, in ${name}`, async () => {
  await withServer(async (server, stop) => {
    const page = await open(session.browser, server.url);
    await stored(page);
    // Served by it: with the server gone, the page's module still comes.
    await stop();
    const module = fileNamed(join(build, 'site'), 'vantorel.wasm');
    const status = await page.evaluate(async (address) => (await fetch(address)).status, module);
    assert.equal(status, 200);
    await page.close();
  });
});

test(`offline, the page from a home-screen address (a query) loads, with its icons, in ${name}`, async () => {
  await withServer(async (server, stop) => {
    const first = await open(session.browser, server.url);
    await stored(first);
    await first.close();
    await stop();
    const page = await session.browser.newPage();
    if (chromium) await page.setOfflineMode(true);
    await page.goto(`${server.url}?from=home-screen`);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
    await page.click('#btnComputeL1');
    await page.waitForFunction(() => document.getElementById('txtL1').value !== '');
    assert.equal(await page.$eval('#txtL1', (box) => box.value), '1491544586.75608');
    // Every icon the manifest and the page name, offline, as the browser would ask for them.
    const icons = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const manifest = await (await fetch(link.href)).json();
      const named = [
        ...manifest.icons.map((icon) => new URL(icon.src, link.href).href),
        ...[...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')].map((l) => l.href),
      ];
      return Promise.all(
        named.map(async (url) => {
          try {
            const response = await fetch(url);
            const blob = await response.blob();
            return [url, response.status, blob.type.split(';')[0], blob.size > 0];
          } catch (error) {
            return [url, String(error)];
          }
        }),
      );
    });
    assert.ok(icons.length >= 2, JSON.stringify(icons));
    // And the page's links below the calculator (the notices, the source offer) offline too.
    const links = await page.$$eval('footer a[href]', (anchors) => anchors.map((a) => a.href));
    for (const url of links) {
      const status = await page.evaluate(async (u) => (await fetch(u)).status, url);
      assert.equal(status, 200, url);
    }
    for (const [url, ...got] of icons) {
      assert.deepEqual(got.slice(0, 1), [200], url);
      assert.match(got[1], /^image\//, url);
      assert.equal(got[2], true, url);
    }
    await page.close();
  });
});

test(`the single file's style is allowed by its own policy and applied, in ${name}`, async () => {
  const server = await serve(join(build, 'site'));
  const place = (page) =>
    page.$eval('#btnComputeL1', (button) => {
      const r = button.getBoundingClientRect();
      return { position: getComputedStyle(button).position, box: [r.left, r.top, r.width, r.height] };
    });
  try {
    const served = await open(session.browser, server.url);
    const expected = await place(served);
    await served.close();
    const single = await session.browser.newPage();
    await single.evaluateOnNewDocument(() => {
      window.refused = [];
      document.addEventListener('securitypolicyviolation', (event) => window.refused.push(event.violatedDirective));
    });
    await single.goto(pathToFileURL(join(build, 'vantorel.html')).href);
    await single.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    assert.equal(expected.position, 'absolute');
    assert.deepEqual(await place(single), expected);
    assert.deepEqual(await single.evaluate(() => window.refused), []);
    // Its policy names the hash of the style it holds.
    const html = readFileSync(join(build, 'vantorel.html'), 'utf8');
    const style = html.match(/<style>([\s\S]*?)<\/style>/)[1];
    const { createHash } = await import('node:crypto');
    const hash = createHash('sha256').update(style).digest('base64');
    assert.ok(html.includes(`style-src 'sha256-${hash}'`));
    await single.close();
  } finally {
    await server.close();
  }
});
