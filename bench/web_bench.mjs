// Measures the web build in headless Chromium on a phone-sized touch page:
//  - what the first visit transfers (gzip, as scripts/web_server.mjs serves it),
//    up to the first frame, by file;
//  - time from navigation to the first frame drawn (median of RUNS fresh visits);
//  - on a slow 4G link (1.6 Mbit/s down, 150 ms round trip, through Chromium's
//    network emulation): the first frame, and a deck's first card after the tap
//    that chose it, for the first deck on the board (tapped as soon as the board
//    shows) and for the one the idle-time fetching reaches last, each beside the
//    same tap-to-card with every file local (the screens' own timing): the
//    difference is the time fetching adds;
//  - on the game screen: the interval between animation frames, and the main
//    thread's time in each frame of the game (wasm and GL calls);
//  - peak memory: the page's wasm heap, and the resident size of Chromium's
//    renderer and GPU processes, sampled through the visit;
//  - Lighthouse 12.2.3's mobile scores (performance, accessibility, best
//    practices, SEO), against the same Chromium, RUNS times with the load
//    average at each (the score follows the machine's load), and their median
//    and range; KC_LIGHTHOUSE_JSON=DIR keeps each report.
//   node bench/web_bench.mjs [SITE_DIR] [RUNS]
// Lighthouse is installed, pinned, next to playwright-core under build/web-deps/node/.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import url from 'node:url';

import { launchBrowser, newTouchContext, phone, startSite, tapObject, waitFor } from '../tests/web/web_page.mjs';

const root = path.resolve(path.dirname(url.fileURLToPath(import.meta.url)), '..');
const [siteDir = 'build/web', runs = '3'] = process.argv.slice(2);
const site = await startSite(siteDir);
const browser = await launchBrowser();

const slow4g = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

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
const seconds = (v) => `${(v / 1000).toFixed(2)} s`;

// The game's trace, each line with the time it reached the bench.
function timedTrace(page) {
  const trace = [];
  page.on('console', (message) => {
    if (message.text().startsWith('{')) trace.push({ ...JSON.parse(message.text()), at: Date.now() });
  });
  return trace;
}

async function firstFrameFigures(page) {
  await waitFor(() => page.evaluate(() => performance.getEntriesByName('kidcards-first-frame').length > 0),
    'the first frame', 120000);
  return page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    const frame = performance.getEntriesByName('kidcards-first-frame')[0].startTime;
    // What had arrived by the first frame.
    const resources = performance.getEntriesByType('resource').filter((r) => r.responseEnd <= frame);
    return {
      firstFrame: frame,
      transfer: nav.transferSize + resources.reduce((sum, r) => sum + r.transferSize, 0),
      files: [nav, ...resources].map((r) => ({ name: r.name.replace(/^.*\/\/[^/]*\//, '') || 'index.html',
        transfer: r.transferSize, size: r.decodedBodySize })),
    };
  });
}

// From the tap on a deck's tile to its first card's question under the card.
async function deckToFirstCard(page, trace, deck) {
  await waitFor(async () => (await page.evaluate((name) => Module.objectPoint(name), deck)) !== null, `the tile of ${deck}`, 60000);
  const before = trace.length;
  await tapObject(page, deck, () => trace.slice(before).some((e) => e.ev === 'store' && e.value === deck), deck,
    { timeoutMs: 60000 });
  const chosen = trace.slice(before).find((e) => e.ev === 'store' && e.value === deck).at;
  await waitFor(() => trace.slice(before).some((e) => e.ev === 'text' && e.object === 'textObject'),
    `the first card of ${deck}`, 60000);
  return trace.slice(before).find((e) => e.ev === 'text' && e.object === 'textObject').at - chosen;
}

async function toBoard(page, trace) {
  await waitFor(() => trace.some((e) => e.ev === 'message' && e.name === 'TransitionDone'), 'the start screen', 120000);
  await tapObject(page, 'btnStart', () => trace.some((e) => e.ev === 'sound' && e.clip === 'click'));
}

async function goHome(page, trace) {
  const before = trace.length;
  await tapObject(page, 'buttonHome', () => trace.slice(before).some((e) => e.ev === 'sound' && e.clip === 'click'),
    'home', { timeoutMs: 60000 });
  await waitFor(() => trace.slice(before).some((e) => e.ev === 'enter' && e.screen === 'ScreenCategory'), 'the board again', 60000);
}

