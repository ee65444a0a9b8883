// Packs the page in its two forms:
//   OUT/site/      index.html, the style, the scripts, vantorel.wasm, the manifest, the icons
//                  and the service worker, for any static web server, each file the page
//                  loads named by its content (release.mjs) and compressed beside it;
//   OUT/vantorel.html   one file with all of it inside (the module as base64), for file://.
// The controls are written from the module's own control table (vantorel_layout), so the page
// has the window's captions, initial texts, places, sizes, tab order and descriptions; the
// words of every language from its catalogues (vantorel_language), as JSON in the page.
// The PNG icons are rendered from the SVG by rsvg-convert (RSVG), the same bytes on every build.
// Usage: node pack.mjs MODULE.wasm SCRIPT.js ICONS_DIR OUT RSVG [NOTICES.txt SOURCE_INDEX.html]
// SCRIPT.js is the page's script as the build writes it from vantorel.js.in.
// The notices go into the folder as notices.txt, the source offer as source/index.html; the
// single file carries both inside itself, where its links to notices.txt and source/ lead.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { placeholder, stamp } from './release.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [wasmPath, scriptPath, iconsDir, out, rsvg, noticesPath, sourceIndexPath] = process.argv.slice(2);
const vantorelWasi = createRequire(import.meta.url)('./wasi.js');
const read = (name) => readFileSync(join(here, name), 'utf8');

const wasm = readFileSync(wasmPath);
const module = await WebAssembly.compile(wasm);
let memory = null;
const instance = await WebAssembly.instantiate(module, vantorelWasi(module, () => memory));
memory = instance.exports.memory;
instance.exports._initialize();
const calls = instance.exports;
const answer = (at) =>
  JSON.parse(new TextDecoder().decode(new Uint8Array(memory.buffer, at, calls.vantorel_output_length())));
const layout = answer(calls.vantorel_layout());
// The page's own words in each language, from the module's catalogues: the page picks the
// visitor's language when it opens, before the module is loaded. English first, the sources.
const texts = {};
for (const name of ['', ...answer(calls.vantorel_languages())]) {
  const bytes = new TextEncoder().encode(name);
  new Uint8Array(memory.buffer, calls.vantorel_input(4, bytes.length), bytes.length).set(bytes);
  texts[name || 'en'] = answer(calls.vantorel_language());
}

const escape = (text) =>
  String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

// Focusable controls in the window's tab order, each box after the label that names it.
const controls = layout.controls;
const labelOf = (box) => controls.find((c) => c.buddy === box.name);
const focusable = controls.filter((c) => c.kind !== 'label').sort((a, b) => a.tabIndex - b.tabIndex);
const html = [];
for (const control of focusable) {
  if (control.kind === 'button') {
    // Unable to compute until the module is ready (vantorel.js), and without JavaScript.
    html.push(
      `<button id="${control.name}" type="button" lang="en" autofocus aria-disabled="true"` +
        ` aria-describedby="state">${escape(control.text)}</button>`,
    );
    continue;
  }
  const label = labelOf(control);
  if (label) html.push(`<label id="${label.name}" for="${control.name}" lang="en">${escape(label.text)}</label>`);
  const description = control.description
    ? ` title="${escape(control.description)}" aria-describedby="${control.name}-description"`
    : '';
  html.push(
    `<input id="${control.name}" type="text" value="${escape(control.text)}" maxlength="32767"` +
      ` autocomplete="off" autocapitalize="off" autocorrect="off" spellcheck="false"` +
      // The full keyboard: numbers here are written as 1.98911E+30, and only it has the E
      // (and D) with + and -; "decimal" and "numeric" lack them, "decimal" gives a comma in
      // languages that write one (the reading stops there), and "tel" has no letters.
      ` inputmode="text" enterkeyhint="done"${description}>`,
  );
  // Hidden: named by aria-describedby it is still the box's description, and so read once,
  // not again as text after the box.
  if (control.description) {
    html.push(
      `<span id="${control.name}-description" hidden>${escape(control.description)}</span>`,
    );
  }
}
// The table's pixels in em of the 13 px text, so that the controls grow with the text
// (a larger default font, text-only zoom) and keep their order and alignment. Rounded up by
// about 1e-5 em, which at 13 px lands each edge on the table's whole pixel: browsers truncate
// lengths to their layout units, and a value a hair below would lose one unit.
const em = (px) => `${Math.ceil((px * 1e5) / 13 + 0.5) / 1e5}em`;
const geometry = controls
  .map(
    (c) =>
      `#${c.name} { left: ${em(c.left)}; top: ${em(c.top)}; width: ${em(c.width)}; height: ${em(c.height)}; }`,
  )
  .join('\n');
