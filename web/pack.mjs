// Packs the page in its two forms:
//   OUT/site/      index.html, the style, the scripts, vantorel.wasm, the manifest, the icons
//                  and the service worker, for any static web server;
//   OUT/vantorel.html   one file with all of it inside (the module as base64), for file://.
// The controls are written from the module's own control table (vantorel_layout), so the page
// has the window's captions, initial texts, places, sizes, tab order and descriptions.
// Usage: node pack.mjs MODULE.wasm ICONS_DIR OUT [NOTICES.txt SOURCE_INDEX.html]
// The notices go into the folder as notices.txt, the source offer as source/index.html; the
// single file carries the notices inside itself, where a link to notices.txt or source/ leads.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [wasmPath, iconsDir, out, noticesPath, sourceIndexPath] = process.argv.slice(2);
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
const css = `${read('vantorel.css')}
#form1 { width: ${layout.width}px; height: ${layout.height}px; }
${geometry}
`;

const hash = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
const page = (fields) =>
  read('index.html')
    .replaceAll('@TITLE@', escape(layout.title))
    .replace('@CONTROLS@', html.join('\n'))
    .replace('@CSP@', fields.csp)
    .replace('@HEAD@', fields.head)
    .replace('@SCRIPTS@', fields.scripts);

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
    head: [
      '<link rel="stylesheet" href="vantorel.css">',
      '<link rel="manifest" href="manifest.webmanifest">',
      '<link rel="icon" href="icons/org.vantorel.Vantorel.svg" type="image/svg+xml">',
      '<link rel="apple-touch-icon" href="icons/org.vantorel.Vantorel-256.png">',
    ].join('\n'),
    scripts: '<script src="wasi.js"></script>\n<script src="vantorel.js"></script>',
  }),
  'vantorel.css': css,
  'wasi.js': read('wasi.js'),
  'vantorel.js': read('vantorel.js'),
  'manifest.webmanifest': `${JSON.stringify(manifest, null, 2)}\n`,
};
if (noticesPath) files['notices.txt'] = readFileSync(noticesPath, 'utf8');
for (const [name, text] of Object.entries(files)) writeFileSync(join(site, name), text);
if (sourceIndexPath) {
  mkdirSync(join(site, 'source'));
  copyFileSync(sourceIndexPath, join(site, 'source', 'index.html'));
}
writeFileSync(join(site, 'vantorel.wasm'), wasm);
const cached = ['./', ...Object.keys(files), 'vantorel.wasm', ...icons.map(([name]) => `icons/${name}`)];
const version = createHash('sha256');
for (const name of cached.slice(1)) version.update(readFileSync(join(site, name)));
writeFileSync(
  join(site, 'sw.js'),
  read('sw.js')
    .replace('@VERSION@', version.digest('hex').slice(0, 16))
    .replace('@FILES@', JSON.stringify(cached)),
);

// The single file: everything inline, allowed by hash; nothing else may load.
const script = `var vantorelModuleBase64 = '${wasm.toString('base64')}';\n${read('wasi.js')}\n${read('vantorel.js')}`;
const svg = readFileSync(join(iconsDir, 'org.vantorel.Vantorel.svg')).toString('base64');
// The notices inside the file, shown when a link leads to them (#notices), hidden otherwise.
const notices = noticesPath
  ? `<section id="notices" class="notices" aria-label="Notices"><pre>${escape(readFileSync(noticesPath, 'utf8'))}</pre></section>\n`
  : '';
const singleCss = notices
  ? `${css}.notices:not(:target) { display: none; }\n.notices pre { white-space: pre-wrap; margin: 8px; }\n`
  : css;
let single = page({
  csp: `default-src 'none'; script-src ${hash(script)} 'wasm-unsafe-eval'; style-src ${hash(singleCss)}; img-src data:; base-uri 'none'; form-action 'none'`,
  head: `<style>${singleCss}</style>\n<link rel="icon" href="data:image/svg+xml;base64,${svg}">`,
  scripts: `${notices}<script>${script}</script>`,
});
// No file lies beside the single one: its links to the notices and the source offer lead to
// the notices inside it, which say where the source is.
if (notices) single = single.replaceAll('href="notices.txt"', 'href="#notices"').replaceAll('href="source/"', 'href="#notices"');
writeFileSync(join(out, 'vantorel.html'), single);
