// The grown-ups' corner's line on adding the game to the home screen, which the
// page shows while the corner's list of decks is open: Chromium's own install
// prompt when the browser offered one, else the steps, the Share menu's on an
// iPhone; gone once the corner closes.
//   node tests/web/install_hint.mjs SITE_DIR [TEST_DIR]
import assert from 'node:assert/strict';
import path from 'node:path';

import { openCorner } from './corner_gate.mjs';
import { clickObject, collectTrace, launchBrowser, newTouchContext, openBoard, phone, startSite, waitFor } from './web_page.mjs';

const [siteDir = 'build/web', outDir = 'build/web-test'] = process.argv.slice(2);
const site = await startSite(siteDir);
const browser = await launchBrowser();
const iPhone = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
  'Version/17.0 Mobile/15E148 Safari/604.1';
// Mouse input, as the gate's hold is a press.
const cases = [
  { name: 'chromium, install offered', device: { ...phone, hasTouch: false, isMobile: false }, offer: true },
  { name: 'chromium, no offer', device: { ...phone, hasTouch: false, isMobile: false }, steps: /browser.s menu/ },
  { name: 'iphone', device: { ...phone, hasTouch: false, isMobile: false, userAgent: iPhone }, steps: /Tap Share, then .Add to Home Screen./ },
];
let failure = null;
try {
  for (const c of cases) {
    const context = await newTouchContext(browser, c.device);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    const trace = collectTrace(page);
    await page.goto(`${site.url}?seed=7&trace=console`);
    if (c.offer) {
      // What Chromium hands a page it would install: the page keeps it for its button.
      await page.evaluate(() => {
        const offer = new Event('beforeinstallprompt', { cancelable: true });
        offer.prompt = () => { window.kcPrompted = (window.kcPrompted || 0) + 1; return Promise.resolve(); };
        offer.userChoice = Promise.resolve({ outcome: 'accepted' });
        window.dispatchEvent(offer);
      });
    }
    await waitFor(() => page.evaluate(() => performance.getEntriesByName('kidcards-first-frame').length > 0),
      `${c.name}: the first frame`, 60000);
    assert.equal(await page.isVisible('#install-hint'), false, `${c.name}: the line shows outside the corner`);
    await openBoard({ page, trace });
    await openCorner({ page, trace });
    await waitFor(() => page.isVisible('#install-button'), `${c.name}: the install line in the corner`, 10000);
    await page.click('#install-button');
    if (c.offer) {
      await waitFor(() => page.evaluate(() => window.kcPrompted === 1), `${c.name}: the browser's prompt`);
      await waitFor(async () => !(await page.isVisible('#install-hint')), `${c.name}: the line gone once answered`);
    } else {
      await waitFor(() => page.isVisible('#install-steps'), `${c.name}: the steps`);
      assert.match(await page.textContent('#install-steps'), c.steps, `${c.name}: the steps`);
      await page.screenshot({ path: path.join(outDir, `install-hint-${c.name.replace(/\W+/g, '-')}.png`), scale: 'css' });
      await clickObject({ page, trace }, 'btn_CloseCorner', () => trace.some((e) => e.ev === 'destroy' && e.object === 'GrownUpsCorner'));
      await waitFor(async () => !(await page.isVisible('#install-hint')), `${c.name}: the line gone with the corner`);
    }
    assert.deepEqual(errors, [], `${c.name}: errors on the page`);
    await context.close();
  }
} catch (error) {
  failure = error.stack || String(error);
} finally {
  await browser.close();
  await site.stop();
}
if (failure) {
  console.error(`install hint FAILED: ${failure}`);
  process.exit(1);
}
console.log('install hint passed');
