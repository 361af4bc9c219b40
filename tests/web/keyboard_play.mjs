// The web build played without pointing, in headless Chromium: Tab to the start
// button and Enter; then by a gamepad the page emulates through the Gamepad API
// (left stick up, d-pad, A, B) the letters deck on the board, its first card, B home; then the
// colours deck the same way by keyboard (Tab, arrows, Enter, Escape). Each presses the
// card until its clip has played twice on one player. Checks the game's trace
// (?trace=console): the focus moves, the presses land on what was focused, and no
// console or page error appears.
//   node tests/web/keyboard_play.mjs SITE_DIR OUT_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, startSite, waitFor } from './web_page.mjs';

const [siteDir = 'build/web', outDir = 'build/web-test'] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });

const site = await startSite(siteDir);
const browser = await launchBrowser();
const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
// A standard-mapping gamepad the test holds the buttons of; Chromium has none.
await context.addInitScript(() => {
  const pad = {
    id: 'kidcards test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  window.kcTestPad = pad;
  navigator.getGamepads = () => [pad, null, null, null];
  window.kcTestPadConnect = () => {
    const event = new Event('gamepadconnected');
    Object.defineProperty(event, 'gamepad', { value: pad });
    window.dispatchEvent(event);
  };
  window.kcTestPadSet = (button, down) => {
    pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
    pad.timestamp += 1;
  };
  window.kcTestPadStick = (x, y) => {
    pad.axes[0] = x;
    pad.axes[1] = y;
    pad.timestamp += 1;
  };
});

const failures = [];
const trace = [];
const page = await context.newPage();
page.on('console', (message) => {
  const text = message.text();
  if (message.type() === 'error') failures.push(`console error: ${text}`);
  if (text.startsWith('{')) {
    try {
      trace.push(JSON.parse(text));
    } catch {
      failures.push(`a trace line is not JSON: ${text}`);
    }
  }
});
page.on('pageerror', (error) => failures.push(`page error: ${error.stack || error}`));

const events = (ev, fields = {}) =>
  trace.filter((e) => e.ev === ev && Object.entries(fields).every(([k, v]) => e[k] === v));
const lastFocus = () => events('focus').at(-1)?.object;
const pressed = (object) => events('button', { object, event: 'pressed' }).length;

// The standard mapping's buttons: A 0, B 1, d-pad up 12, down 13, left 14, right 15.
const pad = { a: 0, b: 1, up: 12, down: 13, left: 14, right: 15 };
const ways = {
  keyboard: { move: (dir) => page.keyboard.press(dir === 'next' ? 'Tab' : `Arrow${dir}`),
    press: () => page.keyboard.press('Enter'), back: () => page.keyboard.press('Escape') },
  gamepad: {
    hold: async (button) => {
      await page.evaluate((b) => window.kcTestPadSet(b, true), button);
      await page.waitForTimeout(150);
      await page.evaluate((b) => window.kcTestPadSet(b, false), button);
      await page.waitForTimeout(150);
    },
  },
};
// Up is the left stick pushed up (the Gamepad API's y runs down) and let go.
ways.gamepad.push = async (x, y) => {
  await page.evaluate(([sx, sy]) => window.kcTestPadStick(sx, sy), [x, y]);
  await page.waitForTimeout(150);
  await page.evaluate(() => window.kcTestPadStick(0, 0));
  await page.waitForTimeout(150);
};
ways.gamepad.move = (dir) =>
  dir === 'Up' ? ways.gamepad.push(0.1, -0.9) : ways.gamepad.hold(pad[dir === 'next' ? 'down' : dir.toLowerCase()]);
ways.gamepad.press = () => ways.gamepad.hold(pad.a);
ways.gamepad.back = () => ways.gamepad.hold(pad.b);

// Moves the focus until `wanted` (a name or a test of one) has it, by the
// directions `dirs` (one, or a list taken in turn); only a focus move made since
// this call counts, the last screen's focus being gone.
async function focusOn(way, wanted, dirs, what) {
  const matches = typeof wanted === 'function' ? wanted : (name) => name === wanted;
  const since = events('focus').length;
  const moved = () => events('focus').length > since && matches(lastFocus());
  const turns = [dirs].flat();
  let turn = 0;
  await waitFor(async () => {
    if (moved()) return true;
    await way.move(turns[turn++ % turns.length]);
    await page.waitForTimeout(200);
    return moved();
  }, what, 20000);
  return lastFocus();
}

// `deck` on the board, reached by moving the focus by `dirs`.
async function playADeck(name, way, deck, dirs) {
  const boards = events('enter', { screen: 'ScreenCategory' }).length;
  const games = events('message', { name: 'TransitionOnDone', target: 'ScreenGame' }).length;
  // The board takes presses once its tiles have dropped in.
  await page.waitForTimeout(4500);
  const tile = await focusOn(way, deck, dirs, `${name}: the focus on the ${deck} deck`);
  await way.press();
  await waitFor(() => pressed(tile) > 0, `${name}: ${tile} pressed`, 5000);
  await waitFor(() => events('message', { name: 'TransitionOnDone', target: 'ScreenGame' }).length > games,
    `${name}: the game`, 15000);
  await page.waitForTimeout(2500);  // the first card slides in
  await focusOn(way, 'emptyCard', 'Up', `${name}: the focus on the card`);
  const plays = events('play').length;
  const cardTaps = pressed('emptyCard');
  await way.press();
  await waitFor(() => pressed('emptyCard') > cardTaps, `${name}: the card pressed`, 5000);
  await page.screenshot({ path: path.join(outDir, `${name}_card.png`) });
  // Pressed again (the card, or the question label that has the focus while the
  // card speaks), the card's voice plays its clip again on the player that has just
  // played it.
  const replayed = () => {
    const clips = events('play').slice(plays).map((e) => `${e.object} ${e.clip}`);
    return clips.some((clip, i) => clips.indexOf(clip) < i);
  };
  await waitFor(async () => {
    await way.press();
    await page.waitForTimeout(300);
    return replayed();
  }, `${name}: a clip played again on its player`, 15000);
  const homes = pressed('buttonHome');
  await way.back();
  await waitFor(() => pressed('buttonHome') > homes, `${name}: home by going back`, 5000);
  await waitFor(() => events('enter', { screen: 'ScreenCategory' }).length > boards, `${name}: the board again`, 15000);
}

try {
  await page.goto(`${site.url}?seed=7&trace=console`);
  await waitFor(() => page.evaluate(() => performance.getEntriesByName('kidcards-first-frame').length > 0),
    'the first frame', 30000);
  await waitFor(() => events('message', { name: 'TransitionDone', target: 'ScreenStart' }).length > 0,
    'the start screen', 20000);
  await focusOn(ways.keyboard, 'btnStart', 'next', 'the focus on the start button');
  await ways.keyboard.press();
  await waitFor(() => pressed('btnStart') > 0, 'the start button pressed by Enter', 5000);
  await waitFor(() => events('enter', { screen: 'ScreenCategory' }).length > 0, 'the board', 10000);

  // The board's first focus lands on colours, and letters is up from there;
  // coming back from a deck, Tab goes through the page to colours.
  await page.evaluate(() => window.kcTestPadConnect());
  await playADeck('gamepad', ways.gamepad, 'letters', 'Up');
  await playADeck('keyboard', ways.keyboard, 'colours', 'next');

  assert.equal(events('script-miss').length, 0);
  assert.deepEqual(failures, []);
  console.log('keyboard and gamepad play: ok');
} catch (error) {
  fs.writeFileSync(path.join(outDir, 'keyboard_play_trace.jsonl'), trace.map((e) => JSON.stringify(e)).join('\n'));
  console.error(error);
  for (const failure of failures) console.error(failure);
  process.exitCode = 1;
} finally {
  await browser.close();
  await site.stop();
}
