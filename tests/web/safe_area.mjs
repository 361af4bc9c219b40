// The safe area comes from the page's CSS into the game: with a notch and a home
// bar (insets on the page's probe of env(safe-area-inset-*), which headless
// Chromium reports as 0), the settings button, anchored to the top of the safe
// area, sits lower than without them.
//   node tests/web/safe_area.mjs SITE_DIR
import assert from 'node:assert/strict';

import { collectTrace, launchBrowser, newTouchContext, phone, startSite, tapObject, waitFor } from './web_page.mjs';

const [siteDir = 'build/web'] = process.argv.slice(2);
const site = await startSite(siteDir);
const browser = await launchBrowser();
const notch = 60;  // CSS pixels

async function settingsButtonTop(insets) {
  const context = await newTouchContext(browser, phone);
  if (insets) {
    await context.addInitScript((top) => {
      document.addEventListener('DOMContentLoaded', () => {
        const style = document.createElement('style');
        style.textContent = `.kc-safe-area-probe { padding: ${top}px 0 34px 0 !important; }`;
        document.head.appendChild(style);
      });
    }, notch);
  }
  const page = await context.newPage();
  const trace = collectTrace(page);
  await page.goto(`${site.url}?trace=console`);
  await waitFor(() => trace.some((e) => e.ev === 'message' && e.name === 'TransitionDone'), 'the start screen', 30000);
  await tapObject(page, 'btnStart', () => trace.some((e) => e.ev === 'sound' && e.clip === 'click'));
  await waitFor(async () => (await page.evaluate(() => Module.objectPoint('settingsButton'))) !== null,
    'the settings button', 30000);
  await page.waitForTimeout(1500);  // it has settled
  const point = await page.evaluate(() => Module.objectPoint('settingsButton'));
  await context.close();
  return point.y;
}

let failure = null;
try {
  const plain = await settingsButtonTop(false);
  const notched = await settingsButtonTop(true);
  console.log(`settings button: ${plain.toFixed(1)} px from the top, ${notched.toFixed(1)} px under the notch`);
  assert.ok(notched - plain > notch * 0.8 && notched - plain < notch * 1.2,
    `the settings button moved ${(notched - plain).toFixed(1)} px down under a ${notch} px notch`);
} catch (error) {
  failure = error.stack || String(error);
} finally {
  await browser.close();
  await site.stop();
}
if (failure) {
  console.error(`safe area FAILED: ${failure}`);
  process.exit(1);
}
console.log('safe area passed');
