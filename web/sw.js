// The offline copy: one version of the game, cached under that version. A new
// build has a new version (made from its files' contents) and a folder of that
// name for its files, so the browser installs this worker again, which caches
// the new version beside the old one and waits. The page tells it to take over
// at the game's start screen; only then is the old cache dropped. Each worker
// serves only its own version's cache, so a page never gets files of two versions.
//
// The asset packages are named by their contents (packages/<name>-<hash>.data)
// and kept in one cache that every version shares: a file of that name is the
// same whichever version names it, so a new version fetches only the packages
// that changed. A version's activation drops those it does not name.
const VERSION = '@KC_VERSION@';
const CACHE = 'kidcards-' + VERSION;
const PACKAGES = 'kidcards-packages';
const FOLDER = '@KC_FOLDER@/';
// Cached on install; the decks' packages and the offline voice are cached as the
// page fetches them.
const FILES = @KC_FILES@;
// Every package this version names.
const NAMED = new Set(@KC_PACKAGES@.map((file) => new URL(file, self.registration.scope).pathname));

const PACKAGE_FOLDER = new URL('packages/', self.registration.scope).pathname;
const isPackage = (url) => url.pathname.startsWith(PACKAGE_FOLDER);
const cacheOf = (url) => caches.open(isPackage(url) ? PACKAGES : CACHE);

self.addEventListener('install', (event) => {
  // What the page of this version fetched itself, or an earlier version kept, is
  // in the cache already.
  event.waitUntil(Promise.all(FILES.map((file) => {
    const url = new URL(file, self.registration.scope);
    return cacheOf(url).then((cache) => cache.match(url).then((found) => found || cache.add(url)));
  })));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('kidcards-') && k !== CACHE && k !== PACKAGES)
        .map((k) => caches.delete(k))))
      .then(() => caches.open(PACKAGES))
      .then((cache) => cache.keys().then((requests) => Promise.all(requests
        .filter((request) => !NAMED.has(new URL(request.url).pathname)).map((request) => cache.delete(request)))))
      .then(() => self.clients.claim()));
});

// Cached files first, so the game starts with or without a network; the page's
// options (?seed=7) do not make another page. A file of this version, or a
// package, fetched from the network is kept for the next time without one.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(cacheOf(url).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((cached) => {
      if (cached) return cached;
      return fetch(event.request).then((response) => {
        if (response.ok && (isPackage(url) || url.pathname.includes('/' + FOLDER))) cache.put(event.request, response.clone());
        return response;
      });
    })));
});
