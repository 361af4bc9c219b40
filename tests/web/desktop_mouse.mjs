// On a desktop browser the mouse plays: a click presses the start button, and
// unlocks the sound as a tap does.
//   node tests/web/desktop_mouse.mjs SITE_DIR
import assert from 'node:assert/strict';

import { collectTrace, launchBrowser, newTouchContext, startSite, waitFor } from './web_page.mjs';

const [siteDir = 'build/web'] = process.argv.slice(2);
const site = await startSite(siteDir);
const browser = await launchBrowser();
let failure = null;
try {
  const context = await newTouchContext(browser, { viewport: { width: 1280, height: 800 }, hasTouch: false });
  const page = await context.newPage();
  const trace = collectTrace(page);
  page.on('console', (m) => { if (m.type() === 'error') failure = `console error: ${m.text()}`; });
  await page.goto(`${site.url}?trace=console`);
  await waitFor(() => trace.some((e) => e.ev === 'message' && e.name === 'TransitionDone'), 'the start screen', 30000);
  assert.equal(await page.evaluate(() => AL.currentCtx.audioCtx.state), 'suspended', 'sound before any click');
  await waitFor(async () => {
    const p = await page.evaluate(() => Module.objectPoint('btnStart'));
    await page.mouse.click(p.x, p.y);
    await page.waitForTimeout(1000);
    return trace.some((e) => e.ev === 'sound' && e.clip === 'click');
  }, 'a click on the start button', 20000);
  assert.equal(await page.evaluate(() => AL.currentCtx.audioCtx.state), 'running', 'the click unlocked the sound');
} catch (error) {
  failure = failure || error.stack || String(error);
} finally {
  await browser.close();
  await site.stop();
}
if (failure) {
  console.error(`desktop mouse FAILED: ${failure}`);
  process.exit(1);
}
console.log('desktop mouse passed');
