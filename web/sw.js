// Keeps the game's files for offline play. tools/build-web writes the version and the file list
// below; every file but the page itself carries its content hash in its name.
//
// One cache per version, filled whole or not at all: a version whose files did not all arrive
// (a dropped connection, a full or refused cache) is never used, and its cache is removed. A new
// version waits, installed, until the page starts again and asks for it (see index.html); it then
// takes over and removes the older caches. Each worker answers only from its own version's cache,
// so an old worker never serves a new page's files, nor a new worker an old page's.
'use strict';

const VERSION = 'unbuilt';  // tr-version
const FILES = [];  // tr-files: [name relative to this worker, size in bytes]

const CACHE = 'tidyrooms-' + VERSION;
const base = new URL('./', self.location.href);
const kept = new Map(FILES.map(([name, size]) => [new URL(name, base).href, size]));
const page = new URL('index.html', base).href;

async function fill() {
  const cache = await caches.open(CACHE);
  for (const [url, size] of kept) {
    // The browser's own cache may answer (the files the page has just downloaded); a file whose
    // name carries its hash never changes.
    const response = await fetch(url, { credentials: 'same-origin' });
    if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
    const body = await response.clone().arrayBuffer();
    if (body.byteLength !== size) throw new Error(`${url}: ${body.byteLength} bytes, expected ${size}`);
    await cache.put(url, response);
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill().catch(async (e) => {
    await caches.delete(CACHE);
    // The page says once that the game plays online; a failed update leaves the last version on.
    const why = String((e && e.message) || e);
    for (const client of await self.clients.matchAll({ includeUncontrolled: true, type: 'window' }))
      client.postMessage({ type: 'offline-refused', why });
    throw e;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('tidyrooms-') && name !== CACHE) await caches.delete(name);
  })());
});

// The page asks a waiting version to take over when it starts, before it loads any game file.
self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  let key = url.href;
  if (request.mode === 'navigate' && (key === base.href || key === page)) key = page;
  if (!kept.has(key)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(key);
    return hit || fetch(request);
  })());
});
