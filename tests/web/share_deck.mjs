// Decks passed between the desktop tool and the browser, in one engine
// (tests/web/engines.mjs; Chromium unless named), on a phone-sized page with a mouse:
//  - a deck made and exported with kidcards-deck (a card with a recorded question)
//    is added in the corner with "Add a deck from a file";
//  - "Share" on it gives the pack as a download where the browser cannot share
//    files, and through the Web Share API where it can (the page's canShare() and
//    share() made to take files): the same pack either way;
//  - that pack, added in a fresh browser context, is on the board and its card
//    speaks the recorded question;
//  - the same pack imports with kidcards-deck import-pack;
//  - a file that is no pack is refused in words, and no deck is added.
// Where the engine's driver cannot take a download, the pack the page would have
// downloaded is read from the link it clicks.
// Screenshots of the two buttons go to OUT_DIR (and, with KC_WEB_SCREENSHOTS=DIR, to
// DIR, e.g. docs/screenshots/web).
//   node tests/web/share_deck.mjs SITE_DIR OUT_DIR [DECK_TOOL] [chromium|webkit|firefox]
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { closeCorner, openCorner, pickFile } from './corner_gate.mjs';
import { consoleKeeper, openBrowser } from './engines.mjs';
import {
  cardsOf, clickObject, deckFile, events, initScript, lastText, objectOnPage, openGame, phone, startSite, waitFor, watch,
} from './web_page.mjs';

const [siteDir = 'build/web', outDir = 'build/web-test', deckTool = 'build/release/kidcards-deck', engine = 'chromium'] =
  process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
// The documents show Chromium's.
const docsDir = engine === 'chromium' ? process.env.KC_WEB_SCREENSHOTS || '' : '';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kc-share-deck-'));
const skipped = new Set();
const skip = (step, why) => skipped.has(step) || (skipped.add(step), console.log(`  ${engine}: skipped ${step}: ${why}`));

// The desktop's deck: one card with recordings of its own.
const tool = (...args) => execFileSync(path.resolve(deckTool), ['--data-dir', path.join(work, 'desktop'), ...args],
  { encoding: 'utf8' });
tool('new', 'family', '--title', 'Our Family');
tool('add', 'family', path.resolve('assets/cards/animals/dog.png'), '--card-name', 'Rex', '--question', 'Who is this?',
  '--question-clip', path.resolve('assets/cards/animals/dog_question.ogg'),
  '--answer-clip', path.resolve('assets/cards/animals/dog_answer.ogg'));
const desktopPack = path.join(work, 'family.zip');
tool('export', 'family', desktopPack);

// A phone's Web Share with files, while window.kcShareFiles is set: the files
// handed over are kept in window.kcShared. And, while window.kcKeepDownloads is
// set, what a download link the page clicks would give, in window.kcDownloaded.
const inits = {
  share: () => {
    navigator.canShare = (data) => !!window.kcShareFiles && !!data && Array.isArray(data.files) && data.files.length > 0;
    navigator.share = (data) => {
      window.kcShared = data;
      return Promise.resolve();
    };
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function() {
      if (!window.kcKeepDownloads || !this.download) return click.call(this);
      const name = this.download;
      fetch(this.href).then((r) => r.blob()).then((blob) => { window.kcDownloaded = new File([blob], name, { type: blob.type }); });
      return undefined;
    };
  },
};

const site = await startSite(siteDir, { headScript: (engine === 'webkit' ? consoleKeeper : '') + initScript(inits) });
const browser = await openBrowser(engine, { viewport: phone.viewport, deviceScaleFactor: 2 });
const failures = [];
let current = null;

async function open(context, { expectWarnings = false } = {}) {
  current = watch(await context.newPage(), failures, { expectWarnings });
  await openGame(current, `${site.url}?seed=7&trace=console#kc-init=share`);
  return current;
}

// The file the page kept in window[name]: its name, type and bytes.
const keptFile = (run, name) => run.page.evaluate((key) => {
  const file = window[key] && (window[key].files ? window[key].files[0] : window[key]);
  if (!file) return null;
  return file.arrayBuffer().then((bytes) => {
    let text = '';
    new Uint8Array(bytes).forEach((b) => { text += String.fromCharCode(b); });
    return { name: file.name, type: file.type, bytes: btoa(text) };
  });
}, name);

// "Add a deck from a file" with `file` given to the browser's picker.
const addFromFile = (run, file) => pickFile(run, 'btn_AddFromFile', 'pack-picker', file, 'application/zip', skip);

async function shot(run, name) {
  const file = path.join(outDir, `${name}.png`);
  await run.page.screenshot(file);
  if (docsDir) fs.copyFileSync(file, path.join(docsDir, `${name}.png`));
}

