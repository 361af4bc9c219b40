// The three browser engines the touch play-through and the corner walk-through run
// in, behind one small page interface:
//   chromium  Debian's Chromium, headless, through playwright-core;
//   webkit    WebKitGTK's MiniBrowser through its WebDriver (Debian's
//             webkit2gtk-driver) and selenium-webdriver, in the X display DISPLAY;
//   firefox   Firefox ESR through puppeteer-core over WebDriver BiDi, in DISPLAY
//             (headless Firefox here has no WebGL).
// scripts/test-web.sh installs the drivers (pinned) under build/web-deps/node/ and
// starts the X display. `page.can` says what an engine cannot be made to do, so a
// test can say which step it skips there and why.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import url from 'node:url';

import { launchBrowser, newTouchContext } from './web_page.mjs';

const here = path.dirname(url.fileURLToPath(import.meta.url));
const nodeModules = path.resolve(here, '../../build/web-deps/node/node_modules');
const load = (name, file) => import(url.pathToFileURL(path.join(nodeModules, name, file)).href);

export const engines = ['chromium', 'webkit', 'firefox'];

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The test's page script: messages the engine's driver cannot report as they come
// (WebKit's WebDriver has no console log) are kept on the page for polling. Served
// in the page's <head>, before the game's script takes its console.
export const consoleKeeper = `(function () {
  var kept = window.__kcConsole = [];
  ['log', 'info', 'warn', 'error', 'debug'].forEach(function (type) {
    var real = console[type];
    console[type] = function () {
      kept.push({ type: type === 'warn' ? 'warning' : type, text: Array.prototype.map.call(arguments, String).join(' ') });
      return real.apply(console, arguments);
    };
  });
  window.addEventListener('error', function (e) { kept.push({ type: 'pageerror', text: String(e.message) }); });
  window.addEventListener('unhandledrejection', function (e) { kept.push({ type: 'pageerror', text: String(e.reason) }); });
})();`;

// The engine's browser, `device`-sized ({ viewport, deviceScaleFactor, hasTouch }).
// `chromiumArgs`: more of Chromium's switches. It offers newContext() (a profile of
// its own: storage no other context sees), whose newPage() opens a page (a window of
// its own, so each page is shown and runs), and close(). Every engine's page offers:
//   goto(url), reload(), evaluate(fn, arg), screenshot(file), setViewport(w, h), sleep(ms),
//   tap(x, y) (a touch where the engine has touch, else a click), click(x, y),
//   press(x, y, ms) (a held mouse button), down(x, y) and up() (the same, held until
//   up), type(text), key(name), fill(selector, text),
//   front() (brought to the front), onConsole(fn({ type, text })) (type 'pageerror'
//   for an uncaught error), close(),
//   and `can` ({ touch, sound, blur, fakeMicrophone, fileChooser, ime, download }).
export async function openBrowser(engine, device, { chromiumArgs = [], phoneSound = false } = {}) {
  if (engine === 'chromium') return openChromium(device, chromiumArgs, phoneSound);
  if (engine === 'webkit') return openWebKit(device);
  if (engine === 'firefox') return openFirefox(device);
  throw new Error(`no such engine: ${engine}`);
}

// One page of a browser of its own, which goes with the page.
export async function openPage(engine, device, options = {}) {
  const browser = await openBrowser(engine, device, options);
  const page = await (await browser.newContext()).newPage();
  return { ...page, close: () => browser.close() };
}

