// What the browser keeps of the data folder, in headless Chromium on a phone-sized
// page with a mouse:
//  - voice switched off and the page reloaded at once: still off;
//  - IndexedDB undefined, its open() throwing, its open() failing: the game starts
//    and plays a deck, and the corner says "This browser is not keeping your
//    decks: ..." (a deck made then is there until the page closes);
//  - a full disk (put() throwing QuotaExceededError) while a card is saved: the
//    corner says so, and after a reload the deck is as it was before the card;
//  - persist() asked only once a deck has been saved, and the corner's line saying
//    how the decks are kept and the room used and left;
//  - two tabs: the corner of the second says that the decks are being changed in
//    the other window and takes no change until the first closes its corner; then
//    both tabs' cards are in the deck.
// Screenshots of the line and the message go to OUT_DIR (and, with
// KC_WEB_SCREENSHOTS=DIR, to DIR, e.g. docs/screenshots/web).
//   node tests/web/storage.mjs SITE_DIR OUT_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, phone, startSite, waitFor } from './web_page.mjs';

const [siteDir = 'build/web', outDir = 'build/web-test'] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const docsDir = process.env.KC_WEB_SCREENSHOTS || '';
const photo = path.resolve('assets/cards/animals/dog.png');
const notKept = 'This browser is not keeping your decks: ';

const site = await startSite(siteDir);
const browser = await launchBrowser();
const failures = [];
let current = null;

// A page of a fresh context (unless one is given), its trace and failures;
// `expectWarnings` for the runs where storage fails on purpose.
async function openPage({ context = null, init = null, expectWarnings = false } = {}) {
  const ctx = context || await browser.newContext({ viewport: phone.viewport, deviceScaleFactor: 2 });
  if (init && !context) await ctx.addInitScript(init);
  const page = await ctx.newPage();
  const run = { context: ctx, page, trace: [] };
  page.on('console', (message) => {
    const text = message.text();
    if (message.type() === 'error') failures.push(`console error: ${text}`);
    if (!text.startsWith('{')) return;
    const event = JSON.parse(text);
    run.trace.push(event);
    if (!expectWarnings && event.ev === 'log' && (event.level === 'error' || event.level === 'warning')) {
      failures.push(`game ${event.level}: ${event.text}`);
    }
  });
  page.on('pageerror', (error) => failures.push(`page error: ${error.stack || error}`));
  current = run;
  return run;
}

const events = (run, ev, fields = {}) =>
  run.trace.filter((e) => e.ev === ev && Object.entries(fields).every(([k, v]) => e[k] === v));
const lastText = (run, object) => events(run, 'text', { object }).at(-1)?.text;

async function pointOf(run, object) {
  let point = null;
  await waitFor(async () => (point = await run.page.evaluate((name) => Module.objectPoint(name), object)),
    `${object} on the screen`, 15000);
  return point;
}

