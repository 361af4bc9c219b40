// The offline copy and its updates, on a copy of the built site that is deployed
// again (cmake/web/make_site.cmake, as the build does) with a changed page.js:
//  - a first visit fetches each of the game's files from the server once, the
//    service worker's copy included;
//  - a version deployed while a game is open is cached in the background and
//    waits: the game plays on, on its own version, with both caches kept;
//  - at the next start of the game it takes over before the game loads, not one
//    visit later, and the old cache goes;
//  - a version deployed while the start screen shows takes over at once;
//  - every load of the page asks only for files of one version.
//   node tests/web/offline_update.mjs SITE_DIR [TEST_DIR] [GAME_DIR]
// GAME_DIR is where the build left the game and its packages (build/wasm/web-game).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import url from 'node:url';

import { startServer } from '../../scripts/web_server.mjs';
import { launchBrowser, newTouchContext, phone, tapObject, waitFor } from './web_page.mjs';

const root = path.resolve(path.dirname(url.fileURLToPath(import.meta.url)), '../..');
const [siteDir = 'build/web', , gameDir = 'build/wasm/web-game'] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kidcards-web-'));
const site = path.join(work, 'site'), source = path.join(work, 'web');
fs.cpSync(path.resolve(root, siteDir), site, { recursive: true });

// Deploys the site again with page.js changed by `mark`; returns the new version's folder.
function deploy(mark) {
  fs.rmSync(source, { recursive: true, force: true });
  fs.cpSync(path.join(root, 'web'), source, { recursive: true });
  fs.appendFileSync(path.join(source, 'page.js'), `// ${mark}\n`);
  execFileSync('cmake', [`-DSOURCE=${source}`, `-DGAME=${path.resolve(root, gameDir)}`, `-DSITE=${site}`, '-P',
    path.join(root, 'cmake/web/make_site.cmake')]);
  return versionOfSite();
}
function versionOfSite() {
  return /src="(v[0-9a-f]+)\/page\.js"/.exec(fs.readFileSync(path.join(site, 'index.html'), 'utf8'))[1];
}

const reached = new Map();  // path -> how many requests reached the server
const server = await startServer(site, 0, '127.0.0.1', { onRequest: (name) => reached.set(name, (reached.get(name) || 0) + 1) });
const siteUrl = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchBrowser();
let failure = null;
try {
  const first = deploy('the first version');
  const context = await newTouchContext(browser, phone);
  const page = await context.newPage();

  // Each load of the page, with the version folders its requests named.
  const loads = [];
  page.on('framenavigated', (frame) => {
    if (frame === page.mainFrame()) loads.push({ url: frame.url(), versions: new Set() });
  });
  page.on('request', (request) => {
    const folder = /\/(v[0-9a-f]{16})\//.exec(request.url());
    if (folder && loads.length) loads.at(-1).versions.add(folder[1]);
  });
  const trace = [];
  page.on('console', (message) => {
    if (message.text().startsWith('{')) trace.push(JSON.parse(message.text()));
  });
  const seen = (test) => trace.some(test);
  const cacheNames = () => page.evaluate(() => caches.keys());
  const pageVersion = () => page.evaluate(() => /\/(v[0-9a-f]+)\/page\.js$/.exec(
    document.querySelector('script[src$="page.js"]').src)[1]);
  const checkForUpdate = () => page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  const waiting = () => page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration())?.waiting);

  await page.goto(`${siteUrl}?trace=console`);
  await waitFor(() => seen((e) => e.ev === 'message' && e.name === 'TransitionDone'), 'the start screen', 60000);
  await waitFor(async () => (await cacheNames()).length === 1 &&
    page.evaluate(() => !!navigator.serviceWorker.controller), 'the first offline copy', 60000);
  for (const file of ['kidcards.wasm', 'kidcards.data', 'kidcards.js', 'packages/menus.data']) {
    assert.equal(reached.get(`/${first}/${file}`), 1, `${file} reached the server once on the first visit`);
  }

  // A game is open when the next version is deployed and found.
  await tapObject(page, 'btnStart', () => seen((e) => e.ev === 'spawn' && e.object === 'ScreenCategory'));
  await tapObject(page, 'animals', () => seen((e) => e.ev === 'store' && e.value === 'animals'));
  await waitFor(() => seen((e) => e.ev === 'text' && e.object === 'textObject' && e.text === 'Who says meow?'),
    'the first card', 30000);
  const second = deploy('the second version');
  await checkForUpdate();
  await waitFor(waiting, 'the second version to wait', 60000);
  assert.equal((await cacheNames()).length, 2, 'the old version keeps its cache while its page plays');
  await tapObject(page, 'buttonNext', () => seen((e) => e.ev === 'text' && e.text === 'Who says woof?'), 'the next card');
  assert.equal(loads.length, 1, 'the page was not loaded again in the middle of a game');
  assert.equal(await pageVersion(), first);

  // The next start of the game is the new version's.
  await page.reload();
  await waitFor(async () => (await pageVersion().catch(() => '')) === second, 'the second version\'s page', 60000);
  await waitFor(async () => (await cacheNames()).join() === `kidcards-${second.slice(1)}`, 'only the new cache', 30000);
  const cachedPage = await page.evaluate(async (folder) => {
    const cache = await caches.open((await caches.keys())[0]);
    return (await cache.match(`${folder}/page.js`)).text();
  }, second);
  assert.match(cachedPage, /the second version/, 'the new cache holds the new page.js');
  trace.length = 0;
  await waitFor(() => seen((e) => e.ev === 'message' && e.name === 'TransitionDone'), 'the new start screen', 60000);

  // Found while the start screen shows: it takes over there and then.
  const loadsBefore = loads.length;
  const third = deploy('the third version');
  await checkForUpdate();
  await waitFor(async () => loads.length > loadsBefore && (await pageVersion().catch(() => '')) === third,
    'the third version to take over at the start screen', 60000);
  await waitFor(() => page.evaluate(() => performance.getEntriesByName('kidcards-first-frame').length > 0),
    'the third version\'s first frame', 60000);

  for (const load of loads) {
    assert.ok(load.versions.size <= 1, `one load of the page asked for files of ${[...load.versions].join(' and ')}`);
  }
  assert.deepEqual([...loads.at(-1).versions], [third]);
  await context.close();
} catch (error) {
  failure = error.stack || String(error);
} finally {
  await browser.close();
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  fs.rmSync(work, { recursive: true, force: true });
}
if (failure) {
  console.error(`offline update FAILED: ${failure}`);
  process.exit(1);
}
console.log('offline update passed');
