// The page's service worker: the page offline, and each new release on the first visit after
// it is published, with never a file of one release in a page of another.
// - The page itself (a navigation) is asked of the network first, past the HTTP cache (a host
//   may let browsers keep it for an hour or a day); only when the network fails does the
//   cache answer. A prompt to reload would run the old release on that first visit. A page
//   whose module could not be had, twice, asks for its next load from the cache.
// - The page's other files are named by their content (release.mjs), so that no cache of
//   another release can answer: this worker answers those it holds from its cache, and sends
//   the others (another release's) to the network. A page whose scripts or style the network
//   cannot give (its page copied to the host before them) is sent back to this release.
// - Installing, the worker stores its release whole: every file checked against its SHA-256,
//   taken from the cache of the release before where unchanged, else as the page fetched it,
//   past the HTTP cache only where that held another release's; a file published since
//   (another release) fails the install and the release before stays. Once it takes over, it
//   deletes the older caches and serves the open pages at once (claim), the first visit
//   included.
'use strict';

const RELEASE = '@RELEASE@';
const CACHE = `vantorel-${RELEASE}`;
// Each file's SHA-256, the page under the folder's own address ('./').
const FILES = @FILES@;

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');

// A file's bytes when they are the release's, else null.
async function verified(response, digest) {
  if (!response || !response.ok) return null;
  const bytes = await response.arrayBuffer();
  return hex(await crypto.subtle.digest('SHA-256', bytes)) === digest ? bytes : null;
}

// Each file once: from an earlier release's cache where it has not changed, else as the page
// has just fetched it (its own address, through the HTTP cache, which then answers or
// revalidates), and only where that is not the release's file past the HTTP cache.
async function store() {
  const cache = await caches.open(CACHE);
  const earlier = await Promise.all(
    (await caches.keys()).filter((key) => key.startsWith('vantorel-') && key !== CACHE).map((key) => caches.open(key)),
  );
  await Promise.all(
    Object.entries(FILES).map(async ([name, digest]) => {
      let type = null;
      let bytes = null;
      for (const old of earlier) {
        const response = await old.match(name);
        bytes = await verified(response, digest);
        if (bytes) {
          type = response.headers.get('Content-Type');
          break;
        }
      }
      for (const mode of bytes ? [] : ['default', 'reload']) {
        const response = await fetch(new Request(name, { cache: mode }));
        if (!response.ok) throw new Error(`${name}: ${response.status}`);
        type = response.headers.get('Content-Type');
        bytes = await verified(response, digest);
        if (bytes) break;
      }
      if (!bytes) throw new Error(`${name} is not the file of release ${RELEASE}`);
      await cache.put(name, new Response(bytes, { headers: type ? { 'Content-Type': type } : {} }));
    }),
  );
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    store()
      .catch(async (error) => {
        await caches.delete(CACHE);
        throw error;
      })
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((key) => key !== CACHE).map((key) => caches.delete(key))))
      .then(() => self.clients.claim()),
  );
});

// The file a request asks for, as FILES names it; the page whatever its query (a launcher
// may add one, as ?from=home-screen); a folder's index.html for the folder (source/).
function fileOf(url) {
  const scope = new URL(self.registration.scope);
  const name = url.pathname.slice(scope.pathname.length);
  if (name === '' || name === 'index.html') return './';
  return name.endsWith('/') ? `${name}index.html` : name;
}

async function fromCache(name) {
  const cache = await caches.open(CACHE);
  return cache.match(name);
}

// Set by a page whose module could not be had, twice: its next load from this cache.
let cachedPage = false;
self.addEventListener('message', (event) => {
  if (event.data !== 'vantorel-cached-page') return;
  cachedPage = true;
  event.ports[0]?.postMessage('');
});

async function page(request) {
  if (cachedPage) {
    cachedPage = false;
    const cached = await fromCache(fileOf(new URL(request.url)));
    if (cached) return cached;
  }
  try {
    const response = await fetch(new Request(request, { cache: 'no-cache' }));
    if (response.ok) return response;
    return (await fromCache(fileOf(new URL(request.url)))) || response;
  } catch (error) {
    const cached = await fromCache(fileOf(new URL(request.url)));
    if (cached) return cached;
    throw error;
  }
}

// A file of this release from the cache (its name is its content's), another's from the network.
// Where the network cannot give another release's script or style, that release's page was
// copied to the host before its files: the page that asked cannot run, and is sent back, once,
// to this release, whole in the cache.
const sentBack = new Set();
async function file(event, url) {
  const cached = await fromCache(fileOf(url));
  if (cached) return cached;
  const answer = await fetch(event.request).catch(() => null);
  if (answer?.ok || !['script', 'style'].includes(event.request.destination)) return answer ?? Response.error();
  const client = await self.clients.get(event.clientId);
  if (client && 'navigate' in client && !sentBack.has(client.id) && (await fromCache('./'))) {
    sentBack.add(client.id);
    cachedPage = true;
    client.navigate(client.url).catch(() => {
      cachedPage = false;
    });
  }
  return answer ?? Response.error();
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(event.request.mode === 'navigate' ? page(event.request) : file(event, url));
});