// Clicks `object` until `effect()` holds (a button still moving in takes no clicks).
async function click(run, object, effect, what = object) {
  await waitFor(async () => {
    const point = await run.page.evaluate((name) => Module.objectPoint(name), object);
    if (!point) return false;
    await run.page.mouse.click(point.x, point.y);
    const until = Date.now() + 2500;
    while (Date.now() < until) {
      if (await effect()) return true;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return false;
  }, `${what} (clicking ${object})`, 30000);
}

async function openGame(run, { reload = false } = {}) {
  run.trace.length = 0;
  if (reload) await run.page.reload();
  else await run.page.goto(`${site.url}?seed=7&trace=console`);
  await waitFor(() => events(run, 'message', { name: 'TransitionDone', target: 'ScreenStart' }).length > 0,
    'the start screen', 40000);
  await click(run, 'btnStart', () => events(run, 'spawn', { object: 'ScreenCategory' }).length > 0, 'the board');
  await run.page.waitForTimeout(4000);  // the board's buttons drop in
}

// A deck of the shipped ones played: its first card's question is spoken.
async function playADeck(run) {
  for (let turn = 0; turn < 6 && !(await run.page.evaluate(() => Module.objectPoint('animals'))); ++turn) {
    await click(run, 'buttonNext', () => true, 'the board\'s next page');
    await run.page.waitForTimeout(800);
  }
  await click(run, 'animals', () => events(run, 'text', { object: 'textObject' }).length > 0, 'the animals deck');
  await waitFor(() => events(run, 'play', { object: 'CardHandler' }).length > 0, 'a question spoken', 20000);
}

// The settings overlay, the gate's three-second press and its "Tap the N".
async function openCorner(run) {
  await click(run, 'settingsButton', () => events(run, 'spawn', { object: 'SettingsOverlay' }).length > 0, 'the overlay');
  await run.page.waitForTimeout(1200);
  await click(run, 'btn_GrownUps', () => events(run, 'spawn', { object: 'GrownUpGate' }).length > 0, 'the gate');
  await run.page.waitForTimeout(800);
  const pad = await pointOf(run, 'btn_Hold');
  await run.page.mouse.move(pad.x, pad.y);
  await run.page.mouse.down();
  await run.page.waitForTimeout(3500);
  await run.page.mouse.up();
  await waitFor(() => /^Tap the \d$/.test(lastText(run, 'Instruction') || ''), 'the gate\'s question');
  const answer = lastText(run, 'Instruction').slice(-1);
  const numbers = events(run, 'text', { object: 'Number' }).slice(-4).map((e) => e.text);
  const choice = numbers.indexOf(answer);
  assert.ok(choice >= 0, `no choice shows ${answer} (${numbers})`);
  const corners = events(run, 'spawn', { object: 'GrownUpsCorner' }).length;
  await click(run, `Choice${choice}`, () => events(run, 'spawn', { object: 'GrownUpsCorner' }).length > corners, 'the corner');
  await run.page.waitForTimeout(1000);
}

// The corner, then the settings overlay it was opened from.
async function closeCorner(run) {
  const corners = events(run, 'destroy', { object: 'GrownUpsCorner' }).length;
  await click(run, 'btn_CloseCorner', () => events(run, 'destroy', { object: 'GrownUpsCorner' }).length > corners, 'the corner closed');
  const overlays = events(run, 'destroy', { object: 'SettingsOverlay' }).length;
  await click(run, 'btn_Close', () => events(run, 'destroy', { object: 'SettingsOverlay' }).length > overlays, 'the overlay closed');
  await run.page.waitForTimeout(1000);
}

async function type(run, text) {
  await run.page.waitForTimeout(300);
  await run.page.keyboard.type(text, { delay: 30 });
  await run.page.keyboard.press('Enter');
}

async function newDeck(run, title) {
  const asked = events(run, 'text', { object: 'Prompt' }).length;
  await click(run, 'btn_Add', () => events(run, 'text', { object: 'Prompt' }).length > asked, 'the new deck\'s name field');
  await type(run, title);
  await waitFor(() => events(run, 'text', { text: title }).length > 0, `${title} in the list`);
}

// A card named `name` with the dog photo and the built-in voice, added to the deck
// shown first in the list.
async function addCard(run, name) {
  await click(run, 'btn_Open1', () => events(run, 'text', { object: 'Label', text: 'Add card' }).length > 0, 'the deck\'s cards');
  const editors = events(run, 'spawn', { object: 'CardEditor' }).length;
  await click(run, 'btn_Add', () => events(run, 'spawn', { object: 'CardEditor' }).length > editors, 'the card editor');
  await run.page.waitForTimeout(800);
  const chooser = run.page.waitForEvent('filechooser', { timeout: 15000 });
  const field = await pointOf(run, 'PathField');
  await run.page.mouse.click(field.x, field.y);
  await (await chooser).setFiles(photo);
  await run.page.waitForTimeout(1000);
  await click(run, 'NameField', () => lastText(run, 'NameField')?.endsWith('|'), 'the name field');
  await type(run, name);
  const closed = events(run, 'destroy', { object: 'CardEditor' }).length;
  await click(run, 'btn_Save', () => events(run, 'destroy', { object: 'CardEditor' }).length > closed, `${name} saved`);
}

function cardsOf(deck) {
  let entries = null;
  (function walk(o) {
    if (entries || !o || typeof o !== 'object') return;
    if (o.type === 'scr_level') entries = o.entries || [];
    Object.values(o).forEach(walk);
  })(deck);
  return (entries || []).map((e) => e.cardName);
}

const deckFile = (run, deck) => run.page.evaluate((p) => {
  try { return JSON.parse(FS.readFile(p, { encoding: 'utf8' })); } catch { return null; }
}, `/data/decks/${deck}/deck.json`);

async function shot(run, name) {
  const file = path.join(outDir, `${name}.png`);
  await run.page.screenshot({ path: file });
  if (docsDir) fs.copyFileSync(file, path.join(docsDir, `${name}.png`));
}

const storageLine = (run) => lastText(run, 'StorageLine') || '';

try {
  // ---- A switch outlasts a reload made at once --------------------------------------
  {
    const run = await openPage();
    await openGame(run);
    await click(run, 'settingsButton', () => events(run, 'spawn', { object: 'SettingsOverlay' }).length > 0, 'the overlay');
    await run.page.waitForTimeout(1200);
    await click(run, 'btn_Voice', () => events(run, 'store', { key: 'qz4_voice-swe', value: 0 }).length > 0, 'voice off');
    // No wait for the database: the reload comes as soon as the game has said so.
    await run.page.reload();
    run.trace.length = 0;
    await waitFor(() => events(run, 'message', { name: 'TransitionDone', target: 'ScreenStart' }).length > 0,
      'the start screen again', 40000);
    const stored = await run.page.evaluate(() => JSON.parse(FS.readFile('/data/settings.json', { encoding: 'utf8' })));
    assert.equal(stored.ints['qz4_voice-swe'], 0, `voice is off after the reload: ${JSON.stringify(stored)}`);
    await run.context.close();
  }

  // ---- Storage the browser does not give --------------------------------------------
  const broken = [
    ['no IndexedDB', () => { Object.defineProperty(window, 'indexedDB', { get: () => undefined, configurable: true }); }],
    ['open() throws', () => {
      IDBFactory.prototype.open = function() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
    }],
    ['open() fails', () => {
      IDBFactory.prototype.open = function() {
        const request = new EventTarget();
        Object.defineProperty(request, 'error', { value: new DOMException('Internal error opening backing store', 'UnknownError') });
        setTimeout(() => {
          const event = new Event('error', { cancelable: true });
          if (request.onerror) request.onerror(event);
        }, 50);
        return request;
      };
    }],
  ];
  for (const [what, init] of broken) {
    const run = await openPage({ init, expectWarnings: true });
    await openGame(run);
    await openCorner(run);
    await waitFor(() => storageLine(run).startsWith(notKept), `the corner's message (${what})`);
    // The corner still works, from memory.
    await newDeck(run, 'Pets');
    assert.ok(await deckFile(run, 'pets'), `the deck is in memory (${what})`);
    assert.ok(storageLine(run).startsWith(notKept), `the message stays (${what}): ${storageLine(run)}`);
    if (what === 'no IndexedDB') await shot(run, 'corner-storage-not-kept');
    await closeCorner(run);
    await playADeck(run);
    await run.context.close();
  }

  // ---- A full disk while a card is saved; persist() and the line ----------------------
  {
    const init = () => {
      window.kcPersistAsked = 0;
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => { window.kcPersistAsked += 1; return persist(); };
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function(...args) {
        if (window.kcDiskFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        return put.apply(this, args);
      };
    };
    const run = await openPage({ init, expectWarnings: true });
    await openGame(run);
    await openCorner(run);
    assert.equal(await run.page.evaluate(() => window.kcPersistAsked), 0, 'persist() is not asked before a deck is saved');
    await newDeck(run, 'Pets');
    await waitFor(() => run.page.evaluate(() => window.kcPersistAsked === 1), 'persist() asked once the deck is saved');
    await waitFor(() => /The game uses \d[\d.]* [kMG]B; \d[\d.]* [kMG]B is left\.$/.test(storageLine(run)),
      'the line with the room used and left');
    assert.match(storageLine(run), /^This browser (keeps your decks for good|may clear your decks if this device runs short of space)\./);
    await shot(run, 'corner-storage-line');
    const before = await deckFile(run, 'pets');
    assert.deepEqual(cardsOf(before), []);

    await run.page.evaluate(() => { window.kcDiskFull = true; });
    await addCard(run, 'Rex');
    await waitFor(() => storageLine(run).startsWith(notKept + 'its storage for this page is full'), 'the full disk told');
    assert.deepEqual(cardsOf(await deckFile(run, 'pets')), ['Rex'], 'the card plays on from memory');
    await shot(run, 'corner-storage-full');
    assert.equal(await run.page.evaluate(() => window.kcPersistAsked), 1, 'persist() asked only once');

    // After a reload the deck is as the browser kept it: without the card.
    await openGame(run, { reload: true });
    assert.deepEqual(await deckFile(run, 'pets'), before, 'the deck as it was before the card');
    await run.context.close();
  }

  // ---- Two tabs, one deck -------------------------------------------------------------
  {
    const first = await openPage();
    await openGame(first);
    await openCorner(first);
    await newDeck(first, 'Pets');
    const second = await openPage({ context: first.context });
    await openGame(second);
    await openCorner(second);
    await waitFor(() => storageLine(second) === 'Your decks are being changed in another window. Close the corner there to change them here.',
      'the second tab told');
    await shot(second, 'corner-storage-other-window');
    // It takes no change meanwhile.
    const prompts = events(second, 'text', { object: 'Prompt' }).length;
    await second.page.mouse.click(...Object.values(await pointOf(second, 'btn_Add')));
    await second.page.waitForTimeout(1000);
    assert.equal(events(second, 'text', { object: 'Prompt' }).length, prompts, 'no new deck in the second tab');

    await first.page.bringToFront();
    await addCard(first, 'Spot');
    await closeCorner(first);
    await second.page.bringToFront();
    await waitFor(() => storageLine(second) !== 'Your decks are being changed in another window. Close the corner there to change them here.',
      'the second tab\'s turn');
    await addCard(second, 'Tom');
    await closeCorner(second);

    const third = await openPage({ context: first.context });
    await openGame(third);
    assert.deepEqual(cardsOf(await deckFile(third, 'pets')), ['Spot', 'Tom'], 'both tabs\' cards are kept');
    await first.context.close();
  }
  current = null;
} catch (error) {
  failures.push(error.stack || String(error));
  if (current) {
    fs.writeFileSync(path.join(outDir, 'storage-failure-trace.jsonl'),
      current.trace.map((e) => JSON.stringify(e)).join('\n') + '\n');
    await current.page.screenshot({ path: path.join(outDir, 'storage-failure.png') }).catch(() => {});
  }
} finally {
  await browser.close();
  await site.stop();
}

if (failures.length) {
  console.error(`web storage FAILED:\n  ${failures.join('\n  ')}`);
  process.exit(1);
}
console.log(`web storage passed (screenshots in ${outDir})`);
