// The installed package in Debian's Chromium: a page served by web/server.mjs from the folder
// it is installed in imports it as a browser does (fetching its module beside its script),
// and gives what node gives for every case of the table: the doubles, the texts and the
// faults.
import assert from 'node:assert/strict';
import { existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { serve } from '../../web/server.mjs';
import { browsers, launch } from '../web/browser.mjs';
import { cases, install } from './installed.mjs';

const skip = !existsSync(browsers.chromium) && `no Chromium at ${browsers.chromium}`;

let installed;
let server;
let session;
before(async () => {
  if (skip) return;
  installed = install();
  writeFileSync(
    join(installed.dir, 'index.html'),
    `<!doctype html><title>vantorel</title><script type="module">
import * as vantorel from './node_modules/vantorel/index.js';
window.vantorel = vantorel;
</script>`,
  );
  server = await serve(installed.dir);
  session = await launch('chromium');
});
after(async () => {
  await session?.close();
  await server?.close();
  installed?.remove();
});

// Each case's outcome as plain data, in either runtime: computeL1's result or the error's fields.
function outcomes(vantorel, cases, options) {
  return cases.map(([m1, m2, sma]) => {
    try {
      return { result: vantorel.computeL1({ m1, m2, sma }, options) };
    } catch (error) {
      return { error: { ...error, message: error.message, isComputeError: error instanceof vantorel.ComputeError } };
    }
  });
}

test('the page computes every case as node does', { skip }, async () => {
  const page = await session.browser.newPage();
  page.on('pageerror', (error) => console.error(error));
  await page.goto(new URL('index.html', server.url).href);
  await page.waitForFunction(() => window.vantorel !== undefined, { timeout: 20000 });
  const node = await import(installed.url);
  for (const options of [{}, { language: 'de', separator: ',' }]) {
    const there = await page.evaluate(
      (source, cases, options) => new Function(`return ${source}`)()(window.vantorel, cases, options),
      outcomes.toString(),
      cases,
      options,
    );
    // As the page hands them over: as JSON, which drops an undefined l1.
    assert.deepEqual(there, JSON.parse(JSON.stringify(outcomes(node, cases, options))), JSON.stringify(options));
  }
  await page.close();
});
