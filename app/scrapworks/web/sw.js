// Keeps the page's files so the game starts with no network after the first visit. The build
// writes its version below; a new build is a new cache, and the old one is dropped once the new
// worker takes over (the load after the one that found it).
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'scrapworks-' + VERSION;
const FILES = ['./', 'index.html', 'scrapworks.js', 'scrapworks.wasm', 'manifest.webmanifest', 'icon-192.png',
               'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('scrapworks-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // ignoreSearch: "?bot=1" and the like are the same page.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, {ignoreSearch: true}))
    .then((hit) => hit || fetch(request)));
});
