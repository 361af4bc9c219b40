// On a desktop browser the mouse plays: a click presses the start button, and
// unlocks the sound as a tap does. A deck clicked while another deck's package
// is coming in idle time (held until the board shows, then over a slow link,
// Chromium's emulation) comes at once: the idle fetch gives way, without being
// taken for a failed one.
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
  const warnings = [];
  page.on('console', (m) => { if (m.type() === 'warning' && /^kidcards: /.test(m.text())) warnings.push(m.text()); });
  const failed = [], answered = [];
  page.on('requestfailed', (r) => failed.push(r.url()));
  page.on('response', (r) => answered.push(r.url()));
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  await page.route('**/packages/deck-*', (route) => released.then(() => route.continue()));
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

  // The first deck the idle time fetches is on its way when another is chosen.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 150, downloadThroughput: 50e3, uploadThroughput: 50e3 });
  release();
  const states = () => page.evaluate(() => Module.assetLoader.states());
  const onBoard = (deck) => page.evaluate((name) => Module.objectPoint(name), deck.slice(5));
  let idle = null, chosen = null;
  await waitFor(async () => {
    const now = Object.entries(await states()).filter(([name]) => name.startsWith('deck-'));
    idle = now.find(([, state]) => state === 'fetching')?.[0];
    for (const [name, state] of now) if (state === 'waiting' && await onBoard(name)) chosen = name;
    // Its answer has begun: the rest of it is on its way.
    return idle && chosen && answered.some((u) => u.includes(`/packages/${idle}-`));
  }, 'the board, a deck on its way and another not yet', 30000);
  await waitFor(async () => {
    const p = await onBoard(chosen);
    if (p) await page.mouse.click(p.x, p.y);
    await page.waitForTimeout(500);
    return trace.some((e) => e.ev === 'store' && e.value === chosen.slice(5));
  }, `a click on ${chosen}`, 20000);
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await waitFor(() => trace.some((e) => e.ev === 'text' && e.object === 'textObject'), 'the chosen deck\'s first card', 30000);
  assert.ok(failed.some((u) => u.includes(`/packages/${idle}-`)), `the idle fetch of ${idle} was let go for ${chosen}`);
  assert.deepEqual(warnings, [], 'the fetch that gave way was taken for a failure');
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
