// Screenshots of the web build (build/web/, scripts/web.sh) in headless Chromium on
// a phone-sized and a tablet-sized touch page, into docs/screenshots/web/:
// the start screen, the category board and the first card of the animals deck.
//   node tools/make_web_screenshots.mjs [SITE_DIR] [OUT_DIR]
import fs from 'node:fs';
import path from 'node:path';

import { collectTrace, launchBrowser, newTouchContext, phone, startSite, tablet, tapObject, waitFor } from '../tests/web/web_page.mjs';

const [siteDir = 'build/web', outDir = 'docs/screenshots/web'] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const site = await startSite(siteDir);
const browser = await launchBrowser();
try {
  for (const [device, settings] of [['phone', phone], ['tablet', tablet]]) {
    const context = await newTouchContext(browser, settings);
    const page = await context.newPage();
    const trace = collectTrace(page);
    await page.goto(`${site.url}?seed=7&trace=console`);
    const seen = (test) => trace.some(test);
    // Pictures at the page's own size in CSS pixels, not the device's.
    const save = (name) => page.screenshot({ path: path.join(outDir, `${device}-${name}.png`), scale: 'css' });

    await waitFor(() => seen((e) => e.ev === 'message' && e.name === 'TransitionDone'), 'the start screen', 30000);
    await save('start');
    await tapObject(page, 'btnStart', () => seen((e) => e.ev === 'sound' && e.clip === 'click'));
    await waitFor(async () => (await page.evaluate(() => Module.objectPoint('animals'))) !== null, 'the board', 30000);
    await page.waitForTimeout(2500);
    await save('category');
    await tapObject(page, 'animals', () => seen((e) => e.ev === 'store' && e.value === 'animals'));
    await waitFor(() => seen((e) => e.ev === 'play' && e.clip === 'cat_question'), 'the first card', 30000);
    await save('card');
    await context.close();
  }
} finally {
  await browser.close();
  await site.stop();
}
