// What the browser keeps of the data folder, in one engine (tests/web/engines.mjs;
// Chromium unless named), on a phone-sized page with a mouse:
//  - voice switched off and the page reloaded at once: still off;
//  - IndexedDB undefined, its open() throwing, its open() failing: the game starts
//    and plays a deck, and the corner says "This browser is not keeping your
//    decks: ..." (a deck made then is there until the page closes);
//  - a full disk (put() throwing QuotaExceededError) while a card is saved: the
//    corner says so, and after a reload the deck is as it was before the card;
//  - persist() asked only once a deck has been saved, and the corner's line saying
//    how the decks are kept and the room used and left;
//  - two tabs, with the Web Locks API and, where a page has none, over a
//    BroadcastChannel: the corner of the second says that the decks are being
//    changed in the other window and takes no change until the first closes its
//    corner; then both tabs' cards are in the deck;
//  - a tab that heard nothing of another tab's write has its own refused, and
//    takes up the stored copy; a tab that heard of it follows, and its next
//    switch keeps the other's.
// What the browser lacks or does wrong is made so by scripts the page runs before
// the game's (web_page.mjs's initScript). The cases run in contexts of their own,
// a few at once (KC_WEB_CONTEXTS=N at most; KC_WEB_ONLY=PATTERN only the cases it
// names). Screenshots of the line and the message go to OUT_DIR (and, with
// KC_WEB_SCREENSHOTS=DIR, to DIR, e.g. docs/screenshots/web).
//   node tests/web/storage.mjs SITE_DIR OUT_DIR [chromium|webkit|firefox]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { choosePhoto, closeCorner, newDeck, openCorner, openSettings, typeText } from './corner_gate.mjs';
import { consoleKeeper, openBrowser } from './engines.mjs';
import {
  cardsOf, clickObject, deckFile, events, initScript, lastText, objectOnPage, openGame, phone, pointOf, runAtMost,
  startSite, waitFor, watch,
} from './web_page.mjs';

const [siteDir = 'build/web', outDir = 'build/web-test', engine = 'chromium'] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
// The documents show Chromium's.
const docsDir = engine === 'chromium' ? process.env.KC_WEB_SCREENSHOTS || '' : '';
const photo = path.resolve('assets/cards/animals/dog.png');
const notKept = 'This browser is not keeping your decks: ';
const otherWindow = 'Your decks are being changed in another window. Close the corner there to change them here.';
const skipped = new Set();
const skip = (step, why) => skipped.has(step) || (skipped.add(step), console.log(`  ${engine}: skipped ${step}: ${why}`));

// What a page may be made to lack or do wrong, named in its address.
const inits = {
  noIndexedDb: () => { Object.defineProperty(window, 'indexedDB', { get: () => undefined, configurable: true }); },
  openThrows: () => {
    IDBFactory.prototype.open = function() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
  },
  openFails: () => {
    IDBFactory.prototype.open = function() {
      const request = new EventTarget();
      Object.defineProperty(request, 'error', { value: new DOMException('Internal error opening backing store', 'UnknownError') });
      setTimeout(() => {
        const event = new Event('error', { cancelable: true });
        if (request.onerror) request.onerror(event);
      }, 50);
      return request;
    };
  },
  // persist() counted; put() throws while window.kcDiskFull is set.
  diskFull: () => {
    if (navigator.storage && navigator.storage.persist) {
      window.kcPersistAsked = 0;
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => { window.kcPersistAsked += 1; return persist(); };
    }
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function(...args) {
      if (window.kcDiskFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return put.apply(this, args);
    };
  },
  // This tab hears nothing of the other tabs' writes.
  noBroadcast: () => { delete window.BroadcastChannel; },
  // A browser without the Web Locks API.
  noLocks: () => { Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true }); },
};

const site = await startSite(siteDir, { headScript: (engine === 'webkit' ? consoleKeeper : '') + initScript(inits) });
const address = (...names) => `${site.url}?seed=7&trace=console${names.length ? `#kc-init=${names.join(',')}` : ''}`;
const browser = await openBrowser(engine, { viewport: phone.viewport, deviceScaleFactor: 2 });
const failures = [];

