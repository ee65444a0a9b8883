// The page's figures, in headless Chromium, beside the native core's; not a test.
//   node bench.mjs BUILD [--screenshot FILE]
// - from navigation to the first paint and to the first possible Compute (the module compiled
//   and ready), for the served folder and the single file, median of 15 fresh loads each;
// - one Compute with the defaults (the module's action: texts in, read, solve, write, answer
//   as an object), median of 21 rounds of 1,000, against the same action natively
//   (BUILD/native), the two by turns five times and the medians taken, as a ratio; for the module as linked and after each of
//   binaryen's levels (wasm-opt -O3, -Os, -Oz), with their sizes raw, with gzip and with
//   brotli (both at their highest levels), the shipped one marked;
// - a press with the defaults, the page's button.click() and the window's QPushButton::click()
//   (BUILD/window), each until the L1 box holds the result, and the core alone of each, by
//   turns five times, medians, as ratios;
// - the separator lookup the page once made on every press (a new Intl.NumberFormat);
// - first paint and largest paint (FCP, LCP) in Lighthouse's mobile and desktop settings,
//   the page against a bare one (the same HTML and CSS without its scripts) served the same
//   way, by turns three rounds each, each in a browser of its own, medians, as ratios.
// With --screenshot, the page after Compute is saved as a PNG of the client area.
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import lighthouse from 'lighthouse';
import desktop from 'lighthouse/core/config/desktop-config.js';
import { fileNamed } from '../../web/release.mjs';
import { serve } from '../../web/server.mjs';
import { launch, open } from './browser.mjs';

const build = resolve(process.argv[2] || 'build-web');
const shotAt = process.argv.indexOf('--screenshot');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (n) => `${(n / 1000).toFixed(1)} KB`;
const sizes = (bytes) =>
  `${kb(bytes.length)} raw, ${kb(gzipSync(bytes, { level: 9 }).length)} gzip, ` +
  `${kb(brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length)} brotli`;

const site = join(build, 'site');
const shippedName = fileNamed(site, 'vantorel.wasm');
const shipped = readFileSync(join(site, shippedName));
const linkedPath = ['vantorel.wasm', 'vantorel'].map((name) => join(build, 'web', name)).find(existsSync);
const linked = readFileSync(linkedPath);
const work = mkdtempSync(join(tmpdir(), 'vantorel-bench-'));
const variants = [['as linked', linked]];
for (const level of ['-O3', '-Os', '-Oz']) {
  const out = join(work, `module${level}.wasm`);
  const run = spawnSync('wasm-opt', [level, linkedPath, '-o', out], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`wasm-opt ${level}: ${run.stderr}`);
  variants.push([`wasm-opt ${level}`, readFileSync(out)]);
}
console.log(`single file ${kb(readFileSync(join(build, 'vantorel.html')).length)}`);

const nativeTime = () => {
  const run = spawnSync(join(build, 'native', 'web', 'web_reference_texts'), ['--time', '21'], {
    encoding: 'utf8',
  });
  return Number(run.stdout) / 1000; // microseconds
};
const perPress = (page) =>
  page.evaluate(() => {
    const rounds = [];
    for (let round = 0; round < 21; round++) {
      const start = performance.now();
      for (let i = 0; i < 1000; i++) vantorelCompute('1.98911E+30', '5.9736E+24', '149597870691', '.');
      rounds.push(((performance.now() - start) / 1000) * 1000); // microseconds
    }
    return rounds.sort((a, b) => a - b)[10];
  });

// The page's press: button.click() until the L1 box holds the result, which the press writes
// on its own turn; median of 21 rounds of 1,000, in microseconds.
const pagePress = (page) =>
  page.evaluate(() => {
    const button = document.getElementById('btnComputeL1');
    const l1 = document.getElementById('txtL1');
    const rounds = [];
    for (let round = 0; round < 21; round++) {
      const start = performance.now();
      for (let i = 0; i < 1000; i++) {
        l1.value = '';
        button.click();
        if (l1.value !== '1491544586.75608') throw new Error(`press ${i}: the L1 box holds ${l1.value}`);
      }
      rounds.push(performance.now() - start); // ms per 1,000: us per press
    }
    return rounds.sort((a, b) => a - b)[10];
  });
// The window's, the same way (tests/web/window_press.cpp, built by scripts/web bench).
const windowPress = () => {
  const run = spawnSync(join(build, 'window', 'web', 'web_window_press'), ['21'], {
    encoding: 'utf8',
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
  });
  if (run.status !== 0) throw new Error(`web_window_press: ${run.status} ${run.stderr}`);
  return Number(run.stdout) / 1000; // microseconds
};

