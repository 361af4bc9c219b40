// The grown-ups' corner in the browser, in one engine (tests/web/engines.mjs;
// Chromium unless named), on a phone-sized page with a mouse (the gate's hold is a
// press of three seconds):
//  - with a microphone (Chromium's fake device playing a steady tone, the
//    permission given when asked): through the gate, a new deck, a card whose photo
//    comes from the page's file picker, its question and answer recorded; the
//    microphone let go after a while, and the question recorded again without
//    asking; the page reloaded, the deck on the board, and its card plays the
//    recording;
//  - with the microphone refused: the recorder says so, and a card saved without
//    recordings is spoken by the built-in voice instead;
//  - the deck deleted in the corner is gone after a reload as well.
// The names are typed through the page's text input: key by key with backspaces,
// put in past the field's limit, composed by an IME, pasted, and the keyboard
// closed before Save. Only Chromium has a fake microphone, a file chooser the test
// can answer and an IME to drive: elsewhere the first part (recordings) is skipped,
// the photo is handed to the page's picker input, and the name is typed instead of
// composed. Fails on any console error or game error or warning.
//   node tests/web/corner.mjs SITE_DIR OUT_DIR [chromium|webkit|firefox]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { choosePhoto as choosePhotoFile, newDeck as newDeckNamed, openCorner } from './corner_gate.mjs';
import { consoleKeeper, openPage } from './engines.mjs';
import {
  cardsOf, clickObject as click, events, lastText, objectOnPage, openGame as openGameAt, phone, pointOf, startSite, waitFor,
  watch,
} from './web_page.mjs';

const [siteDir = 'build/web', outDir = 'build/web-test', engine = 'chromium'] = process.argv.slice(2);
const skip = (step, why) => console.log(`  ${engine}: skipped ${step}: ${why}`);
fs.mkdirSync(outDir, { recursive: true });

// What the fake microphone hears, over and over: a steady tone (mono 16-bit WAV at
// 48 kHz), so a recording keeps all it heard, and its clip is as long as it was
// recorded for at the rate the browser captured at.
function writeVoice(file) {
  const rate = 48000;
  const samples = 3 * rate;
  const data = Buffer.alloc(samples * 2);
  for (let i = 0; i < samples; ++i) data.writeInt16LE(Math.round(0.5 * Math.sin(2 * Math.PI * 330 * i / rate) * 32767), i * 2);
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVEfmt ', 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(data.length, 40);
  fs.writeFileSync(file, Buffer.concat([header, data]));
}

// The length in seconds of an Ogg Vorbis file: its last page's granule position
// over the rate in its identification header.
function oggSeconds(bytes) {
  const rate = bytes.readUInt32LE(bytes.indexOf('vorbis', 0, 'latin1') + 11);
  const last = bytes.lastIndexOf('OggS', bytes.length, 'latin1');
  return Number(bytes.readBigUInt64LE(last + 6)) / rate;
}

const voice = path.resolve(outDir, 'corner-voice.wav');
writeVoice(voice);
const photo = path.resolve('assets/cards/animals/dog.png');

const site = await startSite(siteDir, { headScript: engine === 'webkit' ? consoleKeeper : null });
const failures = [];

// One browser, one page, its trace and failures.
async function openBrowser(microphone) {
  // Without the fake permission prompt, headless Chromium turns the request down.
  const fakeDevice = ['--use-fake-device-for-media-stream', `--use-file-for-fake-audio-capture=${voice}`];
  const page = await openPage(engine, { viewport: phone.viewport, deviceScaleFactor: 2 }, {
    chromiumArgs: microphone === 'allowed' ? ['--use-fake-ui-for-media-stream', ...fakeDevice] : fakeDevice,
  });
  return watch(page, failures);
}

const openGame = (run) => openGameAt(run, `${site.url}?seed=7&trace=console`);

// The field that takes typing gives the focus to the page's hidden text input (the
// frame after), with what a phone's keyboard needs to know; the input lets the
// focus go once the field is done.
const inputFocused = (run) => run.page.evaluate(() => document.activeElement?.id === 'kc-text-input');
async function waitForInput(run) {
  await waitFor(() => inputFocused(run), 'the page\'s text input focused');
  const input = await run.page.evaluate(() => {
    const e = document.activeElement;
    return ['inputmode', 'enterkeyhint', 'autocapitalize', 'autocorrect'].map((a) => e.getAttribute(a))
      .concat([e.spellcheck, e.type]);
  });
  assert.deepEqual(input, ['text', 'done', 'words', 'off', false, 'text'], 'the text input\'s keyboard hints');
}

