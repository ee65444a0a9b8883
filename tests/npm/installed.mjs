// The package as a user gets it: build-web/npm's tarball installed by npm into an empty folder
// of its own, with no registry to fall back on (an address where nothing answers, and
// --offline), so that a file the tarball lacks or a dependency it names fails the install.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

export const build = resolve(process.env.VANTOREL_BUILD || 'build-web');
export const version = process.env.VANTOREL_VERSION || '1.0.0';
export const tarball = join(build, 'npm', `vantorel-${version}.tgz`);
export const source = resolve(new URL('../..', import.meta.url).pathname);

// Runs npm with ARGS in DIR with its cache in CACHE; throws with npm's output on a failure.
export function npm(dir, cache, ...args) {
  const run = spawnSync('npm', [...args, '--no-audit', '--no-fund', '--loglevel=error'], {
    cwd: dir,
    encoding: 'utf8',
    env: { ...process.env, npm_config_cache: cache, npm_config_registry: 'http://127.0.0.1:9/' },
  });
  if (run.status !== 0) throw new Error(`npm ${args.join(' ')}: ${run.status}\n${run.stdout}${run.stderr}`);
  return run.stdout;
}

// A folder with the tarball installed: { dir, url (of the installed index.js), remove() }.
export function install() {
  const dir = mkdtempSync(join(tmpdir(), 'vantorel-npm-'));
  writeFileSync(join(dir, 'package.json'), '{"private": true, "type": "module"}\n');
  npm(dir, join(dir, '.cache'), 'install', '--offline', tarball);
  return {
    dir,
    url: pathToFileURL(join(dir, 'node_modules', 'vantorel', 'index.js')).href,
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

// The table of inputs the tests run in every form: the defaults and the solver's branches as
// numbers (one with all 17 digits of its doubles), texts as the window reads them (lenient: D exponents, &H, a comma, junk after the
// number), and a case of each fault, the velocity's among them.
export const cases = [
  [1.98911e30, 5.9736e24, 149597870691],
  [5.9722e24, 7.342e22, 384400000],
  [1.98911e30, 1.8982e27, 778547200000],
  [1.303e22, 1.586e21, 19596000],
  [2e30, 1e30, 1e11],
  [1e30, 1e-30, 1],
  [1e300, 1e300, 1e100],
  [1e-300, 1e-300, 1e-100],
  [1, 1, 1],
  [Math.PI * 1e30, Math.E * 1e24, 149597870691.12346],
  ['1.98911E+30', '5.9736E+24', '149597870691'],
  ['1,5', '2.5d3', '&HFF'],
  [' 1 000 ', '&o17', '12 m'],
  ['1E+30kg', '1e24', '1E+11'],
  [0, 1, 1],
  [1, 1, -1],
  [1e308, 1e308, 1e-300],
  [1.303e22, 1.586e21, 0],
  ['1E400', 1, 1],
  ['abc', 1, 1],
];
