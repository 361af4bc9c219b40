// Decks passed between the desktop tool and the browser, in headless Chromium on a
// phone-sized page with a mouse:
//  - a deck made and exported with kidcards-deck (a card with a recorded question)
//    is added in the corner with "Add a deck from a file";
//  - "Share" on it gives the pack (Chromium on Linux has no Web Share with files,
//    so it comes as a download);
//  - that pack, added in a fresh browser context, is on the board and its card
//    speaks the recorded question;
//  - the same pack imports with kidcards-deck import-pack;
//  - a file that is no pack is refused in words, and no deck is added.
// Screenshots of the two buttons go to OUT_DIR (and, with KC_WEB_SCREENSHOTS=DIR, to
// DIR, e.g. docs/screenshots/web).
//   node tests/web/share_deck.mjs SITE_DIR OUT_DIR [DECK_TOOL]
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchBrowser, phone, startSite, waitFor } from './web_page.mjs';

const [siteDir = 'build/web', outDir = 'build/web-test', deckTool = 'build/release/kidcards-deck'] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const docsDir = process.env.KC_WEB_SCREENSHOTS || '';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kc-share-deck-'));

// The desktop's deck: one card with recordings of its own.
const tool = (...args) => execFileSync(path.resolve(deckTool), ['--data-dir', path.join(work, 'desktop'), ...args],
  { encoding: 'utf8' });
tool('new', 'family', '--title', 'Our Family');
tool('add', 'family', path.resolve('assets/cards/animals/dog.png'), '--card-name', 'Rex', '--question', 'Who is this?',
  '--question-clip', path.resolve('assets/cards/animals/dog_question.ogg'),
  '--answer-clip', path.resolve('assets/cards/animals/dog_answer.ogg'));
const desktopPack = path.join(work, 'family.zip');
tool('export', 'family', desktopPack);

const site = await startSite(siteDir);
const browser = await launchBrowser();
const failures = [];
let current = null;

