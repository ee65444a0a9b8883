// Lighthouse (pinned in package.json) on the served page in Debian's Chromium, with its mobile
// and its desktop settings: accessibility, best practices and SEO each 100. Its performance
// figures are measured, not asserted, by scripts/web bench.
import assert from 'node:assert/strict';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import lighthouse from 'lighthouse';
import desktop from 'lighthouse/core/config/desktop-config.js';
import { serve } from '../../web/server.mjs';
import { launch } from './browser.mjs';

const build = resolve(process.env.VANTOREL_BUILD || 'build-web');
const categories = ['accessibility', 'best-practices', 'seo'];

let server;
let session;
before(async () => {
  server = await serve(join(build, 'site'));
  session = await launch('chromium');
});
after(async () => {
  await session?.close();
  await server?.close();
});

// name, config (Lighthouse's default is the mobile one)
for (const [name, config] of [
  ['mobile', undefined],
  ['desktop', desktop],
]) {
  test(`Lighthouse, ${name}: ${categories.join(', ')} 100`, async () => {
    const port = Number(new URL(session.browser.wsEndpoint()).port);
    const { lhr } = await lighthouse(
      server.url,
      { port, output: 'json', logLevel: 'error', onlyCategories: categories },
      config,
    );
    assert.deepEqual(lhr.runtimeError ?? null, null);
    assert.equal(lhr.configSettings.formFactor, name);
    for (const id of categories) {
      const category = lhr.categories[id];
      // What fell short, by name, when the score is not 100.
      const short = category.auditRefs
        .map((ref) => lhr.audits[ref.id])
        .filter((audit) => audit.score !== null && audit.score < 1)
        .map((audit) => `${audit.id} (${audit.score}): ${audit.title}`);
      assert.equal(category.score, 1, `${id}: ${short.join('; ')}`);
    }
  });
}
