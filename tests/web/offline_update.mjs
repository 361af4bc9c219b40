// The offline copy follows deployments: a site whose files change gets a new
// service worker version, which caches the new files and drops the old cache.
// Works on a copy of the built site, changed and stamped again as the build does.
//   node tests/web/offline_update.mjs SITE_DIR
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import url from 'node:url';

import { launchBrowser, newTouchContext, phone, startSite, waitFor } from './web_page.mjs';

const root = path.resolve(path.dirname(url.fileURLToPath(import.meta.url)), '../..');
const [siteDir = 'build/web'] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kidcards-web-'));
const site = path.join(work, 'site'), source = path.join(work, 'web');
fs.cpSync(path.resolve(root, siteDir), site, { recursive: true });
fs.cpSync(path.join(root, 'web'), source, { recursive: true });

const server = await startSite(site);
const browser = await launchBrowser();
let failure = null;
try {
  const context = await newTouchContext(browser, phone);
  const page = await context.newPage();
  const cacheNames = () => page.evaluate(() => caches.keys());
  await page.goto(server.url);
  await waitFor(async () => (await cacheNames()).length === 1 &&
    page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration())?.active), 'the first offline copy', 30000);
  const [first] = await cacheNames();

  // A new version of the page is deployed.
  fs.appendFileSync(path.join(source, 'page.js'), '// the next version\n');
  execFileSync('cmake', [`-DSOURCE=${source}`, `-DSITE=${site}`, '-P', path.join(root, 'cmake/web/make_site.cmake')]);
  await page.reload();
  await waitFor(async () => {
    const names = await cacheNames();
    return names.length === 1 && names[0] !== first;
  }, 'the new version to replace the old cache', 30000);
  const cachedPage = await page.evaluate(async () => {
    const cache = await caches.open((await caches.keys())[0]);
    return (await cache.match('page.js')).text();
  });
  assert.match(cachedPage, /the next version/, 'the new cache holds the new page.js');
} catch (error) {
  failure = error.stack || String(error);
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(work, { recursive: true, force: true });
}
if (failure) {
  console.error(`offline update FAILED: ${failure}`);
  process.exit(1);
}
console.log('offline update passed');