const server = await serve(site);
const { browser, close } = await launch('chromium');
const servers = [];
try {
  const version = await browser.version();
  for (const [form, url] of [
    ['folder', server.url],
    ['single file', pathToFileURL(join(build, 'vantorel.html')).href],
  ]) {
    const times = [];
    const paintTimes = [];
    for (let i = 0; i < 15; i++) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.goto(url);
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
      const [ready, painted] = await page.evaluate(() => [
        performance.getEntriesByName('vantorel-ready')[0].startTime,
        performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN,
      ]);
      times.push(ready);
      paintTimes.push(painted);
      await context.close();
    }
    console.log(
      `${version}, ${form}: navigation to first paint ${median(paintTimes).toFixed(1)} ms, ` +
        `to first possible Compute ${median(times).toFixed(1)} ms`,
    );
  }

  // Each module in a copy of the folder, under the shipped module's name.
  for (const [name, module] of variants) {
    const copy = join(work, name.replace(/\W+/g, '-'));
    cpSync(site, copy, { recursive: true });
    rmSync(join(copy, 'sw.js'));
    rmSync(join(copy, `${shippedName}.br`));
    rmSync(join(copy, `${shippedName}.gz`));
    writeFileSync(join(copy, shippedName), module);
    const mark = Buffer.compare(shipped, module) === 0 ? ' (shipped)' : '';
    const at = await serve(copy);
    servers.push(at);
    const page = await open(browser, at.url);
    // Native and page by turns, five times, so that both see the same load.
    const natives = [];
    const webs = [];
    for (let turn = 0; turn < 5; turn++) {
      natives.push(nativeTime());
      webs.push(await perPress(page));
    }
    const native = median(natives);
    const web = median(webs);
    await page.close();
    console.log(
      `module ${name}${mark}: ${sizes(module)}; one Compute with the defaults ${web.toFixed(1)} us ` +
        `in Chromium, ${native.toFixed(1)} us natively: ${(web / native).toFixed(2)}x`,
    );
  }

  // A press side by side: the page's button.click() and the window's QPushButton::click(),
  // each with the defaults until the L1 box holds the result, by turns five times, medians;
  // and beside them the core alone, page and native, the same way.
  const page = await open(browser, server.url);
  const presses = { page: [], window: [], core: [], native: [] };
  for (let turn = 0; turn < 5; turn++) {
    presses.window.push(windowPress());
    presses.page.push(await pagePress(page));
    presses.native.push(nativeTime());
    presses.core.push(await perPress(page));
  }
  const [pagePressed, windowPressed, core, native] = ['page', 'window', 'core', 'native'].map((k) => median(presses[k]));
  console.log(
    `a press with the defaults, from the click to the result in the L1 box: ${pagePressed.toFixed(1)} us ` +
      `in Chromium, ${windowPressed.toFixed(1)} us in the window (offscreen): ${(pagePressed / windowPressed).toFixed(2)}x; ` +
      `the core alone ${core.toFixed(1)} us and ${native.toFixed(1)} us: ${(core / native).toFixed(2)}x`,
  );
  const lookup = await page.evaluate(() => {
    const start = performance.now();
    for (let i = 0; i < 1000; i++) new Intl.NumberFormat(navigator.language).formatToParts(1.5);
    return performance.now() - start; // microseconds per lookup
  });
  console.log(`the separator lookup once made on every press: ${lookup.toFixed(1)} us`);
  // The bare page: the folder's, its script elements (the texts' data block included) gone.
  const bare = join(work, 'bare');
  cpSync(site, bare, { recursive: true });
  for (const suffix of ['.br', '.gz', '']) rmSync(join(bare, `index.html${suffix}`), { force: true });
  rmSync(join(bare, 'sw.js'));
  const page0 = readFileSync(join(site, 'index.html'), 'utf8');
  writeFileSync(join(bare, 'index.html'), page0.replace(/<script[^>]*>[\s\S]*?<\/script>\n?/g, ''));
  // A fresh browser and origin each round, as Lighthouse's own command line runs: a browser
  // kept between rounds carries the workers and connections of the rounds before.
  const paints = async (folder, config) => {
    const at = await serve(folder);
    const fresh = await launch('chromium');
    try {
      const port = Number(new URL(fresh.browser.wsEndpoint()).port);
      const { lhr } = await lighthouse(
        at.url,
        { port, output: 'json', logLevel: 'error', onlyCategories: ['performance'] },
        config,
      );
      return ['first-contentful-paint', 'largest-contentful-paint'].map((id) => lhr.audits[id].numericValue);
    } finally {
      await fresh.close();
      await at.close();
    }
  };
  for (const [form, config] of [['mobile', undefined], ['desktop', desktop]]) {
    const found = { page: [[], []], bare: [[], []] };
    for (let round = 0; round < 3; round++) {
      for (const [key, folder] of [['page', site], ['bare', bare]]) {
        const [fcp, lcp] = await paints(folder, config);
        found[key][0].push(fcp);
        found[key][1].push(lcp);
      }
    }
    const [fcp, lcp] = found.page.map(median);
    const [bareFcp, bareLcp] = found.bare.map(median);
    console.log(
      `Lighthouse ${form}: FCP ${fcp.toFixed(0)} ms against the bare page's ${bareFcp.toFixed(0)} ms ` +
        `(${(fcp / bareFcp).toFixed(2)}x), LCP ${lcp.toFixed(0)} against ${bareLcp.toFixed(0)} ms ` +
        `(${(lcp / bareLcp).toFixed(2)}x)`,
    );
  }
  if (shotAt > 0) {
    await page.setViewport({ width: 290, height: 396 });
    await page.click('#btnComputeL1');
    await page.waitForFunction(() => document.getElementById('results').textContent);
    await page.screenshot({ path: process.argv[shotAt + 1], clip: { x: 0, y: 0, width: 290, height: 396 } });
  }
} finally {
  await close();
  await server.close();
  for (const at of servers) await at.close();
  rmSync(work, { recursive: true, force: true });
}
