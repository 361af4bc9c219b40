// A browser that cannot run the game gets a plain sentence on the page instead of
// a blank screen: one case without WebAssembly, one without WebGL.
//   node tests/web/unsupported_browser.mjs SITE_DIR
import assert from 'node:assert/strict';

import { launchBrowser, phone, startSite } from './web_page.mjs';

const [siteDir = 'build/web'] = process.argv.slice(2);
const cases = [
  { name: 'no WebAssembly', disable: () => { delete window.WebAssembly; }, says: /no WebAssembly/ },
  {
    name: 'no WebGL',
    disable: () => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function(type, ...rest) {
        return /webgl/.test(type) ? null : real.call(this, type, ...rest);
      };
    },
    says: /cannot draw with WebGL/,
  },
];

const site = await startSite(siteDir);
const browser = await launchBrowser();
const failures = [];
try {
  for (const c of cases) {
    const context = await browser.newContext(phone);
    await context.addInitScript(c.disable);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(site.url);
    await page.waitForTimeout(500);
    const notice = await page.textContent('#notice');
    try {
      assert.match(notice, c.says, `${c.name}: the page says "${notice}"`);
      assert.equal(await page.evaluate(() => typeof Module), 'undefined', `${c.name}: the game was started anyway`);
      assert.deepEqual(errors, [], `${c.name}: page errors`);
    } catch (error) {
      failures.push(error.message);
    }
    await context.close();
  }
} finally {
  await browser.close();
  await site.stop();
}
if (failures.length) {
  console.error(`unsupported-browser page FAILED:\n  ${failures.join('\n  ')}`);
  process.exit(1);
}
console.log('unsupported-browser page passed');
