// Keeps the page's files so the game starts with no network after the first visit. The build
// stamps one version into this file and the page; every build is a cache of its own, holding the
// files of that build only.
//   - The first visit downloads nothing twice: the page registers this worker after the game has
//     started and has already put what it downloaded into this version's cache.
//   - A new build (the page asks for one at every start and whenever it comes back into sight)
//     fetches its files past the HTTP cache ('reload'), so a host that lets browsers keep files
//     for a while cannot hand it the old ones; it takes over at once, the old cache goes, the
//     page that runs is offered "new version — tap to update", and the next start is the new build.
//   - The manifest and the icons are kept when the browser asks for them (installing the page).
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'scrapworks-' + VERSION;
const FILES = ['./', 'scrapworks.js', 'scrapworks.wasm'];
const KEPT_WHEN_ASKED = ['manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

function fresh(file) {
  return fetch(new Request(file, {cache: 'reload'})).then((response) => {
    if (!response.ok) throw new Error(file + ': ' + response.status);
    return response;
  });
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(FILES.map((file) =>
    cache.match(file).then((hit) => {
      if (hit) return undefined;
      return fresh(file).then((response) => {
        if (file !== './') return cache.put(file, response);
        // The page must be this build's: a host that changed in between is tried again later.
        return response.clone().text().then((text) => {
          if (text.indexOf(VERSION) < 0) throw new Error('the page on the server is another build');
          return cache.put(file, response);
        });
      });
    })))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('scrapworks-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  const page = request.mode === 'navigate' || name === '' || name === 'index.html';
  const key = page ? './' : name;
  if (!page && !FILES.includes(key) && !KEPT_WHEN_ASKED.includes(key)) return;
  // NOTE: caches.open would make the cache again after a newer build deleted it; an old worker
  // still answering a request then goes to the network instead.
  event.respondWith(caches.has(CACHE).then((has) => {
    if (!has) return fetch(request);
    return caches.open(CACHE).then((cache) => cache.match(key).then((hit) => {
      if (hit) return hit;
      return fetch(request).then((response) => {
        if (response.ok && KEPT_WHEN_ASKED.includes(key)) cache.put(key, response.clone());
        return response;
      });
    }));
  }));
});