// One case in a context of its own; on a failure, the trace and a screenshot of
// the page it was on are kept under the case's name.
function inContext(name, body) {
  return Object.assign(async () => {
    const context = await browser.newContext();
    let current = null;
    const open = async (init = [], { expectWarnings = false } = {}) => {
      current = watch(await context.newPage(), failures, { expectWarnings });
      current.address = address(...init);
      await openGame(current, current.address);
      return current;
    };
    try {
      await body(open);
    } catch (error) {
      failures.push(`${name}: ${error.stack || error}`);
      if (current) {
        const file = path.join(outDir, `storage-failure-${name.replace(/\W+/g, '-')}`);
        fs.writeFileSync(`${file}.jsonl`, current.trace.map((e) => JSON.stringify(e)).join('\n') + '\n');
        await current.page.screenshot(`${file}.png`).catch(() => {});
      }
    } finally {
      await context.close().catch(() => {});
    }
  }, { caseName: name });
}

// The write count in the page's database: it grows once a write has landed.
const storedGeneration = (run) => run.page.evaluate(() => new Promise((resolve) => {
  const opened = indexedDB.open('/data');
  opened.onerror = () => resolve(-1);
  opened.onsuccess = () => {
    const read = opened.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('kidcards:generation');
    read.onsuccess = () => {
      resolve(read.result | 0);
      opened.result.close();
    };
  };
}));
// The stored switches as the page's file system holds them ({} before any is stored).
const settingsOf = (run) => run.page.evaluate(() => {
  try { return JSON.parse(FS.readFile('/data/settings.json', { encoding: 'utf8' })).ints; } catch { return {}; }
});
const storageLine = (run) => lastText(run, 'StorageLine') || '';

// A deck of the shipped ones played: its first card's question is spoken.
async function playADeck(run) {
  for (let turn = 0; turn < 6 && !(await run.page.evaluate(objectOnPage, 'animals')); ++turn) {
    await clickObject(run, 'buttonNext', () => true, 'the board\'s next page');
    await run.page.sleep(800);
  }
  await clickObject(run, 'animals', () => events(run, 'text', { object: 'textObject' }).length > 0, 'the animals deck');
  await waitFor(() => events(run, 'play', { object: 'CardHandler' }).length > 0, 'a question spoken', 20000);
}

// A card named `name` with the dog photo and the built-in voice, added to the deck
// shown (from the list of decks: the first).
async function addCard(run, name) {
  if ((lastText(run, 'Title') ?? 'Your decks') === 'Your decks') {
    const shown = events(run, 'text', { object: 'Label', text: 'Add card' }).length;
    await clickObject(run, 'btn_Open1', () => events(run, 'text', { object: 'Label', text: 'Add card' }).length > shown, 'the deck\'s cards');
  }
  const editors = events(run, 'spawn', { object: 'CardEditor' }).length;
  await clickObject(run, 'btn_Add', () => events(run, 'spawn', { object: 'CardEditor' }).length > editors, 'the card editor');
  await choosePhoto(run, photo, skip);
  await clickObject(run, 'NameField', () => lastText(run, 'NameField')?.endsWith('|'), 'the name field');
  await typeText(run, name);
  const closed = events(run, 'destroy', { object: 'CardEditor' }).length;
  await clickObject(run, 'btn_Save', () => events(run, 'destroy', { object: 'CardEditor' }).length > closed, `${name} saved`);
}

async function shot(run, name) {
  const file = path.join(outDir, `${name}.png`);
  await run.page.screenshot(file);
  if (docsDir) fs.copyFileSync(file, path.join(docsDir, `${name}.png`));
}

// A switch of the overlay, off.
async function switchOff(run, button, key) {
  await openSettings(run);
  await clickObject(run, button, () => events(run, 'store', { key, value: 0 }).length > 0, `${key} off`);
}

