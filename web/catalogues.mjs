// Writes the page's catalogues as C++ tables for its module: the program's translations
// (translations/vantorel_XX.ts, the files the window is built with) and, for the same
// languages, the one word of Qt's the page shows, its OK button, from Qt's own translations
// (qtbase_XX.qm, Debian's qt6-translations-l10n), where the window's message box takes it.
// Compiled into the module, because the module writes the texts: the fault's name, the
// readings and the announcement come out of the window's own code with the language's
// patterns, and one file carries code and words of one release together (the worker caches
// it whole, the single file holds it inline). Every catalogue is read through Qt's lconvert,
// which writes .ts and .qm alike in one canonical .ts form. Only finished messages are taken,
// as lrelease takes them: an unfinished one stays English, in the page as in the window, and
// the l10n test reports it.
// Usage: node catalogues.mjs LCONVERT QT_TRANSLATIONS_DIR OUT.cpp translations/vantorel_XX.ts...
import { execFileSync } from 'node:child_process';
import { existsSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';

const [lconvert, qtDir, out, ...tsFiles] = process.argv.slice(2);

// Qt's words the page shows, by context and source.
const qtMessages = [['QPlatformTheme', 'OK']];

const entities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
function decode(text) {
  return text.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[a-z]+);/g, (all, name) => {
    if (name[0] === '#') {
      return String.fromCodePoint(name[1] === 'x' ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10));
    }
    if (!(name in entities)) throw new Error(`unknown entity ${all}`);
    return entities[name];
  });
}

// Every finished message of one catalogue: [context, source, comment, translation]. Plural
// forms and bytes the module has no use for: in the program's own catalogues a fault of this
// script, in Qt's passed over.
function messages(file, strict) {
  const ts = execFileSync(lconvert, ['-i', file, '-of', 'ts'], { encoding: 'utf8', maxBuffer: 1 << 26 });
  const found = [];
  for (const [, context] of ts.matchAll(/<context>([\s\S]*?)<\/context>/g)) {
    const name = decode(/<name>([\s\S]*?)<\/name>/.exec(context)[1]);
    for (const [, message] of context.matchAll(/<message[^>]*>([\s\S]*?)<\/message>/g)) {
      if (/<numerusform|<byte /.test(message)) {
        if (strict) throw new Error(`${file}: a message the page cannot take: ${message}`);
        continue;
      }
      const field = (tag) => {
        const match = new RegExp(`<${tag}>([\\s\\S]*?)</${tag}>`).exec(message);
        return match ? decode(match[1]) : '';
      };
      const translation = /<translation( type="([a-z]+)")?>([\s\S]*?)<\/translation>|<translation[^>]*\/>/.exec(message);
      if (!translation || translation[2] || !translation[3]) continue; // unfinished, obsolete, empty
      found.push([name, field('source'), field('comment'), decode(translation[3])]);
    }
  }
  return found;
}

const cpp = (text) => JSON.stringify(text); // a JSON string is a C++ literal for these texts
const lines = [
  '// Made by web/catalogues.mjs from translations/*.ts and Qt\'s qtbase_XX.qm when the module is built.',
  '#include "catalogue.h"',
  '',
  'namespace vantorel {',
  '',
  'namespace {',
];
const names = [];
for (const file of tsFiles) {
  const name = /^vantorel_(.+)\.ts$/.exec(basename(file))[1];
  const entries = messages(file, true);
  if (entries.length === 0) throw new Error(`${file}: no finished message`);
  const qm = join(qtDir, `qtbase_${name}.qm`);
  if (!existsSync(qm)) throw new Error(`${qm} is missing (Debian's qt6-translations-l10n)`);
  const qt = messages(qm, false);
  for (const [context, source] of qtMessages) {
    const entry = qt.find((m) => m[0] === context && m[1] === source && m[2] === '');
    if (entry) entries.push(entry); // else Qt's English, as the window shows
  }
  const id = `k${name.replace(/[^A-Za-z0-9]/g, '')}`;
  names.push([name, id]);
  lines.push(`constexpr CatalogueEntry ${id}[] = {`);
  for (const entry of entries) lines.push(`    {${entry.map(cpp).join(', ')}},`);
  lines.push('};');
}
lines.push(
  '',
  'constexpr Catalogue kCatalogues[] = {',
  ...names.map(([name, id]) => `    {${cpp(name)}, ${id}},`),
  '};',
  '',
  '}  // namespace',
  '',
  'std::span<const Catalogue> Catalogues() { return kCatalogues; }',
  '',
  '}  // namespace vantorel',
  '',
);
writeFileSync(out, lines.join('\n'));
