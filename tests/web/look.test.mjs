// How the page looks to visitors who set their browser otherwise (VANTOREL_BROWSER: chromium or
// firefox, against the build in VANTOREL_BUILD): a 32 px default font and Firefox's text-only
// zoom at 200 % (every caption and text inside its control, no label over a box, the controls
// where the table puts them at twice the size); the contrast of every text and of every
// border that marks a control in the light and dark schemes and in forced colours, and
// axe-core in them; on a phone, the keyboard hints, the touch targets and the fault message's
// margins; the manifest's identity and icons.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { serve } from '../../web/server.mjs';
import { launch, open } from './browser.mjs';

const name = process.env.VANTOREL_BROWSER || 'chromium';
const build = resolve(process.env.VANTOREL_BUILD || 'build-web');
const chromium = name === 'chromium';

let server;
before(async () => {
  server = await serve(join(build, 'site'));
});
after(async () => {
  await server?.close();
});

// A browser set up as LOOK (see launch), with the page open; forced colours in Chromium are
// emulated on the page.
async function visit(look, viewport) {
  const session = await launch(name, 'en-GB', look);
  try {
    const page = await session.browser.newPage();
    if (viewport) await page.setViewport(viewport);
    if (chromium && look.forcedColors) {
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
    }
    await page.goto(server.url);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', {
      timeout: 20000,
    });
    return { session, page };
  } catch (error) {
    await session.close();
    throw error;
  }
}

// Fills the result boxes with the defaults (the longest texts they show then), or, with M1 as
// given, brings up the fault message.
async function compute(page, m1) {
  if (m1 !== undefined) await page.$eval('#txtM1', (box, text) => (box.value = text), m1);
  await page.click('#btnComputeL1');
  await page.waitForFunction(
    (fault) => (fault ? document.getElementById('fault').open : document.getElementById('txtL1').value),
    {},
    m1 !== undefined,
  );
}

// Every control of the window and of the message as laid out: its box, its client and scroll
// sizes, and for a caption the box of its text.
const measure = (page) =>
  page.evaluate(() => {
    const rect = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
    const form = document.getElementById('form1').getBoundingClientRect();
    return {
      font: parseFloat(getComputedStyle(document.getElementById('form1')).fontSize),
      form: rect(form),
      controls: [...document.querySelectorAll('#form1 > :is(button, label, input), #fault > *')]
        .filter((c) => c.getClientRects().length)
        .map((c) => {
          // The caption's own characters (a range over an element's contents may be its box).
          const range = document.createRange();
          range.selectNodeContents(c.firstChild ?? c);
          // A box's scroll sizes do not count its own line: its text and the font's line box,
          // measured in its font, against the room inside the padding.
          if (c.localName === 'input') {
            const style = getComputedStyle(c);
            const context = document.createElement('canvas').getContext('2d');
            context.font = `${style.fontSize} ${style.fontFamily}`;
            const line = context.measureText(c.value || 'Ag');
            const room = c.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
            return {
              id: c.id,
              kind: 'input',
              window: true,
              box: rect(c.getBoundingClientRect()),
              client: [room, c.clientHeight],
              scroll: [line.width, line.fontBoundingBoxAscent + line.fontBoundingBoxDescent],
            };
          }
          return {
            id: c.id || c.className,
            kind: c.localName,
            window: c.parentElement.id === 'form1',
            box: rect(c.getBoundingClientRect()),
            text: rect(range.getBoundingClientRect()),
            client: [c.clientWidth, c.clientHeight],
            scroll: [c.scrollWidth, c.scrollHeight],
          };
        }),
    };
  });

// By more than ALLOWED px on both axes.
const overlap = (a, b, allowed) =>
  Math.min(a.right, b.right) - Math.max(a.left, b.left) > allowed &&
  Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > allowed;

