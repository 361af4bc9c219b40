// Into the grown-ups' corner by mouse, as the gate's three-second hold is a press:
// the board, the settings overlay, the gate and its sum. `trace` is the
// page's trace (web_page.mjs's collectTrace), kept as it grows.
import { waitFor } from './web_page.mjs';

// Clicks `object` until `effect()` holds (a button still moving in takes no clicks).
export async function clickObject(page, object, effect) {
  await waitFor(async () => {
    const point = await page.evaluate((name) => Module.objectPoint(name), object);
    if (!point) return false;
    await page.mouse.click(point.x, point.y);
    for (const until = Date.now() + 2500; Date.now() < until;) {
      if (effect()) return true;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return false;
  }, `clicking ${object}`, 30000);
}

export async function openCorner(page, trace) {
  const seen = (test) => trace.some(test);
  await waitFor(() => seen((e) => e.ev === 'message' && e.name === 'TransitionDone'), 'the start screen', 60000);
  await clickObject(page, 'btnStart', () => seen((e) => e.ev === 'spawn' && e.object === 'ScreenCategory'));
  await page.waitForTimeout(4000);  // the board's buttons drop in
  await clickObject(page, 'settingsButton', () => seen((e) => e.ev === 'spawn' && e.object === 'SettingsOverlay'));
  await page.waitForTimeout(1200);
  await clickObject(page, 'btn_GrownUps', () => seen((e) => e.ev === 'spawn' && e.object === 'GrownUpGate'));
  await page.waitForTimeout(800);
  const pad = await page.evaluate(() => Module.objectPoint('btn_Hold'));
  await page.mouse.move(pad.x, pad.y);
  await page.mouse.down();
  await page.waitForTimeout(3500);
  await page.mouse.up();
  const texts = () => trace.filter((e) => e.ev === 'text');
  const sum = /^What is ([a-z]+) plus ([a-z]+)\?$/;
  await waitFor(() => texts().some((e) => e.object === 'Instruction' && sum.test(e.text)), 'the gate\'s question');
  const words = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine'];
  const [, first, second] = texts().filter((e) => e.object === 'Instruction').at(-1).text.match(sum);
  const answer = String(words.indexOf(first) + words.indexOf(second));
  // The four choices' numbers were set in order, Choice0 to Choice3.
  const numbers = texts().filter((e) => e.object === 'Number').slice(-4).map((e) => e.text);
  if (!numbers.includes(answer)) throw new Error(`no choice shows ${answer} (${numbers})`);
  await clickObject(page, `Choice${numbers.indexOf(answer)}`, () => seen((e) => e.ev === 'spawn' && e.object === 'GrownUpsCorner'));
  await page.waitForTimeout(1000);
}
