// The offline copy: one version of the game, cached under that version. A new
// build has a new version (made from its files' contents) and a folder of that
// name for its files, so the browser installs this worker again, which caches
// the new version beside the old one and waits. The page tells it to take over
// at the game's start screen; only then is the old cache dropped. Each worker
// serves only its own version's cache, so a page never gets files of two versions.
const VERSION = '@KC_VERSION@';
const CACHE = 'kidcards-' + VERSION;
const FOLDER = '@KC_FOLDER@/';
// Cached on install; the decks' packages and the offline voice are cached as the
// page fetches them.
const FILES = @KC_FILES@;

self.addEventListener('install', (event) => {
  // What the page of this version fetched itself is in the cache already.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    Promise.all(FILES.map((file) => cache.match(file).then((found) => found || cache.add(file))))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('kidcards-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// Cached files first, so the game starts with or without a network; the page's
// options (?seed=7) do not make another page. A file of this version fetched
// from the network is kept for the next time without one.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((cached) => {
      if (cached) return cached;
      return fetch(event.request).then((response) => {
        if (response.ok && url.pathname.includes('/' + FOLDER)) cache.put(event.request, response.clone());
        return response;
      });
    })));
});