// Two tabs on one deck: the second waits its turn, then both cards are kept.
async function twoTabsOneDeck(open, init, screenshot) {
  const first = await open(init);
  if (init.includes('noLocks')) assert.equal(await first.page.evaluate(() => navigator.locks === undefined), true, 'no Web Locks');
  await openCorner(first);
  await newDeck(first, 'Pets');
  // A deck with a card already: an empty one gets no tile (and an error in the log)
  // on the boards the other tabs make again as they follow.
  await addCard(first, 'Rex');
  await clickObject(first, 'btn_Back', () => lastText(first, 'Title') === 'Your decks', 'the decks');
  const second = await open(init);
  await openCorner(second);
  await waitFor(() => storageLine(second) === otherWindow, 'the second tab told');
  if (screenshot) await shot(second, screenshot);
  // It takes no change meanwhile.
  const prompts = events(second, 'text', { object: 'Prompt' }).length;
  const add = await pointOf(second, 'btn_Add');
  await second.page.click(add.x, add.y);
  await second.page.sleep(1000);
  assert.equal(events(second, 'text', { object: 'Prompt' }).length, prompts, 'no new deck in the second tab');

  await first.page.front();
  await addCard(first, 'Spot');
  await closeCorner(first);
  await second.page.front();
  await waitFor(() => storageLine(second) !== otherWindow, 'the second tab\'s turn');
  await addCard(second, 'Tom');
  await closeCorner(second);

  const third = await open(init);
  assert.deepEqual((cardsOf(await deckFile(third, 'pets')) || []).map((e) => e.cardName), ['Rex', 'Spot', 'Tom'],
    'both tabs\' cards are kept');
}

