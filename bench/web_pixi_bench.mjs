// kidcards' wasm build against PixiJS 8 on the benchmarks' busy workload
// (bench/busy_workload.h), in the same headless Chromium: pages of bench/web/
// served cross-origin isolated (COOP same-origin, COEP require-corp), each
// running the workload on a 1080x1920 WebGL canvas: the engine's, and PixiJS's
// twice, with a Sprite a box and with the boxes as one ParticleContainer's
// particles (PixiJS's fast way for many copies of one texture). Each animation frame's
// update and draw is timed on the main thread, from the callback's start to the
// end of its work (bench/web/frame_clock.mjs); the figure is the median over the
// timed frames after a warm-up. Each count is run ROUNDS times, the pages taking
// turns to go first, and the ratio is the median of the rounds' ratios; the load
// average is printed beside each count. With PROFILE=N, the pages are then
// profiled at N sprites (V8's sampling profiler over the timed frames): the
// functions with the most time of their own are printed, and the profiles are
// written to build/web-bench/ for Chrome's DevTools (PROFILE_PAGES="engine
// particles" profiles only those).
//
//   bench/web/setup.sh [--named]   (PixiJS from npm, pinned, and the engine's page built;
//                                   --named for PROFILE)
//   [COUNTS="200 2000"] [PROFILE=2000] node bench/web_pixi_bench.mjs [ROUNDS]   (ROUNDS 0: profiles only)
//   SERVE=1 node bench/web_pixi_bench.mjs    (only serves the pages, to look at)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import url from 'node:url';

import { launchBrowser } from '../tests/web/web_page.mjs';

const root = path.resolve(path.dirname(url.fileURLToPath(import.meta.url)), '..');
// --check: whether the pages load and run, isolated and on WebGL (a few frames
// at 200 sprites, no figures worth reading).
const check = process.argv[2] === '--check';
const rounds = check ? 1 : Number(process.argv[2] || 3);
// No rounds (ROUNDS 0) with PROFILE: the profiles alone.
const counts = check ? [200] : rounds === 0 ? [] : (process.env.COUNTS || '200 2000 20000 100000').trim().split(/\s+/).map(Number);
const profileAt = check ? 0 : Number(process.env.PROFILE || 0);
const pixiDir = path.join(root, 'build/web-bench/node/node_modules/pixi.js');
const pixiVersion = JSON.parse(fs.readFileSync(path.join(pixiDir, 'package.json'), 'utf8')).version;
const engineDir = process.env.KC_BUSY_WEB || path.join(root, 'build/wasm/web-bench');
if (!fs.existsSync(path.join(engineDir, 'kidcards_busy_web.wasm'))) {
  console.error(`web_pixi_bench: ${engineDir}/kidcards_busy_web.wasm is missing; run bench/web/setup.sh`);
  process.exit(2);
}
if (profileAt && !fs.existsSync(path.join(engineDir, 'named/kidcards_busy_web.wasm'))) {
  console.error(`web_pixi_bench: PROFILE needs ${engineDir}/named/; run bench/web/setup.sh --named`);
  process.exit(2);
}

const warmUp = check ? 5 : 60;  // textures uploaded, every tween restarted at least once
// Fewer frames for the largest counts: SwiftShader takes a good part of a second
// to draw each of their frames (in the GPU process, off the timed thread).
const timedFrames = (sprites) => (check ? 20 : sprites > 20000 ? 120 : sprites > 2000 ? 300 : 600);

// URL prefix -> folder; the first that matches serves.
const mounts = [
  ['/engine/', engineDir],
  ['/pixi/', path.join(pixiDir, 'dist')],
  ['/assets/', path.join(root, 'assets')],
  ['/', path.join(root, 'bench/web')],
];
const types = { '.html': 'text/html', '.mjs': 'text/javascript', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.map': 'application/json', '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  const [prefix, dir] = mounts.find(([p]) => name.startsWith(p));
  const file = path.join(dir, path.normalize(name.slice(prefix.length)));
  if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, {
    'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cross-Origin-Resource-Policy': 'same-origin',
    'Cache-Control': 'no-store',
  });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const site = `http://127.0.0.1:${server.address().port}`;
if (process.env.SERVE) {
  console.log(`serving ${site}/engine.html?sprites=N and ${site}/pixi.html?sprites=N until stopped`);
  await new Promise(() => {});
}
const browser = await launchBrowser();

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const p90 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.9)];

// The pages: each a file of bench/web/ and what its address adds.
const pages = {
  sprites: { file: 'pixi', query: '', label: `PixiJS ${pixiVersion}, Sprite` },
  particles: { file: 'pixi', query: '&particles', label: `PixiJS ${pixiVersion}, ParticleContainer` },
  engine: { file: 'engine', query: '', label: 'kidcards (wasm)' },
};

