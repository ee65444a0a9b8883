// The package's declarations, as a TypeScript user's strict project sees them installed (tsc
// from tests/web's packages): a program that uses the API as documented checks, and each
// wrong use below is an error on its own line.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { install, source } from './installed.mjs';

const tsc = join(source, 'tests/web/node_modules/typescript/bin/tsc');
const skip = !existsSync(tsc) && 'no TypeScript (npm ci in tests/web)';

let installed;
before(() => {
  if (skip) return;
  installed = install();
  writeFileSync(
    join(installed.dir, 'tsconfig.json'),
    JSON.stringify({
      compilerOptions: { strict: true, noEmit: true, module: 'nodenext', moduleResolution: 'nodenext', target: 'es2022', types: [] },
    }),
  );
});
after(() => installed?.remove());

const check = (name, program) => {
  writeFileSync(join(installed.dir, name), program);
  return spawnSync(process.execPath, [tsc, '-p', '.', '--pretty', 'false'], { cwd: installed.dir, encoding: 'utf8' });
};

const good = `import { computeL1, ComputeError, languages, type FaultKind, type Result } from 'vantorel';
const result: Result = computeL1({ m1: 1.98911e30, m2: '5.9736E+24', sma: 149597870691 }, { language: 'de', separator: ',' });
const distance: number = result.l1 + result.velocity;
const text: string = result.texts.l1 + result.texts.velocity + result.announcement;
try {
  computeL1({ m1: 0, m2: 1, sma: 1 });
} catch (error) {
  if (error instanceof ComputeError) {
    const kind: FaultKind = error.kind;
    const step: 'inputs' | 'velocity' = error.step;
    const l1: number | undefined = error.l1;
    const read: Array<[string, string]> = error.read;
    console.log(kind, step, l1, read, error.message, error.fault, error.readings, error.tooLarge, error.texts.l1);
  }
}
const language: string | undefined = languages[0];
console.log(distance, text, language);
`;

// Each line of wrong.ts after the first is one error.
const wrong = [
  "import { computeL1, languages } from 'vantorel';",
  'computeL1({ m1: 1, m2: 1 });',
  'computeL1({ m1: true, m2: 1, sma: 1 });',
  'const text: string = computeL1({ m1: 1, m2: 1, sma: 1 }).l1;',
  "computeL1({ m1: 1, m2: 1, sma: 1 }, { lang: 'de' });",
  "languages.push('xx');",
  'const kind: number = computeL1({ m1: 1, m2: 1, sma: 1 }).texts.velocity;',
];

test('a strict program that uses the package as documented checks', { skip }, () => {
  const run = check('good.ts', good);
  assert.equal(run.status, 0, run.stdout + run.stderr);
});

test('each wrong use is an error where it stands', { skip }, () => {
  const run = check('wrong.ts', wrong.join('\n') + '\n');
  const lines = [...run.stdout.matchAll(/^wrong\.ts\((\d+),/gm)].map((match) => Number(match[1]));
  assert.deepEqual([...new Set(lines)], wrong.slice(1).map((_, i) => i + 2), run.stdout + run.stderr);
});
