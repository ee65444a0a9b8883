// A static file server on 127.0.0.1 for the page's folder (scripts/web serve; the browser tests
// import it), with the types a page needs. Where
// the folder holds a file compressed beside itself (NAME.br, NAME.gz) and the browser takes
// that encoding, it sends that one, with Content-Encoding (brotli first, then gzip) and
// Vary: Accept-Encoding; of two it takes the one of the higher q. Other methods than GET and
// HEAD are answered 405.
//   node server.mjs FOLDER [PORT [DIR...]]   serves until ended (PORT 0 or none: a free one);
//                                            what source/ offers and FOLDER lacks, from DIRs
// or, imported, serve(folder, { port, cacheControl, hold, also }) resolves to { url, close, requests };
// cacheControl is what it sends as Cache-Control (by default no-cache), with an ETag that a
// request revalidates against (304); requests every path asked for, with its status, the
// encoding and the bytes sent; hold(path), if given, is awaited before each answer (a
// slow network), and where it resolves to 'drop' the connection is cut (a blocked file).
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

const isFile = (path) => {
  try {
    return statSync(path).isFile();
  } catch {
    return false;
  }
};

// The encodings the request accepts, each with its q (1 unless given; 0 refuses it).
function accepted(request) {
  const found = new Map();
  for (const part of String(request.headers['accept-encoding'] || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    const weight = q ? Number(q.slice(2)) : 1;
    if (name && weight > 0) found.set(name, weight);
  }
  return found;
}

export function serve(folder, options = {}) {
  const {
    port = 0,
    cacheControl = 'no-cache',
    hold,
    also = [],
  } = typeof options === 'number' ? { port: options } : options;
  const root = resolve(folder);
  const requests = [];
  const server = createServer(async (request, response) => {
    if (hold) {
      const path = new URL(request.url, 'http://127.0.0.1').pathname;
      if ((await hold(path)) === 'drop') {
        requests.push({ path, status: 'dropped' });
        request.socket.destroy();
        return;
      }
    }
    let path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (path.endsWith('/')) path += 'index.html';
    let file = normalize(join(root, path));
    // A download the source offer names that the folder lacks, from the first folder of ALSO
    // that has it.
    if (path.startsWith('/source/') && !isFile(file)) {
      const name = path.slice('/source/'.length);
      const found = also.map((dir) => normalize(join(resolve(dir), name))).find(
        (candidate) => !name.includes('/') && isFile(candidate),
      );
      if (found) file = found;
    }
    if (!['GET', 'HEAD'].includes(request.method)) {
      requests.push({ path, status: 405 });
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    if (!(file.startsWith(root + sep) || also.some((dir) => file.startsWith(resolve(dir) + sep))) || !isFile(file)) {
      requests.push({ path, status: 404 });
      response.writeHead(404).end();
      return;
    }
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': cacheControl,
    };
    let sent = file;
    const encodings = accepted(request);
    // The encoding of the highest q the folder has; brotli where two are equal.
    let best = 0;
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (isFile(file + suffix)) {
        headers.Vary = 'Accept-Encoding';
        const q = encodings.get(encoding) ?? encodings.get('*') ?? 0;
        if (q > best) {
          best = q;
          sent = file + suffix;
          headers['Content-Encoding'] = encoding;
        }
      }
    }
    // A validator, as ordinary static servers send one: a copy kept revalidates for a 304.
    const stat = statSync(sent);
    headers.ETag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    if (request.headers['if-none-match'] === headers.ETag) {
      requests.push({ path, status: 304, encoding: headers['Content-Encoding'] || '', bytes: 0 });
      const { 'Content-Type': type, 'Content-Encoding': encoding, ...kept } = headers;
      response.writeHead(304, kept).end();
      return;
    }
    headers['Content-Length'] = stat.size;
    requests.push({ path, status: 200, encoding: headers['Content-Encoding'] || '', bytes: stat.size });
    response.writeHead(200, headers);
    if (request.method === 'HEAD') response.end();
    else createReadStream(sent).pipe(response);
  });
  return new Promise((done) => {
    server.listen(port, '127.0.0.1', () => {
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        requests,
        close() {
          const closed = new Promise((ended) => server.close(ended));
          server.closeAllConnections();
          return closed;
        },
      });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port, ...also] = process.argv.slice(2);
  const { url } = await serve(folder, { port: Number(port || 0), also });
  console.log(`Serving ${process.argv[2]} at ${url} (Ctrl+C ends it)`);
}