const css = `${read('vantorel.css')}
#form1 { width: ${em(layout.width)}; height: ${em(layout.height)}; }
${geometry}
`;

const hash = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
// As JSON inside a script element of its own: no "<" in it, so nothing can end the element.
const textsJson = JSON.stringify(texts).replaceAll('<', '\\u003c');
const page = (fields) =>
  read('index.html')
    .replaceAll('@TITLE@', escape(layout.title))
    .replaceAll('@ABOUT@', () => escape(texts.en.about))
    .replace('@NOTICES@', () => escape(texts.en.notices))
    .replace('@SOURCE@', () => escape(texts.en.source))
    .replace('@OK@', () => escape(texts.en.ok))
    .replace('@NOSCRIPT@', () => escape(texts.en.noscript))
    .replace('@TEXTS@', () => textsJson)
    .replace('@CONTROLS@', () => html.join('\n'))
    .replace('@CSP@', () => fields.csp)
    .replace('@HEAD@', () => `<meta name="vantorel-release" content="${placeholder}">\n${fields.head}`)
    .replace('@SCRIPTS@', () => fields.scripts);

// The folder.
const site = join(out, 'site');
rmSync(site, { recursive: true, force: true });
mkdirSync(join(site, 'icons'), { recursive: true });
const svg = readFileSync(join(iconsDir, 'org.vantorel.Vantorel.svg'), 'utf8');
// The maskable form: the icon's ground to every edge and its drawing at 80 %, so that the
// bodies and the orbit stay inside the circle of 80 % of the side that every mask keeps.
const ground = svg.match(/<rect[^>]*fill="(#[0-9a-fA-F]{6})"/)[1];
const drawing = svg.slice(svg.indexOf('>', svg.indexOf('<svg')) + 1, svg.lastIndexOf('</svg>'));
const maskable =
  '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">' +
  `<rect width="256" height="256" fill="${ground}"/>` +
  `<g transform="translate(128 128) scale(0.8) translate(-128 -128)">${drawing}</g></svg>`;