async function visit(measureGame) {
  const context = await newTouchContext(browser, phone);
  const page = await context.newPage();
  const peak = { renderer: 0, gpu: 0, heap: 0 };
  const sample = setInterval(() => {
    peak.renderer = Math.max(peak.renderer, residentKb('renderer'));
    peak.gpu = Math.max(peak.gpu, residentKb('gpu-process'));
  }, 200);
  const trace = timedTrace(page);
  await page.goto(`${site.url}?trace=console`);
  const result = { first: await firstFrameFigures(page) };
  if (measureGame) {
    await toBoard(page, trace);
    // The game's own time from the tap to the card, every file local.
    result.firstCard = await deckToFirstCard(page, trace, 'animals');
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

// A first visit over slow 4G: the first frame, then the first deck on the board
// at once, home, and the last deck on the board.
async function slowVisit() {
  // Without the offline copy, whose own fetches the page's network emulation
  // would not slow down.
  const context = await newTouchContext(browser, { ...phone, serviceWorkers: 'block' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', slow4g);
  const trace = timedTrace(page);
  await page.goto(`${site.url}?trace=console`);
  const first = await firstFrameFigures(page);
  await toBoard(page, trace);
  // A build that loads everything before its first frame has no packages.
  const states = () => page.evaluate(() => (Module.assetLoader ? Module.assetLoader.states() : {}));
  const firstDeck = 'animals';
  const firstHere = (await states())[`deck-${firstDeck}`];
  const firstCard = await deckToFirstCard(page, trace, firstDeck);
  await goHome(page, trace);
  await page.waitForTimeout(3000);  // the board's tiles drop in
  // The deck on the board that the idle-time fetching reaches last.
  const packaged = Object.keys(await states()).filter((n) => n.startsWith('deck-')).map((n) => n.slice(5));
  const names = (packaged.length ? packaged : fs.readdirSync(path.join(root, 'assets/decks'))
    .filter((n) => n.endsWith('.json')).map((n) => n.slice(0, -5)).sort()).reverse();
  let lastDeck = null;
  for (const name of names) {
    if (await page.evaluate((n) => Module.objectPoint(n), name)) {
      lastDeck = name;
      break;
    }
  }
  const lastHere = lastDeck ? (await states())[`deck-${lastDeck}`] : null;
  const lastCard = lastDeck ? await deckToFirstCard(page, trace, lastDeck) : null;
  await context.close();
  return { firstFrame: first.firstFrame, transfer: first.transfer, firstDeck, firstCard, firstHere, lastDeck, lastCard, lastHere };
}

async function lighthouseScores() {
  const nodeDir = path.join(root, 'build/web-deps/node');
  const entry = path.join(nodeDir, 'node_modules/lighthouse/core/index.js');
  if (!fs.existsSync(entry)) {
    if (!fs.existsSync(path.join(nodeDir, 'package.json'))) {
      fs.mkdirSync(nodeDir, { recursive: true });
      fs.writeFileSync(path.join(nodeDir, 'package.json'), '{ "private": true }\n');
    }
    execFileSync('npm', ['install', '--prefix', nodeDir, '--no-audit', '--no-fund', '--silent', '-E', 'lighthouse@12.2.3'],
      { stdio: 'inherit' });
  }
  const { default: lighthouse } = await import(url.pathToFileURL(entry).href);
  const chromeLauncher = await import(url.pathToFileURL(path.join(nodeDir, 'node_modules/chrome-launcher/dist/index.js')).href);
  const chrome = await chromeLauncher.launch({
    chromePath: process.env.KC_CHROMIUM || '/usr/bin/chromium',
    chromeFlags: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run'],
  });
  try {
    const result = await lighthouse(site.url, {
      port: chrome.port, output: 'json', logLevel: 'error',
      onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'],
    });
    const lhr = result.lhr;
    // KC_LIGHTHOUSE_JSON=dir keeps each run's whole report, for a look at why.
    if (process.env.KC_LIGHTHOUSE_JSON) {
      fs.mkdirSync(process.env.KC_LIGHTHOUSE_JSON, { recursive: true });
      fs.writeFileSync(path.join(process.env.KC_LIGHTHOUSE_JSON, `lighthouse-${Date.now()}.json`), result.report);
    }
    const score = (id) => Math.round(100 * (lhr.categories[id].score ?? 0));
    const failing = Object.values(lhr.audits)
      .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode === 'binary').map((a) => a.id);
    return {
      performance: score('performance'), accessibility: score('accessibility'),
      bestPractices: score('best-practices'), seo: score('seo'),
      tti: lhr.audits.interactive?.numericValue, tbt: lhr.audits['total-blocking-time']?.numericValue,
      lcp: lhr.audits['largest-contentful-paint']?.numericValue, failing,
    };
  } finally {
    await chrome.kill();
  }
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
  console.log('first visit, by file up to the first frame (transferred / decoded):');
  for (const f of detailed.first.files) console.log(`  ${f.name.padEnd(40)} ${kb(f.transfer).padStart(8)} / ${kb(f.size)}`);
  console.log(`transferred up to the first frame: ${kb(detailed.first.transfer)} (target at most 2560 KB)`);
  const ff = stats(firstFrames);
  console.log(`navigation to first frame: median ${ms(ff.median)} of ${runs} (${firstFrames.map(ms).join(', ')})`);
  const iv = stats(detailed.game.intervals), wk = stats(detailed.game.work);
  console.log(`game screen, frame interval: mean ${ms(iv.mean)}, p95 ${ms(iv.p95)}, max ${ms(iv.max)} (${detailed.game.intervals.length} frames)`);
  console.log(`game screen, main-thread time a frame: mean ${ms(wk.mean)}, median ${ms(wk.median)}, p95 ${ms(wk.p95)}`);
  const mb = (k) => `${(k / 1024).toFixed(0)} MB`;
  console.log(`peak memory: wasm heap ${mb(detailed.peak.heap / 1024)}, renderer process ${mb(detailed.peak.renderer)}, GPU process ${mb(detailed.peak.gpu)}`);

  const slow = await slowVisit();
  console.log(`slow 4G (1.6 Mbit/s, 150 ms): first frame ${seconds(slow.firstFrame)} after ${kb(slow.transfer)} (target 10 s)`);
  const state = (s) => (s ? ` (its package ${s === 'here' ? 'was here already' : s === 'fetching' ? 'was on its way' : 'not yet asked for'} when chosen)` : '');
  // The game's own timing (camera move, entrance) is the same with every file
  // local; what the link adds on top of it is the figure fetching is judged by.
  const local = detailed.firstCard;
  const added = (t) => `, time added by fetching ${seconds(t - local)}`;
  console.log(`tap on ${slow.firstDeck} to its first card, every file local: ${seconds(local)} (the screens' own timing)`);
  console.log(`slow 4G: ${slow.firstDeck}'s first card ${seconds(slow.firstCard)} after choosing it${state(slow.firstHere)}` +
    `${added(slow.firstCard)} (target: near 0)`);
  if (slow.lastDeck) {
    console.log(`slow 4G: ${slow.lastDeck}'s first card ${seconds(slow.lastCard)} after choosing it${state(slow.lastHere)}` +
      `${added(slow.lastCard)}`);
  }

  // Lighthouse's score swings with the machine's load: each run with the load
  // average beside it, then the median and range.
  const lhRuns = [];
  for (let i = 0; i < Number(runs); ++i) {
    const load = os.loadavg()[0].toFixed(1);
    const lh = await lighthouseScores();
    lhRuns.push(lh);
    console.log(`Lighthouse 12.2.3 mobile, run ${i + 1} (load average ${load}): performance ${lh.performance}, ` +
      `accessibility ${lh.accessibility}, best practices ${lh.bestPractices}, SEO ${lh.seo}; ` +
      `total blocking time ${ms(lh.tbt)}, time to interactive ${seconds(lh.tti)}, largest contentful paint ${seconds(lh.lcp)}`);
    if (lh.failing.length) console.log(`  failing audits: ${lh.failing.join(', ')}`);
  }
  const spread = (key, show) => {
    const values = lhRuns.map((r) => r[key]);
    return `${show(stats(values).median)} (${show(Math.min(...values))}-${show(Math.max(...values))})`;
  };
  const plain = (v) => String(v);
  console.log(`Lighthouse median (range) of ${runs}: performance ${spread('performance', plain)} (target 90), ` +
    `accessibility ${spread('accessibility', plain)} (95), best practices ${spread('bestPractices', plain)} (100), ` +
    `SEO ${spread('seo', plain)} (95), total blocking time ${spread('tbt', ms)}`);
} finally {
  await browser.close();
  await site.stop();
}
