// The installed package's vantorel-cli under node against the native command: the cases of
// tests/cli/transcript.txt byte for byte (transcript_test.sh, as the Windows zip's command
// is held to them), and beside the native command's own run: batch files by relative and
// absolute paths and one that is missing, the user's language, --help and --version.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { build, install, source } from './installed.mjs';

let installed;
let bin;
before(() => {
  installed = install();
  bin = join(installed.dir, 'node_modules', '.bin', 'vantorel-cli');
});
after(() => installed?.remove());

test("the transcript's cases give the native command's bytes", () => {
  const run = spawnSync('bash', [join(source, 'tests/cli/transcript_test.sh'), 'npm_bin', bin], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stdout + run.stderr);
});

test('files, languages, help and version as the native command has them', () => {
  const rows = 'm1,m2,sma\n1.98911E+30,5.9736E+24,149597870691\n0,1,1\n';
  writeFileSync(join(installed.dir, 'rows.csv'), rows);
  const table = [
    [['--batch', 'rows.csv']],
    [['--batch', join(installed.dir, 'rows.csv'), '--format', 'json']],
    [['--batch', 'missing.csv']],
    [['0', '1', '1'], 'de_DE.UTF-8'],
    [['--batch', 'rows.csv', '--format', 'tsv'], 'de_DE.UTF-8'],
    [['--help']],
    [['--version']],
  ];
  const run = (program, args, language) => {
    const { status, stdout, stderr } = spawnSync(program, args, {
      cwd: installed.dir,
      encoding: 'utf8',
      env: { PATH: process.env.PATH, LC_ALL: language || 'C.UTF-8' },
    });
    return { status, stdout, stderr };
  };
  for (const [args, language] of table) {
    const want = run(join(build, 'native', 'cli', 'vantorel-cli'), args, language);
    assert.deepEqual(run(bin, args, language), want, `${args.join(' ')} ${language || ''}`);
  }
});