// The glyphs' box of a caption may stand a fraction of a pixel outside its control (the
// font's line box, not ink); more than half a pixel is text out of its place.
const inside = (inner, outer) =>
  inner.left >= outer.left - 0.5 &&
  inner.top >= outer.top - 0.5 &&
  inner.right <= outer.right + 0.5 &&
  inner.bottom <= outer.bottom + 0.5;

describe(`text sizes in ${name}`, () => {
  // name, browser settings, the text's size against the default
  const sizes = [
    ['the default font', {}, 1],
    ['a 32 px default font', { fontSize: 32 }, 2],
    ...(chromium ? [] : [['text-only zoom at 200 %', { textZoom: 200 }, 2]]),
  ];
  let normal;
  for (const [label, look, scale] of sizes) {
    test(`with ${label}, every text fits its control and the controls keep their places`, async () => {
      const { session, page } = await visit(look);
      try {
        // The results shown, and over them the message.
        await compute(page);
        await compute(page, '');
        const seen = await measure(page);
        assert.equal(seen.font, 13 * scale, 'the setting took');
        assert.equal(seen.controls.length, 13 + 4, 'the window and the message measured');
        for (const c of seen.controls) {
          assert.ok(c.scroll[0] <= c.client[0] && c.scroll[1] <= c.client[1], `${c.id} (${label}): ${c.scroll} in ${c.client}`);
          if (c.text) assert.ok(inside(c.text, c.box), `${c.id}'s text out of it (${label})`);
        }
        // The table itself lets Label6 reach one pixel into the velocity box (4680 + 255 >
        // 4920 twips), and Firefox's box of a line of text is the label's whole height: one
        // pixel of the table, at the text's scale, is allowed.
        const boxes = seen.controls.filter((c) => c.kind === 'input');
        for (const caption of seen.controls.filter((c) => c.kind === 'label')) {
          for (const box of boxes) {
            assert.ok(!overlap(caption.text, box.box, scale + 0.01), `${caption.id} over ${box.id} (${label})`);
          }
        }
        // Each control of the window at the table's place, scaled as the text is.
        const window = seen.controls.filter((c) => c.window);
        if (scale === 1) normal = { form: seen.form, window };
        assert.ok(normal, 'the default size measured first');
        const at = (c, form) => ['left', 'top', 'right', 'bottom'].map((side) => c.box[side] - form[side.match(/left|right/) ? 'left' : 'top']);
        assert.deepEqual(
          window.map((c) => [c.id, ...at(c, seen.form).map((v) => Math.round(v / scale))]),
          normal.window.map((c) => [c.id, ...at(c, normal.form).map(Math.round)]),
        );
      } finally {
        await session.close();
      }
    });
  }
});

// Contrast of two colours as WCAG defines it, from [r, g, b] in 0..255.
function luminance([r, g, b]) {
  const linear = (c) => (c / 255 <= 0.04045 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
const contrast = (a, b) => {
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
};

// In the page: every visible text with its colour and what lies behind it, and every
// control's border with the colours on both sides of it. A background is the first opaque
// colour (or the stops of a gradient) from the element up, with the translucent ones over it.
const colours = (page) =>
  page.evaluate(() => {
    const rgba = (text) => {
      const m = text.match(/rgba?\(([^)]*)\)/);
      if (!m) return null;
      const [r, g, b, a = 1] = m[1].split(/[\s,/]+/).filter(Boolean).map(Number);
      return [r, g, b, a];
    };
    const over = (top, below) => top.slice(0, 3).map((c, i) => c * top[3] + below[i] * (1 - top[3]));
    const behind = (element) => {
      const veils = [];
      let found = null;
      for (let e = element; e && !found; e = e.parentElement) {
        const style = getComputedStyle(e);
        const stops = [...style.backgroundImage.matchAll(/rgba?\([^)]*\)/g)].map((m) => rgba(m[0]));
        const colour = rgba(style.backgroundColor);
        if (stops.length) found = stops.map((s) => s.slice(0, 3));
        else if (colour && colour[3] === 1) found = [colour.slice(0, 3)];
        else if (colour && colour[3] > 0) veils.unshift(colour);
      }
      found ??= [[255, 255, 255]];
      return found.map((base) => veils.reduce((below, veil) => over(veil, below), base));
    };
    const shown = (e) =>
      e.getClientRects().length && !e.closest('.unseen, title, script, style') && getComputedStyle(e).visibility === 'visible';
    const texts = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const e = node.parentElement;
      if (node.textContent.trim() && shown(e)) {
        texts.push({ what: node.textContent.trim().slice(0, 30), fg: rgba(getComputedStyle(e).color), bg: behind(e) });
      }
    }
    const borders = [];
    for (const e of document.querySelectorAll('input, button')) {
      if (!shown(e)) continue;
      const style = getComputedStyle(e);
      texts.push({ what: `${e.id}'s text`, fg: rgba(style.color), bg: behind(e) });
      borders.push({
        what: e.id,
        width: parseFloat(style.borderTopWidth),
        style: style.borderTopStyle,
        edge: rgba(style.borderTopColor),
        sides: [...behind(e), ...behind(e.parentElement)],
      });
    }
    return { texts, borders };
  });

