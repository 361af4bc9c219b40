// What the browser tests share: the site served on a free local port, Debian's
// Chromium headless through playwright-core, phone- and tablet-sized touch
// contexts, waiting on a condition, and looking at screenshots.
import http from 'node:http';
import path from 'node:path';
import url from 'node:url';
import zlib from 'node:zlib';

import { startServer } from '../../scripts/web_server.mjs';

const here = path.dirname(url.fileURLToPath(import.meta.url));
// scripts/test-web.sh installs playwright-core under build/web-deps/node/.
const playwright = process.env.KC_PLAYWRIGHT ||
  path.resolve(here, '../../build/web-deps/node/node_modules/playwright-core/index.mjs');
const { chromium } = await import(url.pathToFileURL(playwright).href);

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
export const tablet = { viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// `extraArgs`: more of Chromium's switches (a fake microphone, for one).
export async function launchBrowser(extraArgs = []) {
  return chromium.launch({
    executablePath: process.env.KC_CHROMIUM || '/usr/bin/chromium',
    // WebGL in software, as there is no GPU.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extraArgs],
  });
}

// A phone's rule for sound, which headless Chromium does not apply whatever its
// autoplay flags say: an AudioContext starts suspended, and resume() works only
// while the page has a user gesture's activation.
export async function newTouchContext(browser, device) {
  const context = await browser.newContext(device);
  await context.addInitScript(() => {
    const Real = window.AudioContext;
    window.AudioContext = window.webkitAudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        super.suspend();
      }
      resume() {
        if (!navigator.userActivation.isActive) return Promise.reject(new DOMException('no gesture', 'NotAllowedError'));
        return super.resume();
      }
    };
  });
  return context;
}

// The site on 127.0.0.1 (a secure origin, so the service worker runs); stop()
// may be called more than once. `headScript`: a script the test puts first in the
// page's <head> (served in front of the site, which stays as built).
export async function startSite(dir, { headScript = null } = {}) {
  const server = await startServer(path.resolve(here, '../..', dir), 0, '127.0.0.1');
  const servers = [server];
  if (headScript) {
    const upstream = server.address().port;
    const front = http.createServer((req, res) => {
      const page = /^\/(index\.html)?(\?|$)/.test(req.url);
      const headers = { ...req.headers };
      if (page) {
        delete headers['accept-encoding'];
        delete headers['if-none-match'];
      }
      const forward = http.request({ host: '127.0.0.1', port: upstream, path: req.url, method: req.method, headers }, (answer) => {
        if (!page || answer.statusCode !== 200) {
          res.writeHead(answer.statusCode, answer.headers);
          answer.pipe(res);
          return;
        }
        const chunks = [];
        answer.on('data', (c) => chunks.push(c));
        answer.on('end', () => {
          const html = Buffer.concat(chunks).toString('utf8').replace('<head>', `<head><script>${headScript}</script>`);
          const { 'content-length': _, etag: __, ...rest } = answer.headers;
          res.writeHead(200, rest).end(html);
        });
      });
      forward.on('error', () => res.destroy());
      req.pipe(forward);
    });
    await new Promise((resolve) => front.listen(0, '127.0.0.1', resolve));
    servers.unshift(front);
  }
  let running = true;
  return {
    url: `http://127.0.0.1:${servers[0].address().port}/`,
    stop: () => {
      if (!running) return Promise.resolve();
      running = false;
      return Promise.all(servers.map((s) => new Promise((resolve) => {
        s.closeAllConnections();
        s.close(() => resolve());
      })));
    },
  };
}

// A head script (startSite's `headScript`) that runs, before the game's scripts,
// the scripts of `inits` ({ name: function }) that the page's address names after
// "#kc-init=" (comma-separated): the address, unlike a driver's init script, says
// it in every engine, and a reload keeps it. The game reads only the query.
export function initScript(inits) {
  const named = Object.entries(inits).map(([name, fn]) => `${JSON.stringify(name)}: ${fn}`).join(',\n');
  return `(function () {
  var wanted = /[#&]kc-init=([^&]*)/.exec(location.hash);
  if (!wanted) return;
  var inits = {${named}};
  wanted[1].split(',').forEach(function (name) { inits[name](); });
})();`;
}

// Runs `tasks` (functions giving promises), at most `width` at once; every task
// runs, and the first failure is thrown once all have ended.
export async function runAtMost(width, tasks) {
  const queue = [...tasks];
  const errors = [];
  await Promise.all(Array.from({ length: Math.max(1, width) }, async () => {
    while (queue.length) {
      try {
        await queue.shift()();
      } catch (error) {
        errors.push(error);
      }
    }
  }));
  if (errors.length) throw errors[0];
}

