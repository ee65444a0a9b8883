// The few WASI calls the calculator's module makes, for a page: no files, no arguments, no
// environment. What the C++ runtime writes to stderr (an abort's reason) goes to the console;
// any other call answers "not supported". A plain script (a page from file:// loads no
// modules), also loaded by the build's packer in node.
'use strict';

function vantorelWasi(module, getMemory) {
  const SUCCESS = 0;
  const BADF = 8;
  const NOSYS = 52;
  const view = () => new DataView(getMemory().buffer);
  const decoder = new TextDecoder();
  let line = '';

  class Exit extends Error {
    constructor(code) {
      super(`the module exited with status ${code}`);
      this.code = code;
    }
  }

  const calls = {
    fd_write(fd, iovs, count, written) {
      if (fd !== 1 && fd !== 2) return BADF;
      const memory = view();
      let total = 0;
      for (let i = 0; i < count; i++) {
        const start = memory.getUint32(iovs + 8 * i, true);
        const length = memory.getUint32(iovs + 8 * i + 4, true);
        line += decoder.decode(new Uint8Array(getMemory().buffer, start, length));
        total += length;
      }
      const lines = line.split('\n');
      line = lines.pop();
      for (const text of lines) console.error(text);
      memory.setUint32(written, total, true);
      return SUCCESS;
    },
    proc_exit(code) {
      throw new Exit(code);
    },
    // Realtime (0) from the wall clock, the others from the page's monotonic clock.
    clock_time_get(id, precision, out) {
      const ms = id === 0 ? Date.now() : performance.now();
      view().setBigUint64(out, BigInt(Math.round(ms * 1e6)), true);
      return SUCCESS;
    },
    clock_res_get(id, out) {
      view().setBigUint64(out, 1000n, true);
      return SUCCESS;
    },
    random_get(start, length) {
      for (let done = 0; done < length; done += 65536) {
        const n = Math.min(65536, length - done);
        crypto.getRandomValues(new Uint8Array(getMemory().buffer, start + done, n));
      }
      return SUCCESS;
    },
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return SUCCESS;
    },
    environ_get() {
      return SUCCESS;
    },
  };
  calls.args_sizes_get = calls.environ_sizes_get;
  calls.args_get = calls.environ_get;

  const imports = {};
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    if (from !== 'wasi_snapshot_preview1') continue;
    imports[name] = calls[name] || (() => NOSYS);
  }
  return { wasi_snapshot_preview1: imports };
}


if (typeof module === 'object' && module.exports) module.exports = vantorelWasi;
