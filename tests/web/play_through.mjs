// The web build end to end in one browser engine (tests/web/engines.mjs; Chromium
// unless named), by touch on a phone-sized page:
// splash, start, the animals deck, next, a card tap, settings, voice off, close;
// the page hidden (the switches are saved), a reload that finds voice still off,
// then the server stopped and a reload that plays from the offline copy. Checks
// the game's trace lines (printed to the console with ?trace=console), that no
// console error appears, and that the screenshots show the screens they should.
// Where the engine cannot touch the page is clicked; Chromium alone can be given a
// phone's sound rule, so only there is the silent splash checked.
//   node tests/web/play_through.mjs SITE_DIR OUT_DIR [chromium|webkit|firefox]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { consoleKeeper, openPage } from './engines.mjs';
import { phone, screenStats, startSite, tapObject, waitFor } from './web_page.mjs';

const [siteDir = 'build/web', outDir = 'build/web-test', engine = 'chromium'] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });

const site = await startSite(siteDir, { headScript: engine === 'webkit' ? consoleKeeper : null });
const page = await openPage(engine, phone, { phoneSound: true });
const failures = [];
let trace = [];
const skip = (step, why) => console.log(`  ${engine}: skipped ${step}: ${why}`);
if (!page.can.touch) skip('touch', 'the engine\'s driver makes mouse events of touch actions; taps are clicks');

function watch(page) {
  page.onConsole((message) => {
    const text = message.text;
    if (message.type === 'pageerror') failures.push(`page error: ${text}`);
    if (message.type === 'error') failures.push(`console error: ${text}`);
    if (text.startsWith('{')) {
      try {
        const event = JSON.parse(text);
        trace.push(event);
        // As in the native play-through, the shipped game logs no problem at all.
        if (event.ev === 'log' && (event.level === 'error' || event.level === 'warning')) {
          failures.push(`game ${event.level}: ${event.text}`);
        }
      } catch {
        failures.push(`a trace line is not JSON: ${text}`);
      }
    }
  });
}

const events = (ev, fields = {}) =>
  trace.filter((e) => e.ev === ev && Object.entries(fields).every(([k, v]) => e[k] === v));

const tap = tapObject;

async function shot(page, name, expectation) {
  const file = path.join(outDir, `${name}.png`);
  await page.screenshot(file);
  const stats = screenStats(fs.readFileSync(file));
  // Not blank: no colour covers nearly all of it, and there is detail.
  assert.ok(stats.largestShare < 0.97, `${name}: one colour covers ${Math.round(100 * stats.largestShare)} %`);
  assert.ok(stats.colours > 50, `${name}: only ${stats.colours} colours`);
  if (expectation) expectation(stats, name);
  return stats;
}

async function openGame(page) {
  trace = [];
  await page.goto(`${site.url}?seed=7&trace=console`);
  await waitFor(() => page.evaluate(() => performance.getEntriesByName('kidcards-first-frame').length > 0),
    'the first frame', 30000);
}

