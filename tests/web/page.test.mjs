// The page in a real browser (VANTOREL_BROWSER: chromium or firefox), headless, against the
// build in VANTOREL_BUILD (build-web): what it shows after cases typed into the boxes and
// pressed by mouse and keyboard, the fault message and the boxes after it, the decimal comma
// of a German browser, thousands of random inputs against the native core's texts, the tab
// order and focus, accessibility (Chromium's tree; axe-core), offline use through the service
// worker, and the single file from file://.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { serve } from '../../web/server.mjs';
import { launch, open } from './browser.mjs';

const name = process.env.VANTOREL_BROWSER || 'chromium';
const build = resolve(process.env.VANTOREL_BUILD || 'build-web');
const chromium = name === 'chromium';

const defaults = { sma: '149597870691', m1: '1.98911E+30', m2: '5.9736E+24' };
const ids = { sma: 'txtSMA', m1: 'txtM1', m2: 'txtM2' };
const results = { l1: '1491544586.75608', velocity: '29489.4285880961' };

let server;
let session;
before(async () => {
  server = await serve(join(build, 'site'));
  session = await launch(name);
});
after(async () => {
  await session?.close();
  await server?.close();
});

const value = (page, id) => page.$eval(`#${id}`, (box) => box.value);
const focused = (page) => page.evaluate(() => document.activeElement?.id || '');

// Types TEXT into a box as a user would: select what is there, type over it.
async function type(page, id, text) {
  await page.focus(`#${id}`);
  await page.$eval(`#${id}`, (box) => box.select());
  await page.keyboard.press('Delete');
  if (text) await page.keyboard.type(text);
}

// Keys by their code. WebDriver BiDi (Firefox) names them as WebDriver does: its "Enter" is
// the keypad's, and the main Enter key is "Return".
const keys = chromium
  ? { Space: ' ', Enter: 'Enter', NumpadEnter: 'NumpadEnter', Escape: 'Escape' }
  : { Space: ' ', Enter: '\uE006', NumpadEnter: '\uE007', Escape: 'Escape' };

async function press(page, how) {
  if (how === 'mouse') {
    await page.click('#btnComputeL1');
  } else {
    await page.focus('#btnComputeL1');
    await page.keyboard.press(keys[how]);
  }
}

// Closes the fault message, by the pointer on OK or by a key, and waits for its close event,
// on which the page acts: the dialog is shut at once, the event comes in a later task. (This
// listener runs after the page's.)
async function dismiss(page, how = 'mouse') {
  await page.evaluate(() => {
    window.faultClosed = new Promise((resolve) => {
      document.getElementById('fault').addEventListener('close', () => resolve(), { once: true });
    });
  });
  if (how === 'mouse') {
    await page.click('#fault-ok');
  } else {
    await page.keyboard.press(keys[how]);
  }
  await page.evaluate(() => window.faultClosed);
}

// Waits for the results to settle: the dialog open, or the status region saying them.
async function settle(page) {
  await page.waitForFunction(
    () => document.getElementById('fault').open || document.getElementById('results').textContent,
  );
}

// The boxes as the page opens.
async function reset(page) {
  for (const [box, text] of Object.entries(defaults)) await type(page, ids[box], text);
  for (const id of ['txtL1', 'txtL2', 'txtVelocity']) await type(page, id, '');
}

async function clearStatus(page) {
  await page.$eval('#results', (status) => {
    status.textContent = '';
  });
}