// Polls `condition` (sync or async) until it holds; fails naming `what`.
export async function waitFor(condition, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await condition()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// A page of tests/web/engines.mjs watched: `run.trace` is the game's trace
// (?trace=console) as it grows, and `failures` gets every page error, console error
// and, unless `expectWarnings`, every warning or error the game logs.
export function watch(page, failures, { expectWarnings = false } = {}) {
  const run = { page, trace: [] };
  page.onConsole((message) => {
    const text = message.text;
    if (message.type === 'pageerror') failures.push(`page error: ${text}`);
    if (message.type === 'error') failures.push(`console error: ${text}`);
    if (!text.startsWith('{')) return;
    let event;
    try {
      event = JSON.parse(text);
    } catch {
      failures.push(`a trace line is not JSON: ${text}`);
      return;
    }
    run.trace.push(event);
    if (!expectWarnings && event.ev === 'log' && (event.level === 'error' || event.level === 'warning')) {
      failures.push(`game ${event.level}: ${event.text}`);
    }
  });
  return run;
}

// The trace events of `run` with `ev` and the fields given; the last text an object showed.
export const events = (run, ev, fields = {}) =>
  run.trace.filter((e) => e.ev === ev && Object.entries(fields).every(([k, v]) => e[k] === v));
export const lastText = (run, object) => events(run, 'text', { object }).at(-1)?.text;

// The game's trace (?trace=console): its JSON lines from the page's console, in order.
export function collectTrace(page) {
  const trace = [];
  page.on('console', (message) => {
    if (message.text().startsWith('{')) trace.push(JSON.parse(message.text()));
  });
  return trace;
}

// Where the game says an object is on the page (Module.objectPoint), or null while
// it is off the page (still moving in): some drivers refuse a touch there.
export const objectOnPage = (name) => {
  const p = Module.objectPoint(name);
  return p && p.x >= 0 && p.y >= 0 && p.x < innerWidth && p.y < innerHeight ? p : null;
};

// Acts on `object` where the game says it is (Module.objectPoint) until `effect()`
// holds: a button still moving in takes none, so it may take more than one, each
// given `perTryMs` to show its effect; a slow page may show it only after that.
async function actUntil(page, object, effect, what, act, { perTryMs, timeoutMs = 30000 }) {
  let acted = false;
  await waitFor(async () => {
    if (acted && await effect()) return true;
    const point = await page.evaluate(objectOnPage, object);
    if (!point) return false;
    await act(point);
    acted = true;
    for (const until = Date.now() + perTryMs; Date.now() < until;) {
      if (await effect()) return true;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return false;
  }, what, timeoutMs);
}

// Touches the object as a child would; `page` is one of tests/web/engines.mjs's,
// or Playwright's own.
export function tapObject(page, object, effect, what = object, { perTapMs = 3000, timeoutMs = 30000 } = {}) {
  return actUntil(page, object, effect, `${what} (tapping ${object})`,
    (p) => (page.can ? page.tap(p.x, p.y) : page.touchscreen.tap(p.x, p.y)), { perTryMs: perTapMs, timeoutMs });
}

// Where `object` is on the page, once it is there.
export async function pointOf(run, object, timeoutMs = 15000) {
  let point = null;
  await waitFor(async () => (point = await run.page.evaluate(objectOnPage, object)), `${object} on the screen`, timeoutMs);
  return point;
}

// Clicks `object` until `effect()` holds; `run` is watch()'s, or a page.
export function clickObject(run, object, effect, what = object) {
  const page = run.page || run;
  return actUntil(page, object, effect, `${what} (clicking ${object})`,
    (p) => (page.can ? page.click(p.x, p.y) : page.mouse.click(p.x, p.y)), { perTryMs: 2500 });
}

// The game loaded (or reloaded) to its start screen, then the board once its tiles
// have landed.
export async function openGame(run, address, { reload = false } = {}) {
  run.trace.length = 0;
  await (reload ? run.page.reload() : run.page.goto(address));
  await openBoard(run);
}

// From the start screen, once it is there, to the board once its tiles have landed.
export async function openBoard(run) {
  await waitFor(() => events(run, 'message', { name: 'TransitionDone', target: 'ScreenStart' }).length > 0,
    'the start screen', 60000);
  await clickObject(run, 'btnStart', () => events(run, 'spawn', { object: 'ScreenCategory' }).length > 0, 'the board');
  await waitFor(() => events(run, 'message', { name: 'TransitionOnDone', target: 'ScreenCategory' }).length > 0,
    'the board\'s tiles landed');
}

// The cards of a deck file: its scr_level component's entries (null without one).
export function cardsOf(deck) {
  let entries = null;
  (function walk(o) {
    if (entries || !o || typeof o !== 'object') return;
    if (o.type === 'scr_level') entries = o.entries || [];
    Object.values(o).forEach(walk);
  })(deck);
  return entries;
}

// An own deck's deck.json as the game's file system holds it, or null.
export const deckFile = (run, deck) => run.page.evaluate((p) => {
  try { return JSON.parse(FS.readFile(p, { encoding: 'utf8' })); } catch { return null; }
}, `/data/decks/${deck}/deck.json`);

// Decodes an 8-bit, non-interlaced RGB or RGBA PNG (what Chromium writes).
export function decodePng(buffer) {
  let width = 0, height = 0, channels = 0;
  const idat = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0 || (data[9] !== 2 && data[9] !== 6)) throw new Error('unsupported PNG');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

// A screenshot's colours on a grid of samples: how many distinct colours, the
// share of the most common one, and difference(other): the share of samples that
// changed markedly between two shots of the same size.
export function screenStats(png) {
  const { width, height, channels, pixels } = decodePng(png);
  const samples = [];
  const counts = new Map();
  const step = Math.max(1, Math.floor(Math.min(width, height) / 120));
  for (let y = 0; y < height; y += step) {
    for (let x = 0; x < width; x += step) {
      const i = (y * width + x) * channels;
      const rgb = [pixels[i], pixels[i + 1], pixels[i + 2]];
      samples.push(rgb);
      const key = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
      counts.set(key, (counts.get(key) || 0) + 1);
    }
  }
  const largest = Math.max(...counts.values());
  return {
    width, height, samples,
    colours: counts.size,
    largestShare: largest / samples.length,
    difference(other) {
      let changed = 0;
      const n = Math.min(samples.length, other.samples.length);
      for (let i = 0; i < n; ++i) {
        const [r, g, b] = samples[i], [r2, g2, b2] = other.samples[i];
        if (Math.abs(r - r2) + Math.abs(g - g2) + Math.abs(b - b2) > 60) ++changed;
      }
      return changed / n;
    },
  };
}
