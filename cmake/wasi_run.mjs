// Runs a wasm32-wasi program under node's WASI: node wasi_run.mjs PROGRAM.wasm [ARGS...]; the
// toolchain's emulator (wasm32-wasi.cmake), through which ctest runs the web build's programs.
// It sees no folder, except VANTOREL_WASI_DIR (a path, preopened under the same name) for a
// test that reads a file of the source tree; its environment is empty.
import { readFile } from 'node:fs/promises';
import { WASI } from 'node:wasi';

const [program, ...args] = process.argv.slice(2);
const preopens = {};
if (process.env.VANTOREL_WASI_DIR) {
  preopens[process.env.VANTOREL_WASI_DIR] = process.env.VANTOREL_WASI_DIR;
}
const wasi = new WASI({ version: 'preview1', args: [program, ...args], env: {}, preopens });
const module = await WebAssembly.compile(await readFile(program));
// wasiImport rather than getImportObject(), which node 18 (Debian 12's) lacks.
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