// Opens page `name` with `sprites` sprites (and `query` added to its address);
// `during(page)` runs around the timed frames. Resolves to the page's figures.
async function runPage(name, sprites, { query = '', during = null } = {}) {
  const context = await browser.newContext({ viewport: { width: 1080, height: 1920 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('crash', () => console.error(`web_pixi_bench: the ${name} page crashed at ${sprites} sprites`));
  try {
    await page.goto(`${site}/${pages[name].file}.html?sprites=${sprites}${pages[name].query}${query}`);
    await page.waitForFunction(() => window.busyBench, null, { timeout: 60000 });
    if (!(await page.evaluate(() => window.busyBench.isolated))) throw new Error(`${name}: the page is not cross-origin isolated`);
    const stop = during ? await during(page) : null;
    const result = await page.evaluate(([w, t]) => window.busyBench.run(w, t), [warmUp, timedFrames(sprites)]);
    if (stop) await stop();
    if (errors.length) throw new Error(`${name}: ${errors.join('; ')}`);
    if (result.drawn !== sprites) throw new Error(`${name}: ${result.drawn} of ${sprites} sprites drawn`);
    if (!result.webgl.version.startsWith('WebGL')) throw new Error(`${name}: no WebGL`);
    return { ...result, median: median(result.times), p90: p90(result.times), frames: result.times.length };
  } finally {
    await context.close();
  }
}

const names = Object.keys(pages);
const loadNow = () => os.loadavg().map((l) => l.toFixed(1)).join(' ');
const rows = [];
const renderers = {};
for (const sprites of counts) {
  const load = loadNow();
  const medians = Object.fromEntries(names.map((n) => [n, []]));
  const ratios = { sprites: [], particles: [] };
  for (let round = 0; round < rounds; ++round) {
    // Each page goes first in turn.
    const order = names.map((_, i) => names[(i + round) % names.length]);
    const got = {};
    for (const name of order) {
      got[name] = await runPage(name, sprites);
      renderers[name] = got[name].webgl;
      medians[name].push(got[name].median);
    }
    for (const pixi of Object.keys(ratios)) ratios[pixi].push(got.engine.median / got[pixi].median);
    console.log(`${sprites} sprites, round ${round + 1} of ${rounds}: ` + order.map((n) =>
      `${pages[n].label} median ${got[n].median.toFixed(3)} ms, p90 ${got[n].p90.toFixed(3)} ms (${got[n].frames} ` +
      `frames, ${got[n].hits} hit)`).join('; '));
  }
  const ratio = (r) => `${median(r).toFixed(2)}x (${Math.min(...r).toFixed(2)}-${Math.max(...r).toFixed(2)})`;
  rows.push(`| ${sprites.toLocaleString('en')} | ` + names.map((n) => `${median(medians[n]).toFixed(3)} ms`).join(' | ') +
    ` | ${ratio(ratios.sprites)} | ${ratio(ratios.particles)} | ${load} / ${loadNow()} |`);
}

for (const [name, gl] of Object.entries(renderers)) console.log(`${pages[name].label}: ${gl.version}, ${gl.renderer}`);
if (check) {
  console.log('web_pixi_bench: the pages load and run, cross-origin isolated, on WebGL');
  await browser.close();
  server.close();
  process.exit(0);
}
if (rows.length) console.log(`\nMain thread per frame (update and draw), median of ${rounds} rounds' medians; ratios are kidcards ` +
  `over PixiJS, the median of the rounds' (their range):\n`);
if (rows.length) {
  console.log(`| sprites | ${names.map((n) => pages[n].label).join(' | ')} | over Sprite | over ParticleContainer | ` +
    'load average before / after |');
  console.log('|---|---|---|---|---|---|---|');
}
for (const row of rows) console.log(row);

// V8's sampling profile of the timed frames, with each function's own time summed.
async function profile(name, sprites) {
  let cpu;
  const during = async (page) => {
    const session = await page.context().newCDPSession(page);
    await session.send('Profiler.enable');
    await session.send('Profiler.setSamplingInterval', { interval: 100 });
    await session.send('Profiler.start');
    return async () => { cpu = (await session.send('Profiler.stop')).profile; };
  };
  // The engine's copy with its functions' names: the same code.
  await runPage(name, sprites, { query: name === 'engine' ? '&named' : '', during });
  const file = path.join(root, `build/web-bench/${name}-${sprites}.cpuprofile`);
  fs.writeFileSync(file, JSON.stringify(cpu));
  const byId = new Map(cpu.nodes.map((n) => [n.id, n]));
  const self = new Map();
  cpu.samples.forEach((id, i) => {
    const f = byId.get(id).callFrame;
    const key = `${f.functionName || '(anonymous)'} ${f.url ? path.basename(f.url) : ''}`.trim();
    self.set(key, (self.get(key) || 0) + (cpu.timeDeltas[i + 1] ?? 0));
  });
  const busy = [...self].filter(([k]) => !/^\((idle|program|garbage collector)\)/.test(k));
  const total = busy.reduce((sum, [, t]) => sum + t, 0);
  console.log(`\n${pages[name].label} at ${sprites} sprites, own time by function (${(total / 1000).toFixed(0)} ms sampled ` +
    `outside idle; ${path.relative(root, file)}):`);
  for (const [k, t] of busy.sort((x, y) => y[1] - x[1]).slice(0, 20))
    console.log(`  ${(100 * t / total).toFixed(1).padStart(5)} %  ${k}`);
  console.log(`  (and ${((self.get('(garbage collector)') || 0) / 1000).toFixed(0)} ms in the garbage collector)`);
}
if (profileAt) {
  fs.mkdirSync(path.join(root, 'build/web-bench'), { recursive: true });
  for (const name of (process.env.PROFILE_PAGES || names.join(' ')).split(/\s+/)) await profile(name, profileAt);
}

await browser.close();
server.close();
