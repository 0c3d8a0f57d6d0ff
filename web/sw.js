// Keeps the game's files for offline play. tools/build-web writes the version and the file list
// below; every file but the page itself carries its content hash in its name.
//
// One cache per version, filled whole or not at all: a version whose files did not all arrive
// (a dropped connection, a full or refused cache) is never used, and its cache is removed; a cache
// that was filled whole is marked so, last. A new version waits, installed, until the page starts
// again: that start's page is already the new version's, as this worker answers a start with the
// waiting version's page when its cache is whole, and the page then asks the new version to take
// over (see index.html). Every other file carries its content hash in its name, so a worker answers
// it from whichever version's cache holds it; the page itself, which does not, each worker answers
// from its own version's cache (or the waiting version's, as said). An older version's cache is
// kept while a tab other than the one starting is still open, which may still be running it, so
// that an old tab across an update never has to ask the network for its files; it goes once the
// game runs in one tab only.
'use strict';

const VERSION = 'unbuilt';  // tr-version
const FILES = [];  // tr-files: [name relative to this worker, size in bytes]

const CACHE = 'tidyrooms-' + VERSION;
const base = new URL('./', self.location.href);
const kept = new Map(FILES.map(([name, size]) => [new URL(name, base).href, size]));
const page = new URL('index.html', base).href;
// Put last into a version's cache, with the moment it was filled: the cache is whole.
const whole = new URL('__whole', base).href;
// A name with the content hash in it (tidyrooms.0123456789.wasm): its content never changes.
const hashed = /\.[0-9a-f]{10}\.[a-z]+$/;
// The pages started on the waiting version's page, by client, until they ask which they are.
const startedOnWaiting = new Set();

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
  await cache.put(whole, new Response(String(Date.now())));
}

// The cache of the version that waits to take over, when one waits and its cache is whole: of the
// whole caches other than this version's, the one filled last.
async function waitingCache() {
  if (!self.registration.waiting) return null;
  let best = null, bestAt = -1;
  for (const name of await caches.keys()) {
    if (!name.startsWith('tidyrooms-') || name === CACHE) continue;
    const mark = await (await caches.open(name)).match(whole);
    const at = mark ? Number(await mark.text()) : -1;
    if (at > bestAt) {
      best = name;
      bestAt = at;
    }
  }
  return best ? caches.open(best) : null;
}

// The older versions' caches go once the game runs in one tab only and no version waits or installs
// (whose cache this would be).
async function removeOlder() {
  const reg = self.registration;
  if (reg.waiting || reg.installing) return;
  const tabs = await self.clients.matchAll({ includeUncontrolled: true, type: 'window' });
  if (tabs.length > 1) return;
  for (const name of await caches.keys())
    if (name.startsWith('tidyrooms-') && name !== CACHE) await caches.delete(name);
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
  event.waitUntil(removeOlder());
});

self.addEventListener('message', (event) => {
  const type = event.data && event.data.type;
  // A starting page asks the waiting version to take over.
  if (type === 'take-over') event.waitUntil(self.skipWaiting());
  // A starting page asks which version's page it is: "waiting" when this worker answered it with
  // the waiting version's page.
  else if (type === 'which' && event.ports[0]) {
    const id = event.source && event.source.id;
    event.ports[0].postMessage({ page: startedOnWaiting.delete(id) ? 'waiting' : 'own' });
  }
  // A page has started: the older caches may go.
  else if (type === 'started') event.waitUntil(removeOlder());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  let key = url.href;
  const starting = request.mode === 'navigate' && (key === base.href || key === page);
  if (starting) key = page;
  if (starting) {
    event.respondWith((async () => {
      // A start takes the waiting version when its files are all there.
      const next = await waitingCache();
      const fromNext = next && await next.match(page);
      if (fromNext) {
        if (event.resultingClientId) startedOnWaiting.add(event.resultingClientId);
        return fromNext;
      }
      return (await (await caches.open(CACHE)).match(page)) || fetch(request);
    })());
    return;
  }
  if (!kept.has(key) && !hashed.test(url.pathname)) return;
  event.respondWith((async () => {
    const hit = kept.has(key) ? await (await caches.open(CACHE)).match(key) : await caches.match(key);
    return hit || fetch(request);
  })());
});