// Typing into the input key by key (`fill` puts in the whole text at once, as a
// paste or a phone's suggestion does); Enter or the keyboard's Done ends the field.
async function type(run, text, { how = 'keys', end = 'Enter' } = {}) {
  await waitForInput(run);
  if (how === 'fill') await run.page.fill('#kc-text-input', text);
  else await run.page.type(text);
  if (end === 'Enter') await run.page.key('Enter');
  await waitFor(async () => !(await inputFocused(run)), 'the text input let go');
}

// An IME's composition, through Chromium's own input domain: the text composed in
// steps reaches the field only when it is committed.
async function compose(run, steps, committed) {
  await waitForInput(run);
  const cdp = await run.page.raw.context().newCDPSession(run.page.raw);
  for (const text of steps) {
    await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
    await run.page.sleep(150);
  }
  const during = lastText(run, 'NameField');
  await cdp.send('Input.insertText', { text: committed });
  await cdp.detach();
  return during;
}

const choosePhoto = (run) => choosePhotoFile(run, photo, skip);

// Clicks "New deck" and names it, typed into the input unless `name(run)` says how.
const newDeck = (run, title, name = (r) => type(r, title)) => newDeckNamed(run, title, name);

// The deck's title on its cover, and its cards' names, as saved.
function namesIn(deck) {
  let title = null;
  (function walk(o) {
    if (title !== null || !o || typeof o !== 'object') return;
    if (o.type === 'scr_DeckCover') title = o.title;
    Object.values(o).forEach(walk);
  })(deck);
  return { title, cards: (cardsOf(deck) || []).map((card) => card.cardName) };
}

function readData(run, file) {
  return run.page.evaluate((p) => Array.from(FS.readFile(p)), file).then((bytes) => Buffer.from(bytes));
}

async function shot(run, name) {
  await run.page.screenshot(path.join(outDir, `${name}.png`));
}