describe(`the page in ${name}`, () => {
  let page;
  before(async () => {
    page = await open(session.browser, server.url);
  });

  test('title, the focus on Compute when it opens, and no other host asked', async () => {
    const fresh = await session.browser.newPage();
    const requests = [];
    fresh.on('request', (request) => requests.push(request.url()));
    await fresh.goto(server.url);
    await fresh.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    assert.equal(await fresh.title(), 'Vantorel');
    assert.equal(await focused(fresh), 'btnComputeL1');
    for (const url of requests) assert.ok(url.startsWith(server.url), url);
    await fresh.close();
  });

  test('each control at its place and size, with its caption or text', async () => {
    const layout = await page.evaluate(() => {
      const form = document.getElementById('form1').getBoundingClientRect();
      return {
        form: [form.width, form.height],
        controls: [...document.querySelectorAll('#form1 > button, #form1 > label, #form1 > input')].map(
          (c) => {
            const r = c.getBoundingClientRect();
            return [c.id, r.left - form.left, r.top - form.top, r.width, r.height, c.value ?? c.textContent];
          },
        ),
      };
    });
    assert.deepEqual(layout.form, [290, 396]);
    // As the window's own test has them, in logical pixels.
    assert.deepEqual(
      layout.controls,
      [
        ['btnComputeL1', 24, 32, 81, 25, ''],
        ['Label1', 16, 88, 41, 25, 'sma'],
        ['txtSMA', 56, 88, 201, 25, '149597870691'],
        ['Label2', 16, 128, 41, 17, 'm1'],
        ['txtM1', 56, 128, 201, 25, '1.98911E+30'],
        ['Label3', 16, 168, 33, 17, 'm2'],
        ['txtM2', 56, 168, 201, 25, '5.9736E+24'],
        ['Label4', 16, 216, 25, 25, 'L1'],
        ['txtL1', 56, 216, 201, 25, ''],
        ['Label5', 16, 256, 25, 25, 'L2'],
        ['txtL2', 56, 256, 201, 25, ''],
        ['Label6', 56, 312, 169, 17, 'Orbital Velocity'],
        ['txtVelocity', 56, 328, 201, 33, ''],
      ],
    );
    assert.equal(await page.$eval('#btnComputeL1', (b) => b.textContent), 'Compute');
  });

  // Typed into the boxes, pressed by mouse and by each key that presses the button.
  const cases = [
    { name: 'defaults', how: 'mouse', inputs: {}, l1: results.l1, velocity: results.velocity },
    { name: 'defaults by Space', how: 'Space', inputs: {}, ...results },
    { name: 'defaults by Enter', how: 'Enter', inputs: {}, ...results },
    { name: 'defaults by keypad Enter', how: 'NumpadEnter', inputs: {}, ...results },
    { name: 'm2 empty', how: 'mouse', inputs: { m2: '' }, l1: '0', velocity: '29786.365082723' },
    {
      name: 'letters after the numbers',
      how: 'Enter',
      inputs: { m1: '1.98911E+30kg', m2: '5.9736E+24 kg' },
      ...results,
    },
    {
      name: 'beyond the starting bracket',
      how: 'mouse',
      inputs: { sma: '384400000', m1: '5.9736e24', m2: '7.349e22' },
      l1: '58438839.1052452',
      velocity: '868.790007906731',
    },
  ];
  for (const c of cases) {
    test(`computes: ${c.name}`, async () => {
      for (const [box, text] of Object.entries({ ...defaults, ...c.inputs })) {
        await type(page, ids[box], text);
      }
      await type(page, 'txtL2', 'typed by hand');
      await clearStatus(page);
      await press(page, c.how);
      await settle(page);
      assert.equal(await value(page, 'txtL1'), c.l1);
      assert.equal(await value(page, 'txtVelocity'), c.velocity);
      assert.equal(await value(page, 'txtL2'), 'typed by hand');
      assert.equal(await page.$eval('#fault', (d) => d.open), false);
      await page.waitForFunction(
        (text) => document.getElementById('results').textContent === text,
        {},
        `L1 is ${c.l1} metres from the secondary; orbital velocity ${c.velocity} metres per second.`,
      );
    });
  }

  // name, inputs, fault, second line, results while it is up, after it, how it is closed
  const old = ['old', 'old'];
  const none = ['', ''];
  const faults = [
    ['m1 empty', { m1: '' }, 'Division by zero',
      'm1 was read as 0, m2 as 5.9736E+24, sma as 149597870691.', old, none, 'mouse'],
    ['E400', { m2: '1E400' }, 'Overflow', 'The text in m2 is too large for a number.', old, none,
      'Escape'],
    ['negative sma', { sma: '-1' }, 'Invalid argument',
      'm1 was read as 1.98911E+30, m2 as 5.9736E+24, sma as -1.', old, none, 'Enter'],
    ['sma 0: the distance stands, the velocity step fails', { sma: '0' }, 'Overflow',
      'm1 was read as 1.98911E+30, m2 as 5.9736E+24, sma as 0.', ['0', ''], ['0', ''], 'Space'],
  ].map(([name, inputs, fault, reading, up, after, close]) => ({ name, inputs, fault, reading, up, after, close }));
  for (const f of faults) {
    test(`fault: ${f.name}`, async () => {
      for (const [box, text] of Object.entries({ ...defaults, ...f.inputs })) {
        await type(page, ids[box], text);
      }
      await type(page, 'txtL1', 'old');
      await type(page, 'txtVelocity', 'old');
      await press(page, 'mouse');
      await page.waitForFunction(() => document.getElementById('fault').open);
      const dialog = await page.$eval('#fault', (d) => ({
        role: d.getAttribute('role'),
        modal: d.matches(':modal'),
        message: document.getElementById('fault-message').textContent,
        reading: document.getElementById('fault-reading').textContent,
      }));
      assert.deepEqual(dialog, { role: 'alertdialog', modal: true, message: f.fault, reading: f.reading });
      assert.deepEqual([await value(page, 'txtL1'), await value(page, 'txtVelocity')], f.up);
      // The focus stays in the message: on its button, also after Tab and Shift+Tab; a click on
      // Compute behind it does nothing.
      assert.equal(await focused(page), 'fault-ok');
      await page.keyboard.press('Tab');
      assert.equal(await focused(page), 'fault-ok');
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      assert.equal(await focused(page), 'fault-ok');
      await dismiss(page, f.close);
      assert.equal(await page.$eval('#fault', (d) => d.open), false);
      assert.deepEqual([await value(page, 'txtL1'), await value(page, 'txtVelocity')], f.after);
      assert.equal(await focused(page), 'btnComputeL1');
    });
  }

  test('the tab order, and back to Compute', async () => {
    await page.focus('#btnComputeL1');
    const order = [];
    for (let i = 0; i < 11 && order.at(-1) !== 'btnComputeL1'; i++) {
      await page.keyboard.press('Tab');
      const id = await focused(page);
      if (id) order.push(id); // the browser's own controls, between the last box and the first
    }
    // The window's order, then the two links of the line below it.
    assert.deepEqual(order, ['txtSMA', 'txtM1', 'txtM2', 'txtL1', 'txtL2', 'txtVelocity',
      'about-notices', 'about-source', 'btnComputeL1']);
  });

  test('Enter and Escape in a box do not compute', async () => {
    await reset(page);
    for (const id of ['txtSMA', 'txtM1', 'txtM2', 'txtL1', 'txtL2', 'txtVelocity']) {
      await page.focus(`#${id}`);
      for (const key of ['Enter', 'NumpadEnter', 'Escape']) await page.keyboard.press(keys[key]);
    }
    await new Promise((done) => setTimeout(done, 100));
    assert.equal(await value(page, 'txtL1'), '');
    assert.equal(await value(page, 'txtVelocity'), '');
    assert.equal(await page.$eval('#fault', (d) => d.open), false);
    assert.equal(await value(page, 'txtSMA'), defaults.sma);
  });

  test('a full box of digits is answered at once', async () => {
    const started = Date.now();
    const outcome = await page.evaluate(() => vantorelCompute('9'.repeat(32767), '1', '1', '.'));
    assert.ok(Date.now() - started < 2000);
    assert.equal(outcome.fault, 'Overflow');
  });

  // Random inputs, as texts of every shape the boxes take, against the native core.
  test('thousands of random inputs give the native texts', async () => {
    let seed = 20261218;
    const random = () => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed / 2147483648;
    };
    const number = (low, high) => {
      const x = 10 ** (low + (high - low) * random());
      const digits = 1 + Math.floor(random() * 17);
      const forms = [x.toPrecision(digits), x.toExponential(digits - 1).toUpperCase(), String(x)];
      return forms[Math.floor(random() * forms.length)].replace('e', random() < 0.2 ? 'D' : 'e');
    };
    const triples = [];
    for (let i = 0; i < 3000; i++) {
      const m1 = number(18, 32);
      const m2 = random() < 0.05 ? '' : number(10, 31);
      const sma = random() < 0.02 ? `-${number(3, 12)}` : number(2, 17);
      triples.push([m1, m2, sma, random() < 0.5 ? '.' : ',']);
    }
    const native = spawnSync(join(build, 'native', 'web', 'web_reference_texts'), {
      input: triples.map((t) => t.join('\t')).join('\n') + '\n',
      encoding: 'utf8',
      maxBuffer: 1 << 26,
    });
    assert.equal(native.status, 0, native.stderr);
    const expected = native.stdout.trim().split('\n');
    const seen = await page.evaluate(
      (inputs) => inputs.map((t) => JSON.stringify(vantorelCompute(...t))),
      triples,
    );
    assert.equal(seen.length, expected.length);
    let faults = 0;
    for (let i = 0; i < seen.length; i++) {
      assert.equal(seen[i], expected[i], triples[i].join(' '));
      if (JSON.parse(seen[i]).fault) faults++;
    }
    assert.ok(faults > 10 && faults < 500, `${faults} faults`);
  });

  test('axe-core finds no violation, with results and with the message up', async () => {
    const axe = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
    await page.evaluate(axe);
    const run = () =>
      page.evaluate(async () => {
        const found = await window.axe.run(document);
        return found.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
      });
    await reset(page);
    await press(page, 'mouse');
    await settle(page);
    assert.deepEqual(await run(), []);
    await type(page, 'txtM1', '');
    await press(page, 'mouse');
    await page.waitForFunction(() => document.getElementById('fault').open);
    assert.deepEqual(await run(), []);
    await dismiss(page);
    await type(page, 'txtM1', defaults.m1);
  });

  test('names, descriptions and the live region in the accessibility tree', { skip: !chromium }, async () => {
    await reset(page);
    await clearStatus(page);
    await press(page, 'mouse');
    await settle(page);
    await new Promise((done) => setTimeout(done, 200));
    const cdp = await page.createCDPSession();
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    await cdp.detach();
    const text = (v) => v?.value ?? '';
    const property = (node, key) => text(node.properties?.find((p) => p.name === key)?.value);
    const named = (role, nameText) =>
      nodes.find((n) => !n.ignored && text(n.role) === role && text(n.name) === nameText);
    const boxes = [
      ['sma', 'Separation of the two bodies, in metres', defaults.sma],
      ['m1', 'Mass of the heavier body (the primary), in kilograms', defaults.m1],
      ['m2', 'Mass of the lighter body (the secondary), in kilograms', defaults.m2],
      ['L1', 'Distance of L1 from the secondary, in metres', results.l1],
      ['L2', 'L2: nothing is computed here', ''],
      ['Orbital Velocity', 'Speed of a body at L1 circling the primary, in metres per second', results.velocity],
    ];
    for (const [label, description, shown] of boxes) {
      const node = named('textbox', label);
      assert.ok(node, `a text box named ${label}`);
      assert.equal(text(node.description), description);
      assert.equal(text(node.value), shown);
    }
    // Each description is read once, as its box's: nowhere in the page as text besides.
    const read = nodes.filter((n) => !n.ignored && text(n.role) === 'StaticText').map((n) => text(n.name));
    for (const [, description] of boxes) assert.ok(!read.includes(description), `${description}, read as text`);
    assert.ok(named('button', 'Compute'));
    assert.equal(property(named('button', 'Compute'), 'focused'), true);
    const status = nodes.find((n) => text(n.role) === 'status');
    assert.equal(property(status, 'live'), 'polite');
    const spoken = nodes
      .filter((n) => text(n.role) === 'StaticText' && n.parentId === status.nodeId)
      .map((n) => text(n.name))
      .join('');
    assert.equal(
      spoken,
      `L1 is ${results.l1} metres from the secondary; orbital velocity ${results.velocity} metres per second.`,
    );
    // The message: an alert dialog, named by the fault, described by its second line.
    await type(page, 'txtM1', '');
    await press(page, 'mouse');
    await page.waitForFunction(() => document.getElementById('fault').open);
    const cdp2 = await page.createCDPSession();
    const tree = (await cdp2.send('Accessibility.getFullAXTree')).nodes;
    await cdp2.detach();
    const dialog = tree.find((n) => text(n.role) === 'alertdialog');
    assert.equal(text(dialog.name), 'Division by zero');
    assert.equal(text(dialog.description), 'm1 was read as 0, m2 as 5.9736E+24, sma as 149597870691.');
    assert.equal(property(dialog, 'modal'), true);
    await dismiss(page);
    await type(page, 'txtM1', defaults.m1);
  });

  test('installable: the manifest with its icons, the service worker', { skip: !chromium }, async () => {
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
    });
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    await cdp.detach();
    assert.deepEqual(manifest.errors, []);
    assert.deepEqual(installabilityErrors, []);
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.name, 'Vantorel');
    assert.deepEqual(
      parsed.icons.map((icon) => icon.sizes),
      ['any', '192x192', '512x512', '192x192', '512x512'],
    );
  });

  test('offline: once opened, it loads and computes with the network off', async () => {
    const offline = await session.browser.newPage();
    await offline.goto(server.url);
    await offline.evaluate(async () => {
      await navigator.serviceWorker.ready;
    });
    await offline.reload();
    await offline.waitForFunction(() => navigator.serviceWorker.controller !== null);
    // No server any more, and in Chromium the network off through the DevTools protocol.
    const url = server.url;
    await server.close();
    server = null;
    if (chromium) await offline.setOfflineMode(true);
    await offline.reload();
    await offline.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    await offline.click('#btnComputeL1');
    await settle(offline);
    assert.equal(await value(offline, 'txtL1'), results.l1);
    assert.equal(await value(offline, 'txtVelocity'), results.velocity);
    assert.equal(offline.url(), url);
    await offline.close();
  });
});

