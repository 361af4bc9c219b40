// The offline copy: every file of one build, cached under that build's version.
// A new build has a new version (made from its files' contents), so the browser
// installs this worker again, caches the new files and drops the old cache.
const CACHE = 'kidcards-@KC_VERSION@';
const FILES = @KC_FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('kidcards-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// Cached files first, so the game starts with or without a network; the page's
// options (?seed=7) do not make another page.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((cached) => cached || fetch(event.request)));
});