// What Playwright's and Puppeteer's pages do the same way, their console and
// errors told alike.
function puppetPage(page, device, engine, can) {
  const listeners = [];
  page.on('console', (m) => listeners.forEach((fn) => fn({ type: m.type() === 'warn' ? 'warning' : m.type(), text: m.text() })));
  page.on('pageerror', (e) => listeners.forEach((fn) => fn({ type: 'pageerror', text: e.stack || String(e) })));
  return {
    engine,
    can,
    raw: page,
    goto: (address) => page.goto(address),
    reload: () => page.reload(),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    screenshot: (file) => page.screenshot({ path: file }),
    sleep,
    tap: (x, y) => (device.hasTouch ? page.touchscreen.tap(x, y) : page.mouse.click(x, y)),
    click: (x, y) => page.mouse.click(x, y),
    press: async (x, y, ms) => {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await sleep(ms);
      await page.mouse.up();
    },
    down: async (x, y) => {
      await page.mouse.move(x, y);
      await page.mouse.down();
    },
    up: () => page.mouse.up(),
    type: (text) => page.keyboard.type(text, { delay: 30 }),
    key: (name) => page.keyboard.press(name),
    front: () => page.bringToFront(),
    onConsole: (fn) => listeners.push(fn),
    close: () => page.close(),
  };
}

async function openChromium(device, chromiumArgs, phoneSound) {
  const browser = await launchBrowser(chromiumArgs);
  const can = { touch: !!device.hasTouch, sound: true, blur: true, fakeMicrophone: true, fileChooser: true, ime: true,
    download: true };
  const newContext = async () => {
    const context = phoneSound ? await newTouchContext(browser, device) : await browser.newContext({ ...device, acceptDownloads: true });
    return {
      newPage: async () => {
        const page = await context.newPage();
        return {
          ...puppetPage(page, device, 'chromium', can),
          setViewport: (width, height) => page.setViewportSize({ width, height }),
          fill: (selector, text) => page.fill(selector, text),
        };
      },
      close: () => context.close(),
    };
  };
  return { engine: 'chromium', can, newContext, close: () => browser.close() };
}