try {
  watch(page);
  await openGame(page);
  await waitFor(() => events('scene', { name: 'splash' }).length > 0, 'the splash scene');
  // No gesture yet: the page's sound waits, and the splash plays silently.
  if (engine === 'chromium') assert.equal(await page.evaluate(() => AL.currentCtx.audioCtx.state), 'suspended');
  else skip('the silent splash', 'only Chromium is given a phone\'s sound rule by the test');
  await waitFor(() => events('play', { clip: 'splash' }).length > 0, 'the splash\'s sound, silent');
  await page.sleep(1000);  // the logo grows in
  await shot(page, 'splash');

  await waitFor(() => events('message', { name: 'TransitionDone', target: 'ScreenStart' }).length > 0,
    'the start screen', 20000);
  const startShot = await shot(page, 'start');

  // The first tap unlocks sound and still starts the game, with its click.
  await tap(page, 'btnStart', () => events('sound', { clip: 'click' }).length > 0, 'the start button\'s click');
  if (page.can.sound) {
    await waitFor(() => page.evaluate(() => AL.currentCtx.audioCtx.state === 'running'), 'sound after the first tap');
    // ...which reaches the page's audio: a source is playing.
    await waitFor(() => page.evaluate(() => Object.values(AL.currentCtx.sources).some((s) => s.state === 0x1012)),
      'a playing OpenAL source');
  } else {
    skip('sound starting on the first tap', 'the engine finds no sound device under Xvfb');
  }

  await tap(page, 'animals', () => events('store', { key: 'kvPlayDeck-SelectedLevel', value: 'animals' }).length > 0,
    'the animals deck chosen');
  const boardShot = await shot(page, 'category', (stats, name) => {
    assert.ok(stats.difference(startShot) > 0.2, `${name}: looks like the start screen`);
  });
  await waitFor(() => events('text', { object: 'textObject', text: 'Who says meow?' }).length > 0, 'the first card', 20000);
  await waitFor(() => events('play', { object: 'CardHandler', clip: 'cat_question' }).length > 0, 'the cat\'s question');
  const cardShot = await shot(page, 'card', (stats, name) => {
    assert.ok(stats.difference(boardShot) > 0.2, `${name}: looks like the board`);
  });

  // Turned to landscape and back: the canvas follows at the device's pixel ratio
  // (the game's layout follows the engine's screen on its own).
  // The page's own size is asked: WebDriver sizes the window around it.
  for (const viewport of [{ width: 844, height: 390 }, phone.viewport]) {
    await page.setViewport(viewport.width, viewport.height);
    await waitFor(() => page.evaluate(({ width, height }) => {
      const canvas = Module.canvas;
      // To a pixel: WebKit rounds the canvas's CSS size down.
      const near = (a, b) => Math.abs(a - b) <= devicePixelRatio;
      return (width > height) === (innerWidth > innerHeight) &&
        near(canvas.width, innerWidth * devicePixelRatio) && near(canvas.height, innerHeight * devicePixelRatio);
    }, viewport), `the canvas at ${viewport.width}x${viewport.height}`);
  }

  await tap(page, 'buttonNext', () => events('text', { object: 'textObject', text: 'Who says woof?' }).length > 0,
    'the next card');
  await waitFor(() => events('play', { object: 'CardHandler', clip: 'dog_question' }).length > 0, 'the dog\'s question');
  await tap(page, 'emptyCard', () => events('play', { object: 'CardHandler', clip: 'dog_answer' }).length > 0,
    'the dog\'s answer');
  await waitFor(() => events('text', { object: 'CardName', text: 'Dog' }).length > 0, 'the dog\'s name');

  await tap(page, 'settingsButton', () => events('spawn', { object: 'SettingsOverlay' }).length > 0, 'the overlay');
  await page.sleep(1200);  // the overlay drops in
  await shot(page, 'settings', (stats, name) => {
    assert.ok(stats.difference(cardShot) > 0.05, `${name}: the overlay is not on the screen`);
  });
  await tap(page, 'btn_Voice', () => events('sound', { clip: 'voice_off' }).length > 0, 'voice switched off');
  await tap(page, 'btn_Close', () => events('destroy', { object: 'SettingsOverlay' }).length > 0, 'the overlay closed');
  assert.deepEqual(events('spawn').map((e) => e.object).filter((name) => name.startsWith('Screen')),
    ['ScreenStart', 'ScreenCategory', 'ScreenGame'], 'the screens, in order');

  // Going to the background saves the switches, into the browser's storage.
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitFor(() => events('save').length > 0, 'a save on going to the background');
  assert.equal(events('store', { key: 'qz4_voice-swe' }).at(-1)?.value, 0, 'voice is stored as off');
  await page.sleep(500);  // the database write completes

  // A reload finds voice still off: the first card's question is not spoken.
  await openGame(page);
  await waitFor(() => events('scene', { name: 'main' }).length > 0, 'the main scene after a reload', 20000);
  await waitFor(() => events('message', { name: 'TransitionDone', target: 'ScreenStart' }).length > 0,
    'the start screen after the reload', 20000);
  await tap(page, 'btnStart', () => events('button', { object: 'btnStart', event: 'pressed' }).length > 0 &&
    events('spawn', { object: 'ScreenCategory' }).length > 0, 'the board after the reload');
  await tap(page, 'settingsButton', () => events('spawn', { object: 'SettingsOverlay' }).length > 0, 'the overlay');
  await tap(page, 'btn_Voice', () => events('sound', { clip: 'voice_on' }).length > 0,
    'voice switching back on (it was off)');
  assert.equal(events('sound', { clip: 'voice_off' }).length, 0, 'voice was on after the reload');
  await tap(page, 'btn_Close', () => events('destroy', { object: 'SettingsOverlay' }).length > 0, 'the overlay closed');

  // Offline: with the server stopped, a reload still plays.
  await waitFor(() => page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration())?.active),
    'the service worker');
  await site.stop();
  await openGame(page);
  await waitFor(() => events('scene', { name: 'main' }).length > 0, 'the main scene offline', 20000);
  await waitFor(() => events('message', { name: 'TransitionDone', target: 'ScreenStart' }).length > 0,
    'the start screen offline', 20000);
  await tap(page, 'btnStart', () => events('spawn', { object: 'ScreenCategory' }).length > 0, 'the board offline');
  await page.sleep(2000);  // the board's buttons drop in
  await shot(page, 'offline-category');
} catch (error) {
  failures.push(error.stack || String(error));
  fs.writeFileSync(path.join(outDir, 'failure-trace.jsonl'), trace.map((e) => JSON.stringify(e)).join('\n') + '\n');
  await page.screenshot(path.join(outDir, 'failure.png')).catch(() => {});
} finally {
  await page.close();
  await site.stop();
}

if (failures.length) {
  console.error(`web play-through in ${engine} FAILED:\n  ${failures.join('\n  ')}`);
  process.exit(1);
}
console.log(`web play-through in ${engine} passed (screenshots in ${outDir})`);
