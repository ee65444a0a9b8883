// Loads the page's module (a WASI reactor) under node and prints Compute's answer for the
// window's first example, the texts as a user types them, its fields (NUL-separated) as a
// JSON list: node relink_compute.mjs MODULE.wasm
import { readFile } from 'node:fs/promises';
import { WASI } from 'node:wasi';

const wasi = new WASI({ version: 'preview1', args: [], env: {} });
const module = await WebAssembly.compile(await readFile(process.argv[2]));
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
wasi.initialize(instance);
const calls = instance.exports;
const texts = ['5.972E+24', '7.342E+22', '384400000', '.'];
const bytes = new TextEncoder().encode(texts.join(''));
const room = calls.vantorel_input(0, bytes.length);
new Uint8Array(calls.memory.buffer, room, bytes.length).set(bytes);
const answer = calls.vantorel_compute(...texts.map((t) => t.length));
const length = calls.vantorel_output_length();
const fields = new TextDecoder().decode(new Uint8Array(calls.memory.buffer, answer, length));
console.log(JSON.stringify(fields.split('\0')));