const render = (source, size) => {
  const run = spawnSync(rsvg, ['-w', String(size), '-h', String(size), '-f', 'png'], {
    input: source,
    maxBuffer: 1 << 24,
  });
  if (run.status !== 0) throw new Error(`${rsvg}: ${run.stderr}`);
  return run.stdout;
};
// name, sizes, type, purpose, bytes
const png = (name, size, purpose, source) => [name, `${size}x${size}`, 'image/png', purpose, render(source, size)];
const icons = [
  ['org.vantorel.Vantorel.svg', 'any', 'image/svg+xml', 'any', svg],
  png('org.vantorel.Vantorel-192.png', 192, 'any', svg),
  png('org.vantorel.Vantorel-512.png', 512, 'any', svg),
  png('org.vantorel.Vantorel-maskable-192.png', 192, 'maskable', maskable),
  png('org.vantorel.Vantorel-maskable-512.png', 512, 'maskable', maskable),
];
for (const [name, , , , bytes] of icons) writeFileSync(join(site, 'icons', name), bytes);
const manifest = {
  // The app's identity, kept when the page moves within its host (relative to the origin).
  id: 'org.vantorel.Vantorel',
  name: layout.title,
  short_name: layout.title,
  description: texts.en.about,
  start_url: './',
  scope: './',
  display: 'standalone',
  background_color: '#efefef',
  theme_color: '#efefef',
  // Under their names in the folder (release.mjs), as the page names its files.
  icons: icons.map(([name, sizes, type, purpose]) => ({ src: `@FILE:icons/${name}@`, sizes, type, purpose })),
};
const files = {
  'index.html': page({
    csp:
      "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; base-uri 'none'; form-action 'none'",
    // Each file under the name of its content (release.mjs), which no cache can answer with
    // another release's bytes.
    head: [
      '<link rel="stylesheet" href="@FILE:vantorel.css@">',
      '<link rel="manifest" href="@FILE:manifest.webmanifest@">',
      '<link rel="icon" href="@FILE:icons/org.vantorel.Vantorel.svg@" type="image/svg+xml">',
      '<link rel="apple-touch-icon" href="@FILE:icons/org.vantorel.Vantorel-maskable-192.png@">',
    ].join('\n'),
    // Deferred: fetched beside the style without holding the first paint.
    scripts: '<script defer src="@FILE:wasi.js@"></script>\n<script defer src="@FILE:vantorel.js@"></script>',
  }),
  'vantorel.css': css,
  'wasi.js': read('wasi.js'),
  'vantorel.js': readFileSync(scriptPath, 'utf8'),
  'manifest.webmanifest': `${JSON.stringify(manifest, null, 2)}\n`,
};
if (noticesPath) files['notices.txt'] = readFileSync(noticesPath, 'utf8');
for (const [name, text] of Object.entries(files)) writeFileSync(join(site, name), text);
if (sourceIndexPath) {
  mkdirSync(join(site, 'source'));
  writeFileSync(join(site, 'source', 'index.html'), readFileSync(sourceIndexPath));
}
writeFileSync(join(site, 'vantorel.wasm'), wasm);
const { release, names } = stamp(site, read('sw.js'));
const stamped = (name) => readFileSync(join(site, names[name]));

// The single file: everything inline, allowed by hash; nothing else may load. Made of the
// folder's files as stamped, so that its hashes are of what it holds.
const style = stamped('vantorel.css').toString('utf8');
const script = [stamped('wasi.js').toString('utf8'), stamped('vantorel.js').toString('utf8')].join('\n');
// The module as a data block, which the parser passes over and the script decodes once the
// page has painted.
const held = `<script type="application/octet-stream" id="vantorel-module">${stamped('vantorel.wasm').toString('base64')}</script>`;
// The notices inside the file, shown when a link leads to them (#notices), hidden otherwise.
const notices = noticesPath
  ? `<section id="notices" class="notices" aria-label="${escape(texts.en.notices)}"><pre>${escape(readFileSync(noticesPath, 'utf8'))}</pre></section>\n`
  : '';
// And the source offer, as source/index.html words it, its downloads where the release lays
// them beside this file (source/NAME), its link to the notices to the notices inside.
const source = sourceIndexPath
  ? `<section id="source" class="notices" aria-label="${escape(texts.en.source)}">${readFileSync(sourceIndexPath, 'utf8')
      .match(/<body>([\s\S]*)<\/body>/)[1]
      .replace(/<(\/?)h1>/g, '<$1h2>')
      .replace(/href="\.\.\/notices\.txt"/g, 'href="#notices"')
      .replace(/href="(?![#/]|\.\.\/|[a-z]+:)([^"]*)"/g, 'href="source/$1"')}</section>\n`
  : '';
const singleCss = notices
  ? `${style}.notices:not(:target) { display: none; }\n.notices pre { white-space: pre-wrap; margin: 8px; }\n` +
    '.notices { margin: 8px; }\n'
  : style;
let single = page({
  csp: `default-src 'none'; script-src ${hash(script)} 'wasm-unsafe-eval'; style-src ${hash(singleCss)}; img-src data:; base-uri 'none'; form-action 'none'`,
  head: `<style>${singleCss}</style>\n<link rel="icon" href="data:image/svg+xml;base64,${Buffer.from(svg).toString('base64')}">`,
  scripts: `${notices}${source}${held}\n<script>${script}</script>`,
}).replaceAll(placeholder, release);
// No file lies beside the single one: its links to the notices and the source offer lead to
// those inside it.
if (notices) single = single.replaceAll('href="notices.txt"', 'href="#notices"');
if (source) single = single.replaceAll('href="source/"', 'href="#source"');
writeFileSync(join(out, 'vantorel.html'), single);
