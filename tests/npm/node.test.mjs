// The installed package in node against the native core: the window's texts, its fault
// names and readings (web_reference_texts, as the page's tests take them), the doubles
// themselves (the native command's 17 digits, which round-trip), in English and German and
// with a comma as the separator; and the inputs it refuses.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { build, cases, install } from './installed.mjs';

// The faults' kinds by their English names, as ComputeFault has them.
const kinds = { 'Division by zero': 'DivisionByZero', Overflow: 'Overflow', 'Invalid argument': 'InvalidArgument' };

let installed;
let vantorel;
before(async () => {
  installed = install();
  vantorel = await import(installed.url);
});
after(() => installed?.remove());

const texts = (row) => row.map(String);

function native(program, args, input, env = {}) {
  const run = spawnSync(join(build, 'native', program), args, {
    input,
    encoding: 'utf8',
    env: { PATH: process.env.PATH, LC_ALL: 'C.UTF-8', ...env },
  });
  assert.ok(run.status === 0 || run.status === 1, `${program}: ${run.status} ${run.stderr}`);
  return run;
}

// The window's texts of each case with SEPARATOR, from the native core.
const reference = (separator) =>
  native('web/web_reference_texts', [], cases.map((row) => [...texts(row), separator].join('\t') + '\n').join(''))
    .stdout.trim()
    .split('\n')
    .map((line) => JSON.parse(line));

// The doubles and English fault names of each case, from the native command's batch.
const doubles = () =>
  JSON.parse(
    native(
      'cli/vantorel-cli',
      ['--batch', '-', '--lenient', '--format', 'json', '--digits', '17'],
      'm1\tm2\tsma\n' + cases.map((row) => texts(row).join('\t') + '\n').join(''),
    ).stdout,
  );

for (const separator of ['.', ',']) {
  test(`every case as the window gives it, separator "${separator}": texts, faults, doubles`, () => {
    const windows = reference(separator);
    const numbers = doubles();
    cases.forEach(([m1, m2, sma], i) => {
      const want = windows[i];
      const row = numbers[i];
      const label = `case ${i}: ${[m1, m2, sma].join(' ')}`;
      let result;
      try {
        result = vantorel.computeL1({ m1, m2, sma }, { separator });
      } catch (error) {
        assert.ok(error instanceof vantorel.ComputeError, `${label}: ${error}`);
        assert.notEqual(want.step, 'done', label);
        assert.deepEqual(
          { message: error.message, fault: error.fault, kind: error.kind, step: error.step, readings: error.readings },
          { message: want.fault, fault: want.fault, kind: kinds[row.fault], step: want.step, readings: want.reading },
          label,
        );
        assert.deepEqual(error.read, want.read, label);
        assert.equal(error.tooLarge, want.tooLarge, label);
        assert.deepEqual(error.texts, { l1: want.l1, velocity: want.velocity }, label);
        assert.equal(error.fault, row.fault, label);
        assert.equal(error.l1, row.l1 ?? undefined, label);
        return;
      }
      assert.equal(want.step, 'done', `${label}: no fault, where the window has ${want.fault}`);
      assert.deepEqual(result.texts, { l1: want.l1, velocity: want.velocity }, label);
      assert.equal(result.announcement, want.announcement, label);
      assert.deepEqual([result.l1, result.velocity], [row.l1, row.velocity], label);
    });
  });
}

test("a language's fault names and readings are the native command's in it", () => {
  assert.ok(vantorel.languages.includes('de'), vantorel.languages.join());
  let faults = 0;
  for (const [m1, m2, sma] of cases) {
    const cli = native('cli/vantorel-cli', ['--lenient', '--', ...texts([m1, m2, sma])], '', { LC_ALL: 'de_DE.UTF-8' });
    if (cli.status === 0) continue;
    faults++;
    assert.throws(
      () => vantorel.computeL1({ m1, m2, sma }, { language: 'de' }),
      (error) => {
        assert.equal(`vantorel-cli: ${error.message}\nvantorel-cli: ${error.readings}\n`, cli.stderr);
        return true;
      },
    );
  }
  assert.ok(faults >= 4, `${faults} faults in the table`);
  // Back in English for the next call.
  assert.throws(() => vantorel.computeL1({ m1: 0, m2: 1, sma: 1 }), { message: 'Division by zero' });
});

test('inputs that are neither a text nor a finite number, and unknown languages, are refused', () => {
  assert.throws(() => vantorel.computeL1({ m1: 1, m2: 1 }), TypeError);
  assert.throws(() => vantorel.computeL1({ m1: 1n, m2: 1, sma: 1 }), TypeError);
  assert.throws(() => vantorel.computeL1(), TypeError);
  for (const bad of [Infinity, -Infinity, NaN]) {
    assert.throws(() => vantorel.computeL1({ m1: 1, m2: 1, sma: bad }), RangeError);
  }
  assert.throws(() => vantorel.computeL1({ m1: 1, m2: 1, sma: 1 }, { language: 'xx' }), RangeError);
});
