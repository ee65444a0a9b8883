// The page in the visitor's language, in a real browser (VANTOREL_BROWSER: chromium or
// firefox) against the build in VANTOREL_BUILD: a German, a Japanese and a Chinese browser
// get every word the page writes from the catalogues in their language (lang, the boxes'
// descriptions, the fault names, the readings, the too-large text, the announcement, the
// message's OK and the line below the calculator), numbers in their own separator; English
// listed before German keeps English; and the window's rule picks the language from lists of
// the browser's languages. The expected words are read here from translations/*.ts on their
// own, looked up by the English page's texts.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { serve } from '../../web/server.mjs';
import { launch, open } from './browser.mjs';

const name = process.env.VANTOREL_BROWSER || 'chromium';
const build = resolve(process.env.VANTOREL_BUILD || 'build-web');
const translations = fileURLToPath(new URL('../../translations/', import.meta.url));
const singleFile = pathToFileURL(join(build, 'vantorel.html')).href;

// Each .ts file's finished messages: "context|source|comment" -> translation.
const entities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
const decode = (text) =>
  text.replace(/&(#x?[0-9a-fA-F]+|[a-z]+);/g, (all, e) =>
    e[0] === '#' ? String.fromCodePoint(Number(e[1] === 'x' ? `0${e.slice(1)}` : e.slice(1))) : entities[e],
  );
const catalogues = {};
for (const file of readdirSync(translations).filter((f) => /^vantorel_.+\.ts$/.test(f))) {
  const found = {};
  const xml = readFileSync(join(translations, file), 'utf8');
  for (const [, context] of xml.matchAll(/<context>([\s\S]*?)<\/context>/g)) {
    const contextName = decode(/<name>([\s\S]*?)<\/name>/.exec(context)[1]);
    for (const [, message] of context.matchAll(/<message>([\s\S]*?)<\/message>/g)) {
      const field = (tag) => decode(new RegExp(`<${tag}>([\\s\\S]*?)</${tag}>`).exec(message)?.[1] ?? '');
      const translation = /<translation>([\s\S]+?)<\/translation>/.exec(message);
      if (translation) found[`${contextName}|${field('source')}|${field('comment')}`] = decode(translation[1]);
    }
  }
  catalogues[file.slice('vantorel_'.length, -'.ts'.length)] = found;
}

// The text in LANGUAGE of a message; it must be there.
function tr(language, source, { context = 'vantorel::Form1', comment = '' } = {}) {
  const text = catalogues[language]?.[`${context}|${source}|${comment}`];
  assert.ok(text, `${language} translates ${JSON.stringify(source)}`);
  return text;
}

// As QString::arg: the lowest-numbered marker takes the first argument, in one pass.
const arg = (pattern, ...args) => {
  const numbers = [...new Set([...pattern.matchAll(/%L?(\d\d?)/g)].map((m) => Number(m[1])))].sort((a, b) => a - b);
  return pattern.replace(/%L?(\d\d?)/g, (all, n) => args[numbers.indexOf(Number(n))] ?? all);
};

// The fault message's second line, as the window writes it in LANGUAGE.
const readings = (language, pairs) =>
  arg(
    tr(language, '%1.', { comment: 'the end of the sentence of readings' }),
    pairs.reduce(
        (list, [box, number]) =>
          list === null
            ? arg(tr(language, '%1 was read as %2'), box, number)
            : arg(tr(language, '%1, %2', { comment: 'the readings so far, and the next' }), list,
              arg(tr(language, '%1 as %2'), box, number)),
        null,
      ),
  );

// Qt's own OK, as Debian's qtbase catalogues have it (the Chinese one differs from English).
const qtOk = { de: 'OK', ja: 'OK', zh_CN: '确定' };

// What the page shows: lang, descriptions, OK, the line and its links.
const shown = (page) =>
  page.evaluate(() => ({
    lang: document.documentElement.lang,
    descriptions: Object.fromEntries(
      [...document.querySelectorAll('#form1 > input')].map((box) => [
        box.id,
        [box.title, document.getElementById(box.getAttribute('aria-describedby')).textContent],
      ]),
    ),
    ok: document.getElementById('fault-ok').textContent,
    about: document.getElementById('about-text').textContent,
    notices: document.getElementById('about-notices').textContent,
    source: document.getElementById('about-source').textContent,
    links: [...document.querySelectorAll('#about a')].map((a) => a.getAttribute('href')),
  }));

// Compute with the inputs changed by CHANGES; the message's texts, or the announcement.
async function compute(page, changes) {
  const defaults = { txtSMA: '149597870691', txtM1: '1.98911E+30', txtM2: '5.9736E+24' };
  await page.evaluate((inputs) => {
    for (const [id, text] of Object.entries(inputs)) document.getElementById(id).value = text;
    document.getElementById('results').textContent = '';
  }, { ...defaults, ...changes });
  await page.click('#btnComputeL1');
  await page.waitForFunction(
    () => document.getElementById('fault').open || document.getElementById('results').textContent,
  );
  const seen = await page.evaluate(() => ({
    open: document.getElementById('fault').open,
    fault: document.getElementById('fault-message').textContent,
    reading: document.getElementById('fault-reading').textContent,
    said: document.getElementById('results').textContent,
    l1: document.getElementById('txtL1').value,
    velocity: document.getElementById('txtVelocity').value,
  }));
  if (seen.open) {
    await page.evaluate(() => {
      window.faultClosed = new Promise((done) =>
        document.getElementById('fault').addEventListener('close', () => done(), { once: true }),
      );
    });
    await page.click('#fault-ok');
    await page.evaluate(() => window.faultClosed);
  }
  return seen;
}

let server;
let english; // the English page's words: the sources the catalogues are looked up by
before(async () => {
  server = await serve(join(build, 'site'));
  const session = await launch(name, 'en-GB');
  try {
    const page = await open(session.browser, server.url);
    english = await shown(page);
    english.faults = {
      'division by zero': (await compute(page, { txtM1: '' })).fault,
      'too large': (await compute(page, { txtM2: '1E400' })).fault,
      'invalid argument': (await compute(page, { txtSMA: '-1' })).fault,
    };
  } finally {
    await session.close();
  }
  assert.equal(english.lang, 'en');
});
after(async () => {
  await server?.close();
});

// language, the browser's languages, lang, its decimal separator
const browsers = [
  ['de', 'de-DE', 'de', ','],
  ['ja', 'ja-JP', 'ja', '.'],
  ['zh_CN', 'zh-CN', 'zh-CN', '.'],
];
for (const [language, accept, lang, separator] of browsers) {
  describe(`a ${accept} browser gets the page in its language, in ${name}`, () => {
    let session;
    let page;
    before(async () => {
      session = await launch(name, accept);
      page = await open(session.browser, server.url);
    });
    after(async () => {
      await session?.close();
    });

    test('lang, the descriptions, the OK and the line below the calculator', async () => {
      const words = await shown(page);
      assert.equal(words.lang, lang);
      for (const [box, [source]] of Object.entries(english.descriptions)) {
        const text = tr(language, source);
        assert.notEqual(text, source);
        assert.deepEqual(words.descriptions[box], [text, text], box);
      }
      assert.equal(words.ok, qtOk[language]);
      const page_ = (source, comment) => tr(language, source, { context: 'vantorel::Page', comment });
      assert.equal(words.about, page_(english.about, 'the line below the calculator on the web page'));
      assert.equal(
        words.notices,
        page_(english.notices, 'a link below the calculator on the web page: the licences of the code inside the page'),
      );
      assert.equal(
        words.source,
        page_(english.source, "a link below the calculator on the web page: the page's source code"),
      );
      assert.deepEqual(words.links, ['notices.txt', 'source/']);
      for (const text of [words.about, words.notices, words.source]) {
        assert.ok(![english.about, english.notices, english.source].includes(text), text);
      }
    });

    test('the single file: its notices and source offer inside it, named in the language', async () => {
      const single = await open(session.browser, pathToFileURL(join(build, 'vantorel.html')).href);
      try {
        const words = await shown(single);
        assert.deepEqual(words.links, ['#notices', '#source']);
        const labels = await single.evaluate(() =>
          ['notices', 'source'].map((id) => document.getElementById(id)?.getAttribute('aria-label')),
        );
        assert.deepEqual(labels, [words.notices, words.source]);
        assert.notDeepEqual(labels, [english.notices, english.source]);
        // The offer names the release's downloads, where the release lays them beside the file.
        const offered = await single.$$eval('#source a', (anchors) => anchors.map((a) => a.getAttribute('href')));
        assert.ok(offered.some((href) => /^source\/vantorel-.*-source\.tar\.gz$/.test(href)), JSON.stringify(offered));
        assert.ok(offered.every((href) => href === '#notices' || href.startsWith('source/')), JSON.stringify(offered));
      } finally {
        await single.close();
      }
    });

    test('the announcement, with the numbers in the browser\'s separator', async () => {
      const seen = await compute(page, {});
      assert.equal(seen.open, false);
      assert.equal(seen.l1, `1491544586${separator}75608`);
      assert.equal(seen.velocity, `29489${separator}4285880961`);
      assert.equal(
        seen.said,
        arg(tr(language, 'L1 is %1 metres from the secondary; orbital velocity %2 metres per second.'),
          seen.l1, seen.velocity),
      );
    });

    // inputs, the fault's English name, how the line reads
    const faults = [
      [{ txtM1: '' }, 'division by zero', () => readings(language, [['m1', '0'], ['m2', `5${separator}9736E+24`], ['sma', '149597870691']])],
      [{ txtM2: '1E400' }, 'too large', () => arg(tr(language, 'The text in %1 is too large for a number.'), 'm2')],
      [{ txtSMA: '-1' }, 'invalid argument', () => readings(language, [['m1', `1${separator}98911E+30`], ['m2', `5${separator}9736E+24`], ['sma', '-1']])],
    ];
    for (const [inputs, fault, line] of faults) {
      test(`the fault message: ${fault}`, async () => {
        const seen = await compute(page, inputs);
        assert.equal(seen.open, true);
        const expected = tr(language, english.faults[fault]);
        assert.notEqual(expected, english.faults[fault]);
        assert.equal(seen.fault, expected);
        assert.equal(seen.reading, line());
      });
    }
  });
}

test(`English listed before German keeps English, in ${name}`, async () => {
  const session = await launch(name, 'en-US,de-DE');
  try {
    const page = await open(session.browser, server.url);
    assert.deepEqual(await page.evaluate(() => navigator.languages.slice(0, 2)), ['en-US', 'de-DE']);
    const { descriptions, ...words } = await shown(page);
    const { descriptions: englishDescriptions, faults, ...englishWords } = english;
    assert.deepEqual(words, englishWords);
    assert.deepEqual(descriptions, englishDescriptions);
    const seen = await compute(page, { txtM1: '' });
    assert.equal(seen.fault, faults['division by zero']);
    assert.equal(seen.reading, 'm1 was read as 0, m2 as 5.9736E+24, sma as 149597870691.');
  } finally {
    await session.close();
  }
});

// The window's choice for each list of languages, as Qt 6 makes it from the same files (each
// row tried with the program's own rule): the first with a translation; English, or a
// language unknown to the locale data, before it keeps English; pt is Brazilian, zh is
// Simplified Chinese, and neither pt-PT nor zh-TW nor zh-HK has a translation.
const choices = [
  [['de'], 'de'], [['de-AT'], 'de'], [['de-CH'], 'de'], [['de', 'en'], 'de'],
  [['en-US', 'de'], 'en'], [['en-GB', 'ja'], 'en'], [[], 'en'],
  [['fr-CA'], 'fr'], [['es-419'], 'es'], [['es-MX'], 'es'], [['it-CH'], 'it'], [['pl'], 'pl'],
  [['ru-UA'], 'ru'], [['ja-JP'], 'ja'],
  [['pt'], 'pt-BR'], [['pt-BR'], 'pt-BR'], [['pt-PT'], 'en'], [['pt-PT', 'de'], 'de'],
  [['zh'], 'zh-CN'], [['zh-CN'], 'zh-CN'], [['zh-Hans'], 'zh-CN'], [['zh-Hans-CN'], 'zh-CN'],
  [['zh-TW'], 'en'], [['zh-Hant'], 'en'], [['zh-HK'], 'en'], [['zh-SG'], 'en'],
  [['nl'], 'en'], [['nl', 'de'], 'de'], [['eo', 'ja'], 'ja'], [['sv', 'pt-PT', 'fr'], 'fr'],
  [['ca', 'es'], 'es'], [['gsw', 'de'], 'de'], [['nb', 'de'], 'de'], [['xx', 'de'], 'en'],
];
test(`the language chosen from the browser's list, as the window chooses, in ${name}`, async () => {
  const session = await launch(name, 'en-GB');
  try {
    // One page, each list given in the address's query, which the browser's list then names.
    const page = await session.browser.newPage();
    await page.evaluateOnNewDocument(() => {
      const given = new URLSearchParams(location.search).get('languages');
      const languages = given ? given.split(',').filter(Boolean) : [];
      Object.defineProperty(Navigator.prototype, 'languages', { get: () => languages, configurable: true });
    });
    const seen = [];
    for (const [list] of choices) {
      await page.goto(`${singleFile}?languages=${encodeURIComponent(list.join(','))}`);
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
      seen.push([list, await page.evaluate(() => [[...navigator.languages], document.documentElement.lang])]);
    }
    assert.deepEqual(seen, choices.map(([list, lang]) => [list, [list, lang]]));
  } finally {
    await session.close();
  }
});