async function openPage() {
  const context = await browser.newContext({ viewport: phone.viewport, deviceScaleFactor: 2, acceptDownloads: true });
  const page = await context.newPage();
  const run = { context, page, trace: [] };
  page.on('console', (message) => {
    const text = message.text();
    if (message.type() === 'error') failures.push(`console error: ${text}`);
    if (text.startsWith('{')) run.trace.push(JSON.parse(text));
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

async function openGame(run) {
  run.trace.length = 0;
  await run.page.goto(`${site.url}?seed=7&trace=console`);
  await waitFor(() => events(run, 'message', { name: 'TransitionDone', target: 'ScreenStart' }).length > 0,
    'the start screen', 40000);
  await click(run, 'btnStart', () => events(run, 'spawn', { object: 'ScreenCategory' }).length > 0, 'the board');
  await run.page.waitForTimeout(4000);
}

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
  const sum = /^What is ([a-z]+) plus ([a-z]+)\?$/;
  await waitFor(() => sum.test(lastText(run, 'Instruction') || ''), 'the gate\'s question');
  const words = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine'];
  const [, one, other] = lastText(run, 'Instruction').match(sum);
  const answer = String(words.indexOf(one) + words.indexOf(other));
  const numbers = events(run, 'text', { object: 'Number' }).slice(-4).map((e) => e.text);
  const choice = numbers.indexOf(answer);
  assert.ok(choice >= 0, `no choice shows ${answer} (${numbers})`);
  await click(run, `Choice${choice}`, () => events(run, 'spawn', { object: 'GrownUpsCorner' }).length > 0, 'the corner');
  await run.page.waitForTimeout(1000);
}

async function closeCorner(run) {
  await click(run, 'btn_CloseCorner', () => events(run, 'destroy', { object: 'GrownUpsCorner' }).length > 0, 'the corner closed');
  await click(run, 'btn_Close', () => events(run, 'destroy', { object: 'SettingsOverlay' }).length > 0, 'the overlay closed');
  await run.page.waitForTimeout(1000);
}

// "Add a deck from a file" with `file` given to the browser's picker.
async function addFromFile(run, file) {
  const chooser = run.page.waitForEvent('filechooser', { timeout: 15000 });
  const button = await pointOf(run, 'btn_AddFromFile');
  await run.page.mouse.click(button.x, button.y);
  await (await chooser).setFiles(file);
}

const deckFile = (run, deck) => run.page.evaluate((p) => {
  try { return JSON.parse(FS.readFile(p, { encoding: 'utf8' })); } catch { return null; }
}, `/data/decks/${deck}/deck.json`);

function firstCard(deck) {
  let entries = null;
  (function walk(o) {
    if (entries || !o || typeof o !== 'object') return;
    if (o.type === 'scr_level') entries = o.entries || [];
    Object.values(o).forEach(walk);
  })(deck);
  return entries?.[0];
}

async function shot(run, name) {
  const file = path.join(outDir, `${name}.png`);
  await run.page.screenshot({ path: file });
  if (docsDir) fs.copyFileSync(file, path.join(docsDir, `${name}.png`));
}

try {
  // The desktop's pack into one browser, and shared from there.
  const first = await openPage();
  await openGame(first);
  await openCorner(first);
  await shot(first, 'corner-add-from-file');
  await addFromFile(first, desktopPack);
  await waitFor(() => events(first, 'text', { object: 'Label', text: 'Our Family' }).length > 0, 'the desktop\'s deck in the list');
  assert.equal(firstCard(await deckFile(first, 'family'))?.cardName, 'Rex');
  await click(first, 'btn_Open1', () => lastText(first, 'Title') === 'Our Family', 'the deck\'s cards');
  await shot(first, 'corner-share');
  const download = first.page.waitForEvent('download', { timeout: 15000 });
  await click(first, 'btn_Share', () => true, 'Share');
  const shared = path.join(work, 'shared', (await download).suggestedFilename());
  await (await download).saveAs(shared);
  assert.equal(path.basename(shared), 'family.zip');

  // A file that is no pack: refused in words, nothing added.
  const photo = path.resolve('assets/cards/animals/dog.png');
  await click(first, 'btn_Back', () => lastText(first, 'Title') === 'Your decks', 'the decks');
  await addFromFile(first, photo);
  await waitFor(() => (lastText(first, 'Problem') || '').startsWith('The file was not added: '), 'the refusal');
  assert.deepEqual(await first.page.evaluate(() => FS.readdir('/data/decks').filter((n) => !n.startsWith('.'))), ['family']);
  await first.context.close();

  // The shared pack in a fresh context: on the board, speaking its recorded question.
  const second = await openPage();
  await openGame(second);
  await openCorner(second);
  await addFromFile(second, shared);
  await waitFor(() => events(second, 'text', { object: 'Label', text: 'Our Family' }).length > 0, 'the shared deck in the list');
  const card = firstCard(await deckFile(second, 'family'));
  const question = path.basename(card.questions[0].voice, '.ogg');
  await closeCorner(second);
  for (let turn = 0; turn < 10 && !(await second.page.evaluate(() => Module.objectPoint('family'))); ++turn) {
    await click(second, 'buttonNext', () => true, 'the board\'s next page');
    await second.page.waitForTimeout(800);
  }
  await click(second, 'family', () => events(second, 'text', { object: 'textObject' }).length > 0, 'the shared deck picked');
  await waitFor(() => events(second, 'play', { object: 'CardHandler', clip: question }).length > 0,
    'the recorded question played', 20000);
  await second.context.close();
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
    await current.page.screenshot({ path: path.join(outDir, 'share-deck-failure.png') }).catch(() => {});
  }
} finally {
  await browser.close();
  await site.stop();
  fs.rmSync(work, { recursive: true, force: true });
}

if (failures.length) {
  console.error(`web share deck FAILED:\n  ${failures.join('\n  ')}`);
  process.exit(1);
}
console.log(`web share deck passed (screenshots in ${outDir})`);
