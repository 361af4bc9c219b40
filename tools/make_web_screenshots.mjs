// Screenshots of the web build (build/web/, scripts/web.sh) in headless Chromium on
// a phone-sized and a tablet-sized touch page, into docs/screenshots/web/:
// the loading screen (on a slow link), the start screen, the category board, the
// first card of the animals deck, and the grown-ups' corner with its line on
// adding the game to the home screen (opened, as an iPhone shows it). The board
// and the card on a phone are also the manifest's screenshots (web/screenshots/).
//   node tools/make_web_screenshots.mjs [SITE_DIR] [OUT_DIR]
import fs from 'node:fs';
import path from 'node:path';

import { openCorner } from '../tests/web/corner_gate.mjs';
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
  if (outDir === 'docs/screenshots/web') {
    fs.copyFileSync(path.join(outDir, 'phone-category.png'), 'web/screenshots/phone-board.png');
    fs.copyFileSync(path.join(outDir, 'phone-card.png'), 'web/screenshots/phone-card.png');
  }

  // The loading screen, part way, on a slow link.
  {
    const context = await newTouchContext(browser, phone);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
    await page.goto(site.url);
    await waitFor(() => page.evaluate(() => parseFloat(document.getElementById('loading-bar').style.width) > 35),
      'the loading bar a third along', 60000);
    await page.screenshot({ path: path.join(outDir, 'phone-loading.png'), scale: 'css' });
    await context.close();
  }

  // The corner's deck list with the install line, its steps opened as on an iPhone.
  {
    const context = await newTouchContext(browser, { ...phone, hasTouch: false, isMobile: false,
      userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1' });
    const page = await context.newPage();
    const trace = collectTrace(page);
    await page.goto(`${site.url}?seed=7&trace=console`);
    await openCorner(page, trace);
    await waitFor(() => page.isVisible('#install-button'), 'the install line', 10000);
    await page.click('#install-button');
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(outDir, 'phone-install-hint.png'), scale: 'css' });
    await context.close();
  }
} finally {
  await browser.close();
  await site.stop();
}
