// The offline copy and its updates, on a copy of the built site that is deployed
// again (cmake/web/make_site.cmake, as the build does) with a changed page.js:
//  - a first visit fetches each of the game's files from the server once, the
//    service worker's copy included;
//  - a version deployed while a game is open is cached in the background and
//    waits: the game plays on, on its own version, with both caches kept;
//  - it takes over on the board once the child goes home from the game (no card
//    in the middle), and the old cache goes;
//  - one found during a game takes over at the next start of the game, before
//    the game loads, not one visit later;
//  - a version deployed while the start screen shows takes over at once;
//  - the asset packages, named by their contents, carry over: an update fetches
//    a changed deck's package and not an unchanged one's, and drops the old
//    package of the changed deck from the offline copy;
//  - every load of the page asks only for files of one version, and for the
//    packages that version names.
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
const site = path.join(work, 'site'), source = path.join(work, 'web'), game = path.join(work, 'game');
fs.cpSync(path.resolve(root, siteDir), site, { recursive: true });
fs.cpSync(path.resolve(root, gameDir), game, { recursive: true });

// The packages each version names, by name: { 'deck-farm': '/packages/deck-farm-<hash>.data' }.
const packagesOf = new Map();
// Deploys the site again with page.js changed by `mark` (and the package
// `changed`'s data, if given); returns the new version's folder.
function deploy(mark, changed = null) {
  fs.rmSync(source, { recursive: true, force: true });
  fs.cpSync(path.join(root, 'web'), source, { recursive: true });
  fs.appendFileSync(path.join(source, 'page.js'), `// ${mark}\n`);
  // A byte past its last file: the package holds the same files, its contents differ.
  if (changed) fs.appendFileSync(path.join(game, 'packages', `${changed}.data`), '\n');
  execFileSync('cmake', [`-DSOURCE=${source}`, `-DGAME=${game}`, `-DSITE=${site}`, '-P',
    path.join(root, 'cmake/web/make_site.cmake')]);
  const version = versionOfSite();
  const list = JSON.parse(fs.readFileSync(path.join(site, version, 'assets.json'), 'utf8')).packages;
  packagesOf.set(version, Object.fromEntries(list.map((p) => [p.name, new URL(p.url, `http://x/${version}/`).pathname])));
  return version;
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
    if (frame === page.mainFrame()) loads.push({ url: frame.url(), versions: new Set(), packages: new Set(), after: trace.length });
  });
  page.on('request', (request) => {
    const folder = /\/(v[0-9a-f]{16})\//.exec(request.url());
    if (folder && loads.length) loads.at(-1).versions.add(folder[1]);
    const pathname = new URL(request.url()).pathname;
    if (pathname.startsWith('/packages/') && loads.length) loads.at(-1).packages.add(pathname);
  });
  const trace = [];
  page.on('console', (message) => {
    if (message.text().startsWith('{')) trace.push(JSON.parse(message.text()));
  });
  const seen = (test) => trace.some(test);
  // The versions' caches; the packages' own is shared by them all.
  const cacheNames = () => page.evaluate(async () => (await caches.keys()).filter((k) => k !== 'kidcards-packages'));
  const keptPackages = () => page.evaluate(async () =>
    (await (await caches.open('kidcards-packages')).keys()).map((r) => new URL(r.url).pathname));
  const allDecksHere = () => page.evaluate(() => Object.entries(Module.assetLoader.states())
    .every(([name, state]) => !name.startsWith('deck-') || state === 'here'));
  const pageVersion = () => page.evaluate(() => /\/(v[0-9a-f]+)\/page\.js$/.exec(
    document.querySelector('script[src$="page.js"]').src)[1]);
  const checkForUpdate = () => page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  const waiting = () => page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration())?.waiting);

  await page.goto(`${siteUrl}?trace=console`);
  await waitFor(() => seen((e) => e.ev === 'message' && e.name === 'TransitionDone'), 'the start screen', 60000);
  await waitFor(async () => (await cacheNames()).length === 1 &&
    page.evaluate(() => !!navigator.serviceWorker.controller), 'the first offline copy', 60000);
  for (const file of ['kidcards.wasm', 'kidcards.data', 'kidcards.js']) {
    assert.equal(reached.get(`/${first}/${file}`), 1, `${file} reached the server once on the first visit`);
  }
  assert.equal(reached.get(packagesOf.get(first).menus), 1, 'the menus reached the server once on the first visit');

  // A game is open when the next version is deployed and found.
  const playACard = async () => {
    await tapObject(page, 'btnStart', () => seen((e) => e.ev === 'spawn' && e.object === 'ScreenCategory'));
    await tapObject(page, 'animals', () => seen((e) => e.ev === 'store' && e.value === 'animals'));
    await waitFor(() => seen((e) => e.ev === 'text' && e.object === 'textObject' && e.text === 'Who says meow?'),
      'the first card', 30000);
  };
  await playACard();
  // The animals' deck is in the offline copy; the farm's changes with the next version.
  await waitFor(async () => (await keptPackages()).includes(packagesOf.get(first)['deck-animals']), 'the deck kept', 30000);
  const second = deploy('the second version', 'deck-farm');
  await checkForUpdate();
  await waitFor(waiting, 'the second version to wait', 60000);
  assert.equal((await cacheNames()).length, 2, 'the old version keeps its cache while its page plays');
  await tapObject(page, 'buttonNext', () => seen((e) => e.ev === 'text' && e.text === 'Who says woof?'), 'the next card');
  assert.equal(loads.length, 1, 'the page was not loaded again in the middle of a game');
  assert.equal(await pageVersion(), first);

  // Home: the board shows, and there it takes over.
  const home = trace.length;
  await tapObject(page, 'buttonHome', () => seen((e) => e.ev === 'sound' && e.clip === 'click'), 'home');
  await waitFor(async () => (await pageVersion().catch(() => '')) === second, 'the second version on the board', 60000);
  const board = trace.findIndex((e, i) => i >= home && e.ev === 'enter' && e.screen === 'ScreenCategory');
  assert.ok(board >= 0 && loads[1].after > board, 'it took over once the board showed, not during the game');
  await waitFor(async () => (await cacheNames()).join() === `kidcards-${second.slice(1)}`, 'only the new cache', 30000);
  const cachedPage = await page.evaluate(async (folder) => {
    const cache = await caches.open(`kidcards-${folder.slice(1)}`);
    return (await cache.match(`${folder}/page.js`)).text();
  }, second);
  assert.match(cachedPage, /the second version/, 'the new cache holds the new page.js');
  // Its idle time fetches the decks it lacks: only the changed one comes from the server.
  await waitFor(allDecksHere, 'the second version\'s decks', 90000);
  const [farmBefore, farmAfter] = [packagesOf.get(first)['deck-farm'], packagesOf.get(second)['deck-farm']];
  assert.notEqual(farmBefore, farmAfter);
  assert.equal(reached.get(farmAfter), 1, 'the changed deck was fetched by the new version');
  for (const [name, file] of Object.entries(packagesOf.get(second))) {
    if (packagesOf.get(first)[name] === file) assert.ok((reached.get(file) || 0) <= 1, `${name} was fetched again`);
  }
  assert.equal(reached.get(packagesOf.get(first)['deck-animals']), 1, 'the unchanged deck was not fetched again');
  assert.equal(reached.get(packagesOf.get(first).menus), 1, 'the unchanged menus were not fetched again');
  const kept = await keptPackages();
  assert.ok(!kept.includes(farmBefore), 'the changed deck\'s old package left the offline copy');
  assert.ok(kept.includes(farmAfter) && kept.includes(packagesOf.get(second)['deck-animals']));
  trace.length = 0;
  await waitFor(() => seen((e) => e.ev === 'message' && e.name === 'TransitionDone'), 'the new start screen', 60000);

  // Found during a game, which the page then leaves: the next start of the game
  // is the new version's.
  await playACard();
  const third = deploy('the third version');
  await checkForUpdate();
  await waitFor(waiting, 'the third version to wait', 60000);
  await page.reload();
  await waitFor(async () => (await pageVersion().catch(() => '')) === third, 'the third version\'s page', 60000);
  trace.length = 0;
  await waitFor(() => seen((e) => e.ev === 'message' && e.name === 'TransitionDone'), 'its start screen', 60000);

  // Found while the start screen shows: it takes over there and then.
  const loadsBefore = loads.length;
  const fourth = deploy('the fourth version');
  await checkForUpdate();
  await waitFor(async () => loads.length > loadsBefore && (await pageVersion().catch(() => '')) === fourth,
    'the fourth version to take over at the start screen', 60000);
  await waitFor(() => page.evaluate(() => performance.getEntriesByName('kidcards-first-frame').length > 0),
    'the fourth version\'s first frame', 60000);

  for (const load of loads) {
    assert.ok(load.versions.size <= 1, `one load of the page asked for files of ${[...load.versions].join(' and ')}`);
    const named = new Set(Object.values(packagesOf.get([...load.versions][0]) || {}));
    for (const file of load.packages) assert.ok(named.has(file), `a load of ${[...load.versions]} asked for ${file}`);
  }
  assert.deepEqual([...loads.at(-1).versions], [fourth]);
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
