// Measures the web build in headless Chromium on a phone-sized touch page:
//  - what the first visit transfers (gzip, as scripts/web_server.mjs serves it),
//    up to the first frame;
//  - time from navigation to the first frame drawn (median of RUNS fresh visits);
//  - on the game screen: the interval between animation frames, and the main
//    thread's time in each frame of the game (wasm and GL calls);
//  - peak memory: the page's wasm heap, and the resident size of Chromium's
//    renderer and GPU processes, sampled through the visit.
//   node bench/web_bench.mjs [SITE_DIR] [RUNS]
import { execFileSync } from 'node:child_process';

import { collectTrace, launchBrowser, newTouchContext, phone, startSite, tapObject, waitFor } from '../tests/web/web_page.mjs';

const [siteDir = 'build/web', runs = '3'] = process.argv.slice(2);
const site = await startSite(siteDir);
const browser = await launchBrowser();

// Resident kB of Chromium's processes of one --type, summed.
function residentKb(type) {
  const lines = execFileSync('ps', ['-eo', 'rss=,args='], { encoding: 'utf8' }).split('\n');
  return lines.filter((l) => l.includes('chromium') && l.includes(`--type=${type}`))
    .reduce((sum, l) => sum + Number(l.trim().split(/\s+/)[0] || 0), 0);
}

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { mean: values.reduce((a, b) => a + b, 0) / values.length, median: at(0.5), p95: at(0.95), max: sorted.at(-1) };
};
const ms = (v) => `${v.toFixed(1)} ms`;

async function visit(measureGame) {
  const context = await newTouchContext(browser, phone);
  const page = await context.newPage();
  const peak = { renderer: 0, gpu: 0, heap: 0 };
  const sample = setInterval(() => {
    peak.renderer = Math.max(peak.renderer, residentKb('renderer'));
    peak.gpu = Math.max(peak.gpu, residentKb('gpu-process'));
  }, 200);
  const trace = collectTrace(page);
  await page.goto(`${site.url}?trace=console`);
  await waitFor(() => page.evaluate(() => performance.getEntriesByName('kidcards-first-frame').length > 0),
    'the first frame', 30000);
  const first = await page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    const resources = performance.getEntriesByType('resource');
    return {
      firstFrame: performance.getEntriesByName('kidcards-first-frame')[0].startTime,
      transfer: nav.transferSize + resources.reduce((sum, r) => sum + r.transferSize, 0),
      files: [nav, ...resources].map((r) => ({ name: r.name.replace(/^.*\//, '') || 'index.html',
        transfer: r.transferSize, size: r.decodedBodySize })),
    };
  });
  const result = { first };
  if (measureGame) {
    await waitFor(() => trace.some((e) => e.ev === 'message' && e.name === 'TransitionDone'), 'the start screen', 30000);
    await tapObject(page, 'btnStart', () => trace.some((e) => e.ev === 'sound' && e.clip === 'click'));
    await tapObject(page, 'animals', () => trace.some((e) => e.ev === 'store' && e.value === 'animals'));
    await waitFor(() => trace.some((e) => e.ev === 'text' && e.object === 'textObject'), 'the first card', 30000);
    await page.waitForTimeout(1500);
    // Five seconds on the game screen, the card waiting for a tap.
    result.game = await page.evaluate(() => new Promise((resolve) => {
      const work = [], stamps = [];
      const runner = Browser.mainLoop.runner;
      Browser.mainLoop.runner = function() {
        const start = performance.now();
        runner();
        work.push(performance.now() - start);
      };
      const frame = (t) => {
        stamps.push(t);
        if (t - stamps[0] < 5000) {
          requestAnimationFrame(frame);
        } else {
          Browser.mainLoop.runner = runner;
          resolve({ intervals: stamps.slice(1).map((s, i) => s - stamps[i]), work });
        }
      };
      requestAnimationFrame(frame);
    }));
    peak.heap = await page.evaluate(() => HEAP8.length);
  }
  clearInterval(sample);
  result.peak = peak;
  await context.close();
  return result;
}

try {
  const firstFrames = [];
  let detailed;
  for (let i = 0; i < Number(runs); ++i) {
    const r = await visit(i === 0);
    if (i === 0) detailed = r;
    firstFrames.push(r.first.firstFrame);
  }
  const kb = (b) => `${(b / 1024).toFixed(0)} KB`;
  console.log('first visit, by file (transferred / decoded):');
  for (const f of detailed.first.files) console.log(`  ${f.name.padEnd(22)} ${kb(f.transfer).padStart(8)} / ${kb(f.size)}`);
  console.log(`transferred up to the first frame: ${kb(detailed.first.transfer)} (the service worker's own copy afterwards is not counted)`);
  const ff = stats(firstFrames);
  console.log(`navigation to first frame: median ${ms(ff.median)} of ${runs} (${firstFrames.map(ms).join(', ')})`);
  const iv = stats(detailed.game.intervals), wk = stats(detailed.game.work);
  console.log(`game screen, frame interval: mean ${ms(iv.mean)}, p95 ${ms(iv.p95)}, max ${ms(iv.max)} (${detailed.game.intervals.length} frames)`);
  console.log(`game screen, main-thread time a frame: mean ${ms(wk.mean)}, median ${ms(wk.median)}, p95 ${ms(wk.p95)}`);
  const mb = (k) => `${(k / 1024).toFixed(0)} MB`;
  console.log(`peak memory: wasm heap ${mb(detailed.peak.heap / 1024)}, renderer process ${mb(detailed.peak.renderer)}, GPU process ${mb(detailed.peak.gpu)}`);
} finally {
  await browser.close();
  await site.stop();
}