// A context is a WebDriver session of its own (a MiniBrowser whose storage no other
// session sees), its pages windows of it, each command sent to its own window. The
// window's inner size: WebDriver sizes the outer window, which under a bare X server
// is the same.
async function openWebKit(device) {
  const { Builder, Key, Capabilities } = await load('selenium-webdriver', 'index.js');
  const keyName = { Enter: Key.ENTER, Backspace: Key.BACK_SPACE };
  const can = { touch: false, sound: true, blur: true, fakeMicrophone: false, fileChooser: false, ime: false,
    download: false };
  const contexts = [];
  const newContext = async () => {
    const port = await freePort();
    const service = spawn(process.env.KC_WEBKITWEBDRIVER || '/usr/bin/WebKitWebDriver', [`--port=${port}`],
      { stdio: ['ignore', 'ignore', 'inherit'] });
    const capabilities = new Capabilities();
    capabilities.set('browserName', 'MiniBrowser');
    capabilities.set('webkitgtk:browserOptions', {
      binary: process.env.KC_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
      args: ['--automation'],
    });
    let driver;
    for (let attempt = 0; !driver; ++attempt) {
      try {
        driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(capabilities).build();
      } catch (error) {
        if (attempt > 50) throw error;
        await sleep(100);  // the driver is still starting
      }
    }
    // One command at a time, each in its page's window: the consoles are polled
    // beside the test's own commands.
    let queue = Promise.resolve();
    let current = await driver.getWindowHandle();
    let unused = current;  // the session's first window, for its first page
    const pages = [];
    const runIn = (handle, command) => {
      const done = queue.then(async () => {
        if (current !== handle) {
          await driver.switchTo().window(handle);
          current = handle;
        }
        return command();
      });
      queue = done.catch(() => {});
      return done;
    };
    const newPage = async () => {
      const handle = unused || await runIn(current, async () => {
        await driver.switchTo().newWindow('window');
        return (current = await driver.getWindowHandle());
      });
      unused = null;
      const run = (command) => runIn(handle, command);
      await run(() => driver.manage().window().setRect({ width: device.viewport.width, height: device.viewport.height }));
      const script = (fn) => `return (${fn}).apply(null, arguments);`;
      const listeners = [];
      let open = true;
      const poll = (async () => {
        while (open) {
          const kept = await run(() => driver.executeScript('return (window.__kcConsole || []).splice(0);')).catch(() => []);
          for (const message of kept || []) listeners.forEach((fn) => fn(message));
          await sleep(100);
        }
      })();
      const actions = () => driver.actions({ async: true });
      const at = (x, y) => actions().move({ x: Math.round(x), y: Math.round(y) });
      const page = {
        engine: 'webkit',
        // Its WebDriver makes mouse events of touch actions.
        can,
        goto: (address) => run(() => driver.get(address)),
        reload: () => run(() => driver.navigate().refresh()),
        evaluate: (fn, arg) => run(() => driver.executeScript(script(fn), arg)),
        screenshot: async (file) => fs.writeFileSync(file, Buffer.from(await run(() => driver.takeScreenshot()), 'base64')),
        setViewport: (width, height) => run(() => driver.manage().window().setRect({ width, height })),
        sleep,
        tap: (x, y) => run(() => at(x, y).click().perform()),
        click: (x, y) => run(() => at(x, y).click().perform()),
        press: (x, y, ms) => run(() => at(x, y).press().pause(ms).release().perform()),
        down: (x, y) => run(() => at(x, y).press().perform()),
        up: () => run(() => actions().release().perform()),
        type: (text) => run(async () => driver.switchTo().activeElement().then((e) => e.sendKeys(text))),
        key: (name) => run(async () => driver.switchTo().activeElement().then((e) => e.sendKeys(keyName[name] || name))),
        // As Playwright fills: the whole text selected and replaced by one insertion
        // (WebDriver's Element Clear would take the focus away first).
        fill: (selector, text) => run(() => driver.executeScript(`const e = document.querySelector(arguments[0]);
          e.focus(); e.select(); document.execCommand('insertText', false, arguments[1]);`, selector, text)),
        front: () => run(() => {}),
        onConsole: (fn) => listeners.push(fn),
        stop: async () => {
          open = false;
          await poll;
        },
        close: async () => {
          await page.stop();
          await run(() => driver.close());
        },
      };
      pages.push(page);
      return page;
    };
    const context = {
      newPage,
      close: async () => {
        await Promise.all(pages.map((page) => page.stop()));
        await driver.quit().catch(() => {});
        service.kill();
      },
    };
    contexts.push(context);
    return context;
  };
  return {
    engine: 'webkit', can, newContext,
    close: () => Promise.all(contexts.map((context) => context.close())),
  };
}

// A context is one of Firefox's user contexts (storage of its own), its pages
// windows of their own.
async function openFirefox(device) {
  const puppeteer = (await load('puppeteer-core', 'lib/puppeteer/puppeteer-core.js')).default;
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.KC_FIREFOX || '/usr/bin/firefox-esr',
    headless: false,
    protocol: 'webDriverBiDi',
    extraPrefsFirefox: {
      // The service worker on a plain-http 127.0.0.1, as in the other engines.
      'dom.serviceWorkers.testing.enabled': true,
    },
  });
  // Its audio contexts find no sound device to start on under a bare X server,
  // and its window never has the focus there, so no element hears focus or blur.
  // Touch actions over BiDi arrive as touch events, touch screen or not.
  const can = { touch: !!device.hasTouch, sound: false, blur: false, fakeMicrophone: false, fileChooser: false, ime: false,
    download: false };
  const viewport = (width, height) => ({ width, height, deviceScaleFactor: device.deviceScaleFactor || 1 });
  const newContext = async () => {
    const context = await browser.createBrowserContext();
    return {
      newPage: async () => {
        const page = await context.newPage({ type: 'window' });
        await page.setViewport(viewport(device.viewport.width, device.viewport.height));
        return {
          ...puppetPage(page, device, 'firefox', can),
          setViewport: (width, height) => page.setViewport(viewport(width, height)),
          fill: async (selector, text) => (await page.locator(selector)).fill(text),
        };
      },
      close: () => context.close(),
    };
  };
  return { engine: 'firefox', can, newContext, close: () => browser.close() };
}