try {
  // The desktop's pack into one browser, and shared from there.
  const firstContext = await browser.newContext();
  // The file that is no pack is refused on purpose, with a warning.
  const first = await open(firstContext, { expectWarnings: true });
  await openCorner(first);
  await shot(first, 'corner-add-from-file');
  await addFromFile(first, desktopPack);
  await waitFor(() => events(first, 'text', { object: 'Label', text: 'Our Family' }).length > 0, 'the desktop\'s deck in the list');
  assert.equal(cardsOf(await deckFile(first, 'family'))?.[0]?.cardName, 'Rex');
  await clickObject(first, 'btn_Open1', () => lastText(first, 'Title') === 'Our Family', 'the deck\'s cards');
  await shot(first, 'corner-share');

  // Without Web Share for files: a download.
  let downloaded;
  const pressShare = () => clickObject(first, 'btn_Share', () => true, 'Share');
  if (first.page.can.download) {
    const download = first.page.raw.waitForEvent('download', { timeout: 15000 });
    await pressShare();
    const file = path.join(work, 'downloaded', (await download).suggestedFilename());
    await (await download).saveAs(file);
    downloaded = { name: path.basename(file), bytes: fs.readFileSync(file) };
  } else {
    skip('the browser\'s own download', 'its driver cannot take one; the pack is read from the link the page clicks');
    await first.page.evaluate(() => { window.kcKeepDownloads = true; });
    await pressShare();
    await waitFor(async () => !!(await keptFile(first, 'kcDownloaded')), 'the download link clicked');
    const file = await keptFile(first, 'kcDownloaded');
    downloaded = { name: file.name, bytes: Buffer.from(file.bytes, 'base64') };
  }
  assert.equal(downloaded.name, 'family.zip');
  // With it: the same pack, handed to the share sheet.
  await first.page.evaluate(() => { window.kcShareFiles = true; });
  await pressShare();
  await waitFor(async () => !!(await keptFile(first, 'kcShared')), 'the pack handed to Web Share');
  const sharedFile = await keptFile(first, 'kcShared');
  assert.deepEqual([sharedFile.name, sharedFile.type], ['family.zip', 'application/zip'], 'the shared file');
  assert.ok(Buffer.from(sharedFile.bytes, 'base64').equals(downloaded.bytes), 'the shared pack is the downloaded one');
  const shared = path.join(work, 'shared', 'family.zip');
  fs.mkdirSync(path.dirname(shared), { recursive: true });
  fs.writeFileSync(shared, downloaded.bytes);

  // A file that is no pack: refused in words, nothing added.
  const photo = path.resolve('assets/cards/animals/dog.png');
  await clickObject(first, 'btn_Back', () => lastText(first, 'Title') === 'Your decks', 'the decks');
  await addFromFile(first, photo);
  await waitFor(() => (lastText(first, 'Problem') || '').startsWith('The file was not added: '), 'the refusal');
  assert.deepEqual(await first.page.evaluate(() => FS.readdir('/data/decks').filter((n) => !n.startsWith('.'))), ['family']);
  await firstContext.close();

  // The shared pack in a fresh context: on the board, speaking its recorded question.
  const secondContext = await browser.newContext();
  const second = await open(secondContext);
  const ownDecks = () => second.page.evaluate(() => {
    try { return FS.readdir('/data/decks').filter((n) => !n.startsWith('.')); } catch { return []; }
  });
  assert.deepEqual(await ownDecks(), [], 'a fresh context has no decks');
  await openCorner(second);
  await addFromFile(second, shared);
  await waitFor(() => events(second, 'text', { object: 'Label', text: 'Our Family' }).length > 0, 'the shared deck in the list');
  const card = cardsOf(await deckFile(second, 'family'))[0];
  const question = path.basename(card.questions[0].voice, '.ogg');
  await closeCorner(second);
  for (let turn = 0; turn < 10 && !(await second.page.evaluate(objectOnPage, 'family')); ++turn) {
    await clickObject(second, 'buttonNext', () => true, 'the board\'s next page');
    await second.page.sleep(800);
  }
  await clickObject(second, 'family', () => events(second, 'text', { object: 'textObject' }).length > 0, 'the shared deck picked');
  await waitFor(() => events(second, 'play', { object: 'CardHandler', clip: question }).length > 0,
    'the recorded question played', 20000);
  await secondContext.close();
  current = null;

  // And back to the desktop.
  const back = execFileSync(path.resolve(deckTool), ['--data-dir', path.join(work, 'desktop-again'), 'import-pack', shared],
    { encoding: 'utf8' });
  assert.match(back, /family: 1 of 1 cards can be played/);
} catch (error) {
  failures.push(error.stack || String(error));
  if (current) {
    fs.writeFileSync(path.join(outDir, 'share-deck-failure-trace.jsonl'),
      current.trace.map((e) => JSON.stringify(e)).join('\n') + '\n');
    await current.page.screenshot(path.join(outDir, 'share-deck-failure.png')).catch(() => {});
  }
} finally {
  await browser.close();
  await site.stop();
  fs.rmSync(work, { recursive: true, force: true });
}

if (failures.length) {
  console.error(`web share deck in ${engine} FAILED:\n  ${failures.join('\n  ')}`);
  process.exit(1);
}
console.log(`web share deck in ${engine} passed (screenshots in ${outDir})`);
