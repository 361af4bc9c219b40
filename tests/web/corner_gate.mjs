// Into the grown-ups' corner and out again by mouse, as the gate's three-second hold
// is a press: the settings overlay, the gate and its sum in words; and what the
// corner's tests do there. `run` is web_page.mjs's ({ page, trace }); its page is
// one of engines.mjs's, or Playwright's own.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { clickObject, events, lastText, pointOf, waitFor } from './web_page.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The gate's pad held for three seconds of the game's own time, which falls behind
// the wall clock on a busy machine: released once the trace has gone past them.
async function holdThePad(run) {
  const page = run.page;
  const point = await pointOf(run, 'btn_Hold');
  const downs = events(run, 'button', { object: 'btn_Hold', event: 'down' }).length;
  await (page.can ? page.down(point.x, point.y) : (async () => {
    await page.mouse.move(point.x, point.y);
    await page.mouse.down();
  })());
  const started = Date.now();
  await sleep(3000);
  await waitFor(() => {
    const down = events(run, 'button', { object: 'btn_Hold', event: 'down' })[downs];
    return Date.now() - started > 10000 || (down && run.trace.at(-1).t > down.t + 3.3);
  }, 'the pad held for three seconds of the game\'s time', 15000);
  await (page.can ? page.up() : page.mouse.up());
}

// The settings overlay from the board (or a deck), once it has dropped in.
export async function openSettings(run) {
  const moved = events(run, 'message', { name: 'MovedInPrompt', target: 'SettingsOverlay' }).length;
  await clickObject(run, 'settingsButton', () => events(run, 'spawn', { object: 'SettingsOverlay' }).length > 0, 'the overlay');
  await waitFor(() => events(run, 'message', { name: 'MovedInPrompt', target: 'SettingsOverlay' }).length > moved,
    'the overlay dropped in');
}

// From the board: the overlay, the gate's press and its sum, the corner.
export async function openCorner(run) {
  await openSettings(run);
  const gates = events(run, 'spawn', { object: 'GrownUpGate' }).length;
  await clickObject(run, 'btn_GrownUps', () => events(run, 'spawn', { object: 'GrownUpGate' }).length > gates, 'the gate');
  const sum = /^What is ([a-z]+) plus ([a-z]+)\?$/;
  const asked = events(run, 'text', { object: 'Instruction' }).length;
  const question = () => events(run, 'text', { object: 'Instruction' }).length > asked && sum.test(lastText(run, 'Instruction'));
  // A press the pad took before it was ready is pressed again.
  for (let attempt = 0; !question() && attempt < 3; ++attempt) {
    await holdThePad(run);
    await waitFor(question, 'the gate\'s question', 3000).catch(() => {});
  }
  await waitFor(question, 'the gate\'s question');
  const words = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine'];
  const [, one, other] = lastText(run, 'Instruction').match(sum);
  const answer = String(words.indexOf(one) + words.indexOf(other));
  // The four choices' numbers were set in order, Choice0 to Choice3.
  const numbers = events(run, 'text', { object: 'Number' }).slice(-4).map((e) => e.text);
  const choice = numbers.indexOf(answer);
  assert.ok(choice >= 0, `no choice shows ${answer} (${numbers})`);
  const corners = events(run, 'spawn', { object: 'GrownUpsCorner' }).length;
  await clickObject(run, `Choice${choice}`, () => events(run, 'spawn', { object: 'GrownUpsCorner' }).length > corners, 'the corner');
}

// The corner, then the settings overlay it was opened from.
export async function closeCorner(run) {
  const corners = events(run, 'destroy', { object: 'GrownUpsCorner' }).length;
  await clickObject(run, 'btn_CloseCorner', () => events(run, 'destroy', { object: 'GrownUpsCorner' }).length > corners, 'the corner closed');
  const overlays = events(run, 'destroy', { object: 'SettingsOverlay' }).length;
  await clickObject(run, 'btn_Close', () => events(run, 'destroy', { object: 'SettingsOverlay' }).length > overlays, 'the overlay closed');
}

// The field that takes typing gives the focus to the page's hidden text input.
export const inputFocused = (run) => run.page.evaluate(() => document.activeElement?.id === 'kc-text-input');

// Typed into the focused field key by key, then Enter; the input lets go.
export async function typeText(run, text) {
  await waitFor(() => inputFocused(run), 'the page\'s text input focused');
  await run.page.type(text);
  await run.page.key('Enter');
  await waitFor(async () => !(await inputFocused(run)), 'the text input let go');
}

// Clicks "New deck" and names it; `name(run)` types the name and ends the field.
export async function newDeck(run, title, name = (r) => typeText(r, title)) {
  const asked = events(run, 'text', { object: 'Prompt' }).length;
  await clickObject(run, 'btn_Add', () => events(run, 'text', { object: 'Prompt' }).length > asked, 'the new deck\'s name field');
  await name(run);
  await waitFor(() => events(run, 'text', { text: title }).length > 0, `${title} in the list`);
}

// `file` given to the page's file picker `inputId` once `object` is clicked: through
// the engine's own chooser where the test can answer it, else handed to the input
// as a chooser would (`skip(step, why)` says so). Clicked until the picker opens.
export async function pickFile(run, object, inputId, file, type, skip) {
  const page = run.page;
  const opened = () => page.evaluate((id) => {
    if (window.kcPickersOpened === undefined) {
      window.kcPickersOpened = {};
      document.addEventListener('click', (e) => {
        if (e.target.id) window.kcPickersOpened[e.target.id] = (window.kcPickersOpened[e.target.id] || 0) + 1;
      }, true);
    }
    return window.kcPickersOpened[id] || 0;
  }, inputId);
  const before = await opened();
  const chooser = page.can.fileChooser && page.raw.waitForEvent('filechooser', { timeout: 40000 });
  await clickObject(run, object, async () => (await opened()) > before, `the picker ${inputId} opened`);
  if (chooser) {
    await (await chooser).setFiles(file);
    return;
  }
  skip('the file chooser', 'its driver cannot answer it; the file is given to the picker input');
  await page.evaluate(({ id, bytes, name, type }) => {
    const input = document.getElementById(id);
    const data = Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0));
    const files = new DataTransfer();
    files.items.add(new File([data], name, { type }));
    input.files = files.files;
    input.dispatchEvent(new Event('change'));
  }, { id: inputId, bytes: fs.readFileSync(file).toString('base64'), name: path.basename(file), type });
}

// The card editor's photo field tapped and `photo` picked; the editor copies it into
// the file system and says nothing against it.
export async function choosePhoto(run, photo, skip) {
  const picked = () => run.page.evaluate(() => { try { return FS.readdir('/tmp/picked').length - 2; } catch { return 0; } });
  const before = await picked();
  const said = events(run, 'text', { object: 'Message' }).length;
  await pickFile(run, 'PathField', 'photo-picker', photo, 'image/png', skip);
  await waitFor(async () => (await picked()) > before, 'the picked photo in the file system');
  await sleep(500);
  const problems = events(run, 'text', { object: 'Message' }).slice(said).filter((e) => e.text !== '');
  assert.deepEqual(problems, [], 'the editor took the photo');
}
