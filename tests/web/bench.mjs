// The page's figures, in headless Chromium, beside the native core's; not a test.
//   node bench.mjs BUILD [--screenshot FILE]
// - from navigation to the first possible Compute (the module compiled and ready), for the
//   served folder and the single file, median of 15 fresh loads each;
// - one Compute with the defaults (the module's action: read, solve, write, answer), median of
//   21 rounds of 1,000, against the same action natively (BUILD/native);
// - the module's size raw, with gzip and with brotli (both at their highest levels).
// With --screenshot, the page after Compute is saved as a PNG of the client area.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { launch, open } from './browser.mjs';
import { serve } from './server.mjs';

const build = resolve(process.argv[2] || 'build-web');
const shotAt = process.argv.indexOf('--screenshot');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const wasm = readFileSync(join(build, 'site', 'vantorel.wasm'));
const kb = (n) => `${(n / 1000).toFixed(0)} KB`;
console.log(
  `module: ${kb(wasm.length)} raw, ${kb(gzipSync(wasm, { level: 9 }).length)} gzip, ` +
    `${kb(brotliCompressSync(wasm, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length)} brotli; ` +
    `single file ${kb(readFileSync(join(build, 'vantorel.html')).length)}`,
);

const native = spawnSync(join(build, 'native', 'web', 'web_reference_texts'), ['--time', '21'], {
  encoding: 'utf8',
});
const server = await serve(join(build, 'site'));
const { browser, close } = await launch('chromium');
try {
  const version = await browser.version();
  for (const [form, url] of [
    ['folder', server.url],
    ['single file', pathToFileURL(join(build, 'vantorel.html')).href],
  ]) {
    const times = [];
    for (let i = 0; i < 15; i++) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.goto(url);
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
      times.push(await page.evaluate(() => performance.getEntriesByName('vantorel-ready')[0].startTime));
      await context.close();
    }
    console.log(`${version}, ${form}: navigation to first possible Compute ${median(times).toFixed(1)} ms`);
  }
  const page = await open(browser, server.url);
  const perPress = await page.evaluate(() => {
    const rounds = [];
    for (let round = 0; round < 21; round++) {
      const start = performance.now();
      for (let i = 0; i < 1000; i++) vantorelCompute('1.98911E+30', '5.9736E+24', '149597870691', '.');
      rounds.push(((performance.now() - start) / 1000) * 1000); // microseconds
    }
    return rounds.sort((a, b) => a - b)[10];
  });
  console.log(
    `one Compute with the defaults: ${perPress.toFixed(1)} us in Chromium, ` +
      `${(Number(native.stdout) / 1000).toFixed(1)} us natively`,
  );
  if (shotAt > 0) {
    await page.setViewport({ width: 290, height: 396 });
    await page.click('#btnComputeL1');
    await page.waitForFunction(() => document.getElementById('results').textContent);
    await page.screenshot({ path: process.argv[shotAt + 1], clip: { x: 0, y: 0, width: 290, height: 396 } });
  }
} finally {
  await close();
  await server.close();
}