describe(`colours in ${name}`, () => {
  const axe = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  const schemes = [
    ['light', {}],
    ['dark', { dark: true }],
    ['forced colours', { forcedColors: true }],
  ];
  for (const [label, look] of schemes) {
    test(`${label}: texts 4.5:1, control borders 3.5:1, axe-core clean, with results and with the message`, async () => {
      const { session, page } = await visit(look);
      try {
        const scheme = await page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches);
        if (!look.forcedColors) {
          // The page follows the scheme: a dark ground in the dark one, a light one otherwise.
          assert.equal(scheme, Boolean(look.dark), 'the scheme took');
          const ground = await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
          const dark = luminance(ground.match(/\d+/g).slice(0, 3).map(Number)) < 0.2;
          assert.equal(dark, Boolean(look.dark), `the ground ${ground}`);
        }
        await page.evaluate(axe);
        for (const m1 of [undefined, '']) {
          await compute(page, m1);
          const { texts, borders } = await colours(page);
          assert.ok(texts.length >= 10 && borders.length >= 7, `${texts.length} texts, ${borders.length} borders`);
          for (const t of texts) {
            for (const bg of t.bg) {
              const ratio = contrast(t.fg, bg);
              assert.ok(ratio >= 4.5, `${label}: "${t.what}" ${t.fg} on ${bg}: ${ratio.toFixed(2)}:1`);
            }
          }
          for (const b of borders) {
            assert.ok(b.width >= 1 && b.style === 'solid', `${label}: ${b.what} has a border`);
            for (const side of b.sides) {
              const ratio = contrast(b.edge, side);
              assert.ok(ratio >= 3.5, `${label}: ${b.what}'s border ${b.edge} by ${side}: ${ratio.toFixed(2)}:1`);
            }
          }
          const found = await page.evaluate(async () => {
            const run = await window.axe.run(document);
            return run.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
          });
          assert.deepEqual(found, [], label);
        }
      } finally {
        await session.close();
      }
    });
  }
});