let current = null;
try {
  // With a microphone.
  let run = null;
  if (engine === 'chromium') {
    current = await openBrowser('allowed');
    run = current;
    await openGame(run);
    await openCorner(run);
    // Key by key, a slip mended with backspace: each letter once (SDL's own key
    // handling on the window types none of them again).
    await newDeck(run, 'Our Dog', async (r) => {
      await waitForInput(r);
      // A phone's keyboard over the lower 60 % of the page, as the visual viewport
      // tells it: the field goes up into the part left, and back when it goes.
      const field = await pointOf(r, 'Field');
      const coverTo = await r.page.evaluate(() => innerHeight * 0.4);
      assert.ok(field.y > coverTo, 'the field sits where the keyboard covers it');
      await r.page.evaluate((height) => {
        Object.defineProperty(window, 'visualViewport', { configurable: true, value: { offsetTop: 0, height, scale: 1 } });
      }, coverTo);
      await waitFor(async () => (await pointOf(r, 'Field')).y < coverTo, 'the field above the keyboard');
      await shot(r, 'corner-name-over-keyboard');
      await r.page.evaluate(() => delete window.visualViewport);
      await waitFor(async () => Math.abs((await pointOf(r, 'Field')).y - field.y) < 2, 'the field back in its place');
      await r.page.evaluate(() => {
        window.kcInputTypes = [];
        document.activeElement.addEventListener('input', (e) => window.kcInputTypes.push(e.inputType));
      });
      await r.page.type('Our Dgo');
      await r.page.key('Backspace');
      await r.page.key('Backspace');
      // The keys reached the input itself (not only SDL's window listeners).
      assert.deepEqual(await r.page.evaluate(() => window.kcInputTypes),
        [...Array(7).fill('insertText'), 'deleteContentBackward', 'deleteContentBackward'], 'the input\'s own editing');
      await type(r, 'og');
    });
    const deckJson = () => run.page.evaluate(() => {
      try { return JSON.parse(FS.readFile('/data/decks/our-dog/deck.json', { encoding: 'utf8' })); } catch { return null; }
    });
    assert.ok(await deckJson(), 'the deck is saved in the data folder');
    await click(run, 'btn_Open1', () => lastText(run, 'Title') !== 'Your decks' &&
      events(run, 'text', { object: 'Label', text: 'Add card' }).length > 0, 'the deck\'s cards');
    await click(run, 'btn_Add', () => events(run, 'spawn', { object: 'CardEditor' }).length > 0,
      'the card editor');
    await run.page.sleep(800);
    await choosePhoto(run);
    await click(run, 'NameField', () => lastText(run, 'NameField')?.endsWith('|'), 'the name field');
    // Pasted past the field's limit of 40: the input is cut back to what the field
    // took, so what is put in after it lands as meant.
    await waitForInput(run);
    await run.page.fill('#kc-text-input', 'Rex' + 'x'.repeat(50));
    await waitFor(() => run.page.evaluate(() => document.activeElement.value === 'Rex' + 'x'.repeat(37)),
      'the input cut back to the field\'s 40 characters');
    await type(run, 'Rex', { how: 'fill' });

    // The first tap on record asks the browser, which says yes; the next records.
    await click(run, 'QuestionRecorder/btn_Record',
      () => events(run, 'text', { object: 'Message', text: 'Allow the microphone when the browser asks, then tap record again.' }).length > 0,
      'the microphone asked for');
    await run.page.sleep(1000);
    const recorded = [];  // seconds between the taps on record and stop, in the game's time
    for (const [recorder, seconds] of [['QuestionRecorder', 1.2], ['AnswerRecorder', 2.4]]) {
      await click(run, `${recorder}/btn_Record`, () => lastText(run, 'Message') === 'Recording...', `${recorder} recording`);
      const began = events(run, 'text', { object: 'Message', text: 'Recording...' }).at(-1).t;
      await run.page.sleep(seconds * 1000);
      await click(run, `${recorder}/btn_Record`, () => lastText(run, 'Message') === '', `${recorder} stopped`);
      recorded.push(events(run, 'text', { object: 'Message', text: '' }).at(-1).t - began);
    }
    await shot(run, 'corner-card-editor');
    await click(run, 'btn_Save', () => events(run, 'text', { text: 'Rex' }).length > 1 &&
      events(run, 'destroy', { object: 'CardEditor' }).length > 0, 'the card saved');
    const saved = await deckJson();
    assert.deepEqual(namesIn(saved), { title: 'Our Dog', cards: ['Rex'] }, 'the typed names in deck.json');
    const question = cardsOf(saved)[0].questions[0];
    [question.voice, question.answer].forEach((clip, i) => assert.ok(clip, `recorded clip ${i} in ${JSON.stringify(question)}`));
    for (const [i, clip] of [question.voice, question.answer].entries()) {
      const seconds = oggSeconds(await readData(run, `/data/decks/our-dog/${clip}`));
      // All of it sound, so nothing is trimmed: as long as the recording, to within a
      // few of the capture's blocks (85 ms each) and frames.
      assert.ok(Math.abs(seconds - recorded[i]) < 0.3, `${clip} lasts ${seconds.toFixed(2)} s, recorded ${recorded[i].toFixed(2)} s`);
    }

    // The microphone is let go a while after recording; the card's question recorded
    // again then needs no asking.
    await waitFor(() => run.page.evaluate(() => kcMicrophone.state === 'released' && kcMicrophone.stream === null),
      'the microphone let go', 20000);
    const editors = events(run, 'spawn', { object: 'CardEditor' }).length;
    await click(run, 'btn_Edit1', () => events(run, 'spawn', { object: 'CardEditor' }).length > editors, 'the card edited');
    await run.page.sleep(800);
    await click(run, 'QuestionRecorder/btn_Record', () => lastText(run, 'Message') === 'Recording...', 'recording again');
    const began = events(run, 'text', { object: 'Message', text: 'Recording...' }).at(-1).t;
    await run.page.sleep(1500);
    await click(run, 'QuestionRecorder/btn_Record', () => lastText(run, 'Message') === '', 'stopped again');
    const again = events(run, 'text', { object: 'Message', text: '' }).at(-1).t - began;
    const closed = events(run, 'destroy', { object: 'CardEditor' }).length;
    await click(run, 'btn_Save', () => events(run, 'destroy', { object: 'CardEditor' }).length > closed, 'the card saved again');
    const edited = cardsOf(await deckJson())[0].questions[0];
    assert.notEqual(edited.voice, question.voice, 'the new recording has a file of its own');
    const againSeconds = oggSeconds(await readData(run, `/data/decks/our-dog/${edited.voice}`));
    // Less the moment the browser takes to give the microphone back.
    assert.ok(againSeconds > again - 0.6 && againSeconds < again + 0.3,
      `the recording again lasts ${againSeconds.toFixed(2)} s, recorded ${again.toFixed(2)} s`);
    question.voice = edited.voice;

    // A reload: the deck is on the board, and its card plays the recordings.
    await openGame(run);
    const deckTile = 'our-dog';
    for (let turn = 0; turn < 10 && !(await run.page.evaluate(objectOnPage, deckTile)); ++turn) {
      await click(run, 'buttonNext', () => true, 'the board\'s next page');
      await run.page.sleep(800);
    }
    await click(run, deckTile, () => events(run, 'text', { object: 'textObject' }).length > 0, 'the own deck picked');
    await waitFor(() => events(run, 'play', { object: 'CardHandler' })
      .some((e) => e.clip === path.basename(question.voice, '.ogg')), 'the recorded question played', 20000);
    await shot(run, 'corner-deck-played');

    // Deleted in the corner, and still gone after a reload.
    await openCorner(run);
    await click(run, 'btn_Delete1', () => lastText(run, 'Question')?.startsWith('Delete'), 'the question before deleting');
    const yes = await pointOf(run, 'btn_Yes');
    await run.page.click(yes.x, yes.y);
    await waitFor(async () => !(await deckJson()), 'the deck gone from the data folder');
    await run.page.sleep(500);  // the database write completes
    await openGame(run);
    assert.equal(await deckJson(), null, 'the deleted deck came back after a reload');
    await run.page.close();
  } else {
    skip('the recordings, the reload that plays them and the deletion', 'its driver has no fake microphone');
  }

  // The microphone refused.
  current = await openBrowser('refused');
  run = current;
  await openGame(run);
  await openCorner(run);
  // Typed and the rest put in whole (a paste, a phone's suggestion), then the
  // keyboard closed: the field keeps the name, the question stays, and Save makes
  // the deck.
  await newDeck(run, 'Cats', async (r) => {
    await waitForInput(r);
    await r.page.type('Ca');
    await r.page.evaluate(() => document.execCommand('insertText', false, 'ts'));
    await waitFor(() => lastText(r, 'Field') === 'Cats|', 'the name in the field');
    const made = () => r.page.evaluate(() => { try { return FS.readdir('/data/decks').includes('cats'); } catch { return false; } });
    if (!r.page.can.blur) {
      skip('the keyboard closed', 'its window never has the focus under Xvfb, so the input hears no blur; Enter ends the field');
      await r.page.key('Enter');
    } else {
      await r.page.evaluate(() => document.activeElement.blur());
      await waitFor(() => lastText(r, 'Field') === 'Cats', 'the field ended, keeping the name');
      assert.equal(await made(), false, 'closing the keyboard made the deck');
      const save = await pointOf(r, 'NameEntry/btn_Save');
      await r.page.click(save.x, save.y);
    }
    await waitFor(made, 'the deck saved');
  });
  await click(run, 'btn_Open1', () => events(run, 'text', { object: 'Label', text: 'Add card' }).length > 0,
    'the deck\'s cards');
  await click(run, 'btn_Add', () => events(run, 'spawn', { object: 'CardEditor' }).length > 0,
    'the card editor');
  await run.page.sleep(800);
  if (run.page.can.fakeMicrophone) {
    const refused = 'The microphone could not be used (was it refused?). Allow it in the browser\'s settings for this page, then tap record again.';
    await click(run, 'QuestionRecorder/btn_Record', () => lastText(run, 'Message') !== undefined, 'the microphone asked for');
    await run.page.sleep(1000);
    await click(run, 'QuestionRecorder/btn_Record', () => lastText(run, 'Message') === refused, 'the refusal told');
    await shot(run, 'corner-microphone-refused');
  } else {
    skip('the microphone refused', 'its driver has no fake microphone to refuse');
  }
  // The rest still works: the card is saved, spoken by the built-in voice.
  await choosePhoto(run);
  await click(run, 'NameField', () => lastText(run, 'NameField')?.endsWith('|'), 'the name field');
  if (run.page.can.ime) {
    const composing = await compose(run, ['t', 'to', 'tom'], 'Tom');
    assert.equal(composing, '|', 'a composition reached the field before it was committed');
    await waitFor(() => lastText(run, 'NameField') === 'Tom|', 'the committed composition in the field');
    await run.page.key('Enter');
    await waitFor(async () => !(await inputFocused(run)), 'the text input let go');
  } else {
    skip('the IME composition', 'its driver cannot compose; the name is filled in');
    await type(run, 'Tom', { how: 'fill' });
  }
  await shot(run, 'corner-card-named');
  await click(run, 'btn_Save', () => events(run, 'destroy', { object: 'CardEditor' }).length > 0, 'the card saved');
  const cats = await run.page.evaluate(() => JSON.parse(FS.readFile('/data/decks/cats/deck.json', { encoding: 'utf8' })));
  assert.deepEqual(namesIn(cats), { title: 'Cats', cards: ['Tom'] }, 'the names in deck.json');
  const spoken = cardsOf(cats)[0].questions[0];
  assert.ok(spoken.voice && spoken.answer, `the built-in voice's clips: ${JSON.stringify(spoken)}`);
  await run.page.close();
  current = null;
} catch (error) {
  failures.push(error.stack || String(error));
  if (current) {
    fs.writeFileSync(path.join(outDir, 'corner-failure-trace.jsonl'),
      current.trace.map((e) => JSON.stringify(e)).join('\n') + '\n');
    await current.page.screenshot(path.join(outDir, 'corner-failure.png')).catch(() => {});
    await current.page.close();
  }
} finally {
  await site.stop();
}

if (failures.length) {
  console.error(`web corner in ${engine} FAILED:\n  ${failures.join('\n  ')}`);
  process.exit(1);
}
console.log(`web corner in ${engine} passed (screenshots in ${outDir})`);