const cases = [
  // ---- A switch outlasts a reload made at once --------------------------------------
  inContext('reload', async (open) => {
    const run = await open();
    await switchOff(run, 'btn_Voice', 'qz4_voice-swe');
    // No wait for the database: the reload comes as soon as the game has said so.
    run.trace.length = 0;
    await run.page.reload();
    await waitFor(() => events(run, 'message', { name: 'TransitionDone', target: 'ScreenStart' }).length > 0,
      'the start screen again', 40000);
    const stored = await settingsOf(run);
    assert.equal(stored['qz4_voice-swe'], 0, `voice is off after the reload: ${JSON.stringify(stored)}`);
  }),

  // ---- Storage the browser does not give --------------------------------------------
  ...[['no IndexedDB', 'noIndexedDb'], ['open() throws', 'openThrows'], ['open() fails', 'openFails']].map(([what, init]) =>
    inContext(what, async (open) => {
      const run = await open([init], { expectWarnings: true });
      await openCorner(run);
      await waitFor(() => storageLine(run).startsWith(notKept), `the corner's message (${what})`);
      // The corner still works, from memory.
      await newDeck(run, 'Pets');
      assert.ok(await deckFile(run, 'pets'), `the deck is in memory (${what})`);
      assert.ok(storageLine(run).startsWith(notKept), `the message stays (${what}): ${storageLine(run)}`);
      if (init === 'noIndexedDb') await shot(run, 'corner-storage-not-kept');
      await closeCorner(run);
      await playADeck(run);
    })),

  // ---- A full disk while a card is saved; persist() and the line ----------------------
  inContext('full disk', async (open) => {
    const run = await open(['diskFull'], { expectWarnings: true });
    const persistAsked = () => run.page.evaluate(() => window.kcPersistAsked);
    const canPersist = (await persistAsked()) !== undefined && (await persistAsked()) !== null;
    if (!canPersist) skip('persist() asked once a deck is saved', 'the engine has no navigator.storage.persist()');
    await openCorner(run);
    if (canPersist) assert.equal(await persistAsked(), 0, 'persist() is not asked before a deck is saved');
    await newDeck(run, 'Pets');
    if (canPersist) await waitFor(async () => (await persistAsked()) === 1, 'persist() asked once the deck is saved');
    if (await run.page.evaluate(() => !!(navigator.storage && navigator.storage.estimate))) {
      await waitFor(() => /The game uses \d[\d.]* [kMG]B; \d[\d.]* [kMG]B is left\.$/.test(storageLine(run)),
        'the line with the room used and left');
      assert.match(storageLine(run), /^This browser (keeps your decks for good|may clear your decks if this device runs short of space)\./);
      await shot(run, 'corner-storage-line');
    } else {
      skip('the line with the room used and left', 'the engine has no navigator.storage to ask');
    }
    const before = await deckFile(run, 'pets');
    assert.deepEqual(cardsOf(before), []);

    await run.page.evaluate(() => { window.kcDiskFull = true; });
    await addCard(run, 'Rex');
    await waitFor(() => storageLine(run).startsWith(notKept + 'its storage for this page is full'), 'the full disk told');
    assert.deepEqual(cardsOf(await deckFile(run, 'pets')).map((e) => e.cardName), ['Rex'], 'the card plays on from memory');
    await shot(run, 'corner-storage-full');
    if (canPersist) assert.equal(await persistAsked(), 1, 'persist() asked only once');

    // After a reload the deck is as the browser kept it: without the card.
    await openGame(run, run.address, { reload: true });
    assert.deepEqual(await deckFile(run, 'pets'), before, 'the deck as it was before the card');

    // Full again, then room again: the next change stores everything and the
    // message goes.
    await openCorner(run);
    await run.page.evaluate(() => { window.kcDiskFull = true; });
    await addCard(run, 'Rex');
    await waitFor(() => storageLine(run).startsWith(notKept), 'the full disk told again');
    await run.page.evaluate(() => { window.kcDiskFull = false; });
    await addCard(run, 'Max');
    await waitFor(() => !storageLine(run).startsWith(notKept), 'the message gone once a write works');
    await openGame(run, run.address, { reload: true });
    assert.deepEqual(cardsOf(await deckFile(run, 'pets')).map((e) => e.cardName), ['Rex', 'Max'],
      'both cards stored by the write that worked');
  }),

  // ---- A tab that missed another's write does not write its older copy -------------
  inContext('stale tab', async (open) => {
    const first = await open();
    const second = await open(['noBroadcast']);
    await first.page.front();
    const written = await storedGeneration(first);
    await switchOff(first, 'btn_Voice', 'qz4_voice-swe');
    await waitFor(async () => (await storedGeneration(first)) > written, 'the first tab\'s write landed');
    await second.page.front();
    await switchOff(second, 'btn_Music', 'qz4_music-swe');
    await waitFor(() => second.page.evaluate(() => kcStorage.problem().startsWith('This change was not kept')),
      'the stale write refused');
    // The second tab took up the stored copy: the first tab's switch.
    await waitFor(async () => (await settingsOf(second))['qz4_voice-swe'] === 0, 'the stored copy read again');
    const stored = await settingsOf(await open());
    assert.equal(stored['qz4_voice-swe'], 0, 'the first tab\'s switch is kept');
    assert.notEqual(stored['qz4_music-swe'], 0, 'the refused write stored nothing');
  }),

  // ---- A tab that hears of another's write follows it -----------------------------------
  inContext('tab that follows', async (open) => {
    const first = await open();
    const second = await open();
    await first.page.front();
    await switchOff(first, 'btn_Voice', 'qz4_voice-swe');
    await waitFor(async () => (await settingsOf(second))['qz4_voice-swe'] === 0, 'the second tab read the folder again');
    // Its own switch now goes over the newer copy, keeping the first tab's.
    await second.page.front();
    await switchOff(second, 'btn_Music', 'qz4_music-swe');
    assert.equal(await second.page.evaluate(() => kcStorage.problem()), '');
    const stored = await settingsOf(await open());
    assert.deepEqual([stored['qz4_voice-swe'], stored['qz4_music-swe']], [0, 0], 'both tabs\' switches kept');
  }),

  // ---- Two tabs, one deck: by the Web Locks API, and over a BroadcastChannel --------
  inContext('two tabs', (open) => twoTabsOneDeck(open, [], 'corner-storage-other-window')),
  inContext('two tabs without Web Locks', (open) => twoTabsOneDeck(open, ['noLocks'], null)),
];

// Pages in software rendering each take a core or so: a few at once where there
// are cores to spare, else one after the other (KC_WEB_CONTEXTS=N to choose).
const width = Number(process.env.KC_WEB_CONTEXTS) || Math.max(1, Math.min(3, Math.floor(os.availableParallelism() / 3)));
// KC_WEB_ONLY=PATTERN runs only the cases whose names it matches.
const only = new RegExp(process.env.KC_WEB_ONLY || '');
try {
  await runAtMost(width, cases.filter((c) => only.test(c.caseName)));
} finally {
  await browser.close();
  await site.stop();
}

if (failures.length) {
  console.error(`web storage in ${engine} FAILED:\n  ${failures.join('\n  ')}`);
  process.exit(1);
}
console.log(`web storage in ${engine} passed (screenshots in ${outDir})`);