test(`the single file from file:// computes, in ${name}`, async () => {
  const page = await open(session.browser, pathToFileURL(join(build, 'vantorel.html')).href);
  assert.equal(await focused(page), 'btnComputeL1');
  await page.keyboard.press(keys.Enter);
  await settle(page);
  assert.equal(await value(page, 'txtL1'), results.l1);
  assert.equal(await value(page, 'txtVelocity'), results.velocity);
  await page.close();
});

test(`a German browser shows the decimal comma, in ${name}`, async () => {
  const german = await launch(name, 'de-DE');
  try {
    const page = await open(german.browser, pathToFileURL(join(build, 'vantorel.html')).href);
    assert.match(await page.evaluate(() => navigator.language), /^de/);
    await press(page, 'mouse');
    await settle(page);
    assert.equal(await value(page, 'txtL1'), '1491544586,75608');
    assert.equal(await value(page, 'txtVelocity'), '29489,4285880961');
    // Input still takes the full stop; a comma ends the number.
    await type(page, 'txtM2', '5,9736E+24');
    await press(page, 'mouse');
    await page.waitForFunction(() => document.getElementById('txtL1').value !== '1491544586,75608');
    await type(page, 'txtM2', defaults.m2);
    await type(page, 'txtM1', '');
    await press(page, 'mouse');
    await page.waitForFunction(() => document.getElementById('fault').open);
    // In German words (language.test.mjs checks them), with the numbers as the boxes have them.
    assert.match(await page.$eval('#fault-reading', (p) => p.textContent), /^m1 .* 0\b.* 5,9736E\+24\b.* 149597870691\b/);
  } finally {
    await german.close();
  }
});
