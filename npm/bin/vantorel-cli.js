#!/usr/bin/env node
// vantorel-cli under node: the native command itself, compiled to WebAssembly, run by node's
// WASI, so that its options, reading and output are the native command's byte for byte. It
// sees the environment (the user's language) and the file system, for --batch FILE: the current
// folder, and each folder in / under its own name (WASI's C library takes a relative path
// into a preopened / as from /, so / itself is not one).
import { readdirSync, readFileSync } from 'node:fs';

// node warns that its WASI is experimental, on standard error, which is the command's own.
const warn = process.emitWarning;
process.emitWarning = (warning, ...rest) => {
  if (!String(warning).includes('WASI')) warn.call(process, warning, ...rest);
};
const { WASI } = await import('node:wasi');

const wasi = new WASI({
  version: 'preview1',
  args: ['vantorel-cli', ...process.argv.slice(2)],
  env: process.env,
  preopens: Object.fromEntries([
    ['.', process.cwd()],
    ...(process.platform === 'win32' ? [] : readdirSync('/', { withFileTypes: true }))
      .filter((entry) => entry.isDirectory())
      .map(({ name }) => [`/${name}`, `/${name}`]),
  ]),
  returnOnExit: true,
});
const module = await WebAssembly.compile(readFileSync(new URL('../vantorel-cli.wasm', import.meta.url)));
// wasiImport rather than getImportObject(), which node 18 lacks.
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