describe(`a phone in ${name}`, () => {
  const phone = { width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

  // name, browser settings
  const looks = [
    ['', {}],
    [' with a 32 px default font', { fontSize: 32 }],
  ];
  for (const [label, look] of looks) {
    test(`the keyboard leaves numbers alone, targets of 24 px, the message within the screen${label}`, async () => {
      const { session, page } = await visit(look, chromium ? phone : { width: 360, height: 640 });
      try {
        const hints = await page.$$eval('#form1 > input', (boxes) =>
          boxes.map((b) => [b.id, b.autocomplete, b.autocapitalize, b.getAttribute('autocorrect'), b.spellcheck, b.inputMode, b.enterKeyHint]),
        );
        assert.equal(hints.length, 6);
        for (const [id, ...set] of hints) assert.deepEqual(set, ['off', 'none', 'off', false, 'text', 'done'], id);
        // The longest message: a negative separation read from long texts, as wide as it comes.
        await page.$eval('#txtM2', (box) => (box.value = '-1.23456789012345E-300'));
        await page.$eval('#txtSMA', (box) => (box.value = '-1.23456789012345E+300'));
        await compute(page, '1.23456789012345E+300');
        const seen = await page.evaluate(() => {
          const r = document.getElementById('fault').getBoundingClientRect();
          const targets = [...document.querySelectorAll('button, input')]
            .filter((e) => e.getClientRects().length)
            .map((e) => [e.id, e.getBoundingClientRect().width, e.getBoundingClientRect().height]);
          return {
            screen: innerWidth,
            width: document.documentElement.clientWidth,
            height: innerHeight,
            page: document.documentElement.scrollWidth,
            message: [r.left, r.right, r.top, r.bottom],
            text: [...document.querySelectorAll('#fault > *')].map((e) => [e.id, e.scrollWidth, e.clientWidth]),
            targets,
          };
        });
        assert.equal(seen.screen, 360);
        assert.ok(seen.page <= seen.width, `the page (${seen.page} px) no wider than the screen (${seen.width} px)`);
        const [left, right, top, bottom] = seen.message;
        assert.ok(left >= 15 && right <= seen.width - 15, `the message from ${left} to ${right}`);
        assert.ok(top >= 0 && bottom <= seen.height, `the message from ${top} to ${bottom}`);
        for (const [id, scroll, client] of seen.text) assert.ok(scroll <= client, `${id}: ${scroll} in ${client}`);
        assert.equal(seen.targets.length, 8);
        for (const [id, width, height] of seen.targets) assert.ok(width >= 24 && height >= 24, `${id}: ${width}x${height}`);
      } finally {
        await session.close();
      }
    });
  }

  // Enter ("Done") closes the touch keyboard by leaving the box; from a real keyboard it does
  // nothing. Neither computes.
  test('Enter leaves a box reached by touch, stays in one reached by keys', { skip: !chromium }, async () => {
    const { session, page } = await visit({}, phone);
    try {
      await page.tap('#txtM1');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'txtM1');
      await page.keyboard.press('Enter');
      assert.equal(await page.evaluate(() => document.activeElement.id), '');
      await page.mouse.click(1, 1);
      await page.focus('#txtM2');
      await page.keyboard.press('Enter');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'txtM2');
      assert.equal(await page.$eval('#txtL1', (b) => b.value), '');
    } finally {
      await session.close();
    }
  });
});

test(`installable everywhere: its identity, a maskable icon, a 512 px PNG, in ${name}`, { skip: !chromium }, async () => {
  const { session, page } = await visit({});
  try {
    const cdp = await page.createCDPSession();
    const { errors, data, url } = await cdp.send('Page.getAppManifest');
    const { appId } = await cdp.send('Page.getAppId');
    await cdp.detach();
    assert.deepEqual(errors, []);
    assert.equal(appId, new URL('/org.vantorel.Vantorel', server.url).href);
    const icons = JSON.parse(data).icons;
    // Each PNG as large as the manifest says (its IHDR), and the ones an installer asks for.
    for (const icon of icons.filter((i) => i.type === 'image/png')) {
      const bytes = Buffer.from(await (await fetch(new URL(icon.src, url))).arrayBuffer());
      assert.equal(bytes.subarray(1, 4).toString(), 'PNG', icon.src);
      assert.equal(`${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`, icon.sizes, icon.src);
    }
    const has = (sizes, purpose) => icons.some((i) => i.type === 'image/png' && i.sizes === sizes && i.purpose === purpose);
    assert.ok(has('512x512', 'any') && has('192x192', 'any'));
    assert.ok(has('512x512', 'maskable') && has('192x192', 'maskable'));
  } finally {
    await session.close();
  }
});
