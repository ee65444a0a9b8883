// Packs the page in its two forms:
//   OUT/site/      index.html, the style, the scripts, vantorel.wasm, the manifest, the icons
//                  and the service worker, for any static web server, each file with its
//                  release id written in (release.mjs) and compressed beside it;
//   OUT/vantorel.html   one file with all of it inside (the module as base64), for file://.
// The controls are written from the module's own control table (vantorel_layout), so the page
// has the window's captions, initial texts, places, sizes, tab order and descriptions.
// Usage: node pack.mjs MODULE.wasm ICONS_DIR OUT
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { placeholder, stamp } from './release.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [wasmPath, iconsDir, out] = process.argv.slice(2);
const vantorelWasi = createRequire(import.meta.url)('./wasi.js');
const read = (name) => readFileSync(join(here, name), 'utf8');

const wasm = readFileSync(wasmPath);
const module = await WebAssembly.compile(wasm);
let memory = null;
const instance = await WebAssembly.instantiate(module, vantorelWasi(module, () => memory));
memory = instance.exports.memory;
instance.exports._initialize();
const at = instance.exports.vantorel_layout();
const layout = JSON.parse(
  new TextDecoder().decode(
    new Uint8Array(memory.buffer, at, instance.exports.vantorel_output_length()),
  ),
);

const escape = (text) =>
  String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

// Focusable controls in the window's tab order, each box after the label that names it.
const controls = layout.controls;
const labelOf = (box) => controls.find((c) => c.buddy === box.name);
const focusable = controls.filter((c) => c.kind !== 'label').sort((a, b) => a.tabIndex - b.tabIndex);
const html = [];
for (const control of focusable) {
  if (control.kind === 'button') {
    html.push(`<button id="${control.name}" type="button" autofocus>${escape(control.text)}</button>`);
    continue;
  }
  const label = labelOf(control);
  if (label) html.push(`<label id="${label.name}" for="${control.name}">${escape(label.text)}</label>`);
  const description = control.description
    ? ` title="${escape(control.description)}" aria-describedby="${control.name}-description"`
    : '';
  html.push(
    `<input id="${control.name}" type="text" value="${escape(control.text)}" maxlength="32767"` +
      ` autocomplete="off" autocapitalize="off" spellcheck="false"${description}>`,
  );
  if (control.description) {
    html.push(
      `<span id="${control.name}-description" class="unseen">${escape(control.description)}</span>`,
    );
  }
}
const geometry = controls
  .map((c) => `#${c.name} { left: ${c.left}px; top: ${c.top}px; width: ${c.width}px; height: ${c.height}px; }`)
  .join('\n');
// The release, as every file of the page carries it, for the page to check.
const css = `${read('vantorel.css')}
:root { --vantorel-release: '${placeholder}'; }
#form1 { width: ${layout.width}px; height: ${layout.height}px; }
${geometry}
`;

const hash = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
const page = (fields) =>
  read('index.html')
    .replaceAll('@TITLE@', escape(layout.title))
    .replace('@CONTROLS@', () => html.join('\n'))
    .replace('@CSP@', () => fields.csp)
    .replace('@HEAD@', () => `<meta name="vantorel-release" content="${placeholder}">\n${fields.head}`)
    .replace('@SCRIPTS@', () => fields.scripts);

// The folder.
const site = join(out, 'site');
rmSync(site, { recursive: true, force: true });
mkdirSync(join(site, 'icons'), { recursive: true });
const icons = [
  ['org.vantorel.Vantorel.svg', 'any', 'image/svg+xml'],
  ['org.vantorel.Vantorel-48.png', '48x48', 'image/png'],
  ['org.vantorel.Vantorel-128.png', '128x128', 'image/png'],
  ['org.vantorel.Vantorel-256.png', '256x256', 'image/png'],
];
for (const [name] of icons) copyFileSync(join(iconsDir, name), join(site, 'icons', name));
const manifest = {
  name: layout.title,
  short_name: layout.title,
  description: 'Finds the inner Lagrange point L1 of two bodies and the orbital velocity there.',
  start_url: './',
  scope: './',
  display: 'standalone',
  background_color: '#efefef',
  theme_color: '#efefef',
  icons: icons.map(([name, sizes, type]) => ({ src: `icons/${name}`, sizes, type })),
};
const files = {
  'index.html': page({
    csp:
      "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; base-uri 'none'; form-action 'none'",
    // Each file with the release in its address, so that no cache can answer with another's.
    head: [
      `<link rel="stylesheet" href="vantorel.css?v=${placeholder}">`,
      `<link rel="manifest" href="manifest.webmanifest?v=${placeholder}">`,
      `<link rel="icon" href="icons/org.vantorel.Vantorel.svg?v=${placeholder}" type="image/svg+xml">`,
      `<link rel="apple-touch-icon" href="icons/org.vantorel.Vantorel-256.png?v=${placeholder}">`,
    ].join('\n'),
    scripts: `<script src="wasi.js?v=${placeholder}"></script>\n<script src="vantorel.js?v=${placeholder}"></script>`,
  }),
  'vantorel.css': css,
  'wasi.js': read('wasi.js'),
  'vantorel.js': read('vantorel.js'),
  'manifest.webmanifest': `${JSON.stringify(manifest, null, 2)}\n`,
};
for (const [name, text] of Object.entries(files)) writeFileSync(join(site, name), text);
writeFileSync(join(site, 'vantorel.wasm'), wasm);
const release = stamp(site, read('sw.js'));
const stamped = (name) => readFileSync(join(site, name));

// The single file: everything inline, allowed by hash; nothing else may load. Made of the
// folder's files as stamped, so that its hashes are of what it holds.
const style = stamped('vantorel.css').toString('utf8');
const script = [
  `var vantorelModuleBase64 = '${stamped('vantorel.wasm').toString('base64')}';`,
  stamped('wasi.js').toString('utf8'),
  stamped('vantorel.js').toString('utf8'),
].join('\n');
const svg = readFileSync(join(iconsDir, 'org.vantorel.Vantorel.svg')).toString('base64');
writeFileSync(
  join(out, 'vantorel.html'),
  page({
    csp: `default-src 'none'; script-src ${hash(script)} 'wasm-unsafe-eval'; style-src ${hash(style)}; img-src data:; base-uri 'none'; form-action 'none'`,
    head: `<style>${style}</style>\n<link rel="icon" href="data:image/svg+xml;base64,${svg}">`,
    scripts: `<script>${script}</script>`,
  }).replaceAll(placeholder, release),
);
