// Drives the web build in the system's Chromium as a phone would: portrait, touch, high density.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, afterEach, before, beforeEach} from 'node:test';
import {chromium} from 'playwright-core';

export const url = process.env.VANTOREL_WEB_URL || 'http://127.0.0.1:8080/';

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
  } catch {
    throw new Error('chromium is not on PATH (apt-get install chromium)');
  }
}

// Software WebGL and none of the browser's own traffic. Chromium's sandbox cannot start as root.
// Without a GPU Chromium composites in software, which reads every frame of a WebGL canvas back
// into memory on the page's thread; with VANTOREL_WEB_COMPOSITING=gpu it composites through its GPU
// process on SwiftShader instead, as a phone's GPU would take the canvas (scripts/web-bench
// --gpu-compositing).
function launchOptions() {
  const gpu = process.env.VANTOREL_WEB_COMPOSITING === 'gpu'
    ? ['--use-angle=swiftshader', '--ignore-gpu-blocklist'] : ['--disable-gpu'];
  const args = [...gpu, '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  const root = process.getuid && process.getuid() === 0;
  if (root) args.push('--no-sandbox');
  return {executablePath: chromiumPath(), headless: true, args, chromiumSandbox: !root};
}

// Every browser a test file opened and has not closed yet, for the time limit below.
const openBrowsers = new Set();
function tracked(browser) {
  openBrowsers.add(browser);
  const close = browser.close.bind(browser);
  browser.close = async (...args) => {
    openBrowsers.delete(browser);
    return close(...args);
  };
  return browser;
}

export async function launch() {
  return tracked(await chromium.launch(launchOptions()));
}

// Each test has a time limit (VANTOREL_WEB_TEST_LIMIT_S seconds, 300 unless told): past it the
// test's browsers are closed, so whatever it awaits fails and the failure is reported, instead of
// the suite hanging on one test. A test stuck on something that is no browser ends the run soon
// after.
const LIMIT_MS = 1000 * (Number(process.env.VANTOREL_WEB_TEST_LIMIT_S) || 300);
// Only under the test runner: bench.js and screenshot.js drive a browser without it.
if (process.env.NODE_TEST_CONTEXT) {
  let watchdog = null;
  let stopper = null;
  let running = 0;  // counts the tests begun; the one running is over once afterEach has seen it
  let over = 0;
  const closeAll = () => Promise.allSettled([...openBrowsers].map((b) => b.close()));
  beforeEach((t) => {
    const number = ++running;
    watchdog = setTimeout(() => {
      console.error(`"${t.name}" ran past its time limit of ${LIMIT_MS / 1000} s: closing its browsers`);
      process.exitCode = 1;
      closeAll().then(() => {
        if (over >= number) return;  // it ended once its browsers were gone
        stopper = setTimeout(() => {
          console.error(`"${t.name}" still runs with its browsers closed: stopping`);
          process.exit(1);
        }, 15000);
        stopper.unref();
      });
    }, LIMIT_MS);
    watchdog.unref();
  });
  afterEach(() => {
    over = running;
    clearTimeout(watchdog);
    clearTimeout(stopper);
  });
  after(closeAll);
}

// One browser for a test file: launched before its first test and closed after its last. Returns
// the way to reach it from the tests.
export function useBrowser() {
  let browser;
  before(async () => {
    browser = await launch();
  });
  // A test past its time limit closed it: the next one gets a new one.
  if (process.env.NODE_TEST_CONTEXT) {
    beforeEach(async () => {
      if (browser && !openBrowsers.has(browser)) browser = await launch();
    });
  }
  after(async () => {
    await browser?.close();
  });
  return () => browser;
}

// A browser with a profile on disk, gone once closed. A quota set through the debugging protocol
// (Storage.overrideQuotaForOrigin) holds only there, not in the throwaway contexts of launch().
export async function launchWithProfile(contextOptions = phone) {
  const dir = mkdtempSync(join(tmpdir(), 'vantorel-profile-'));
  const context = tracked(await chromium.launchPersistentContext(dir, {...launchOptions(), ...contextOptions}));
  return {
    context,
    async close() {
      await context.close();
      rmSync(dir, {recursive: true, force: true});
    },
  };
}

export const phone = {viewport: {width: 360, height: 640}, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

// Phones as held: the one page exactly 9:16 and two taller ones (most phones); and a wide window
// driven by a mouse (a phone on its side is asked to turn upright instead, see handheld.test.js).
export const phoneShapes = [
  {name: '360x640', width: 360, height: 640, bars: 'none'},
  {name: '390x844', width: 390, height: 844, bars: 'above and below'},
  {name: '360x800', width: 360, height: 800, bars: 'above and below'},
  {name: '844x390 window', width: 844, height: 390, bars: 'left and right', mouse: true},
].map((s) => ({...s, context: s.mouse
  ? {viewport: {width: s.width, height: s.height}, deviceScaleFactor: 2}
  : {...phone, viewport: {width: s.width, height: s.height}}}));

// Opens the game in a page of `context`; `errors` collects console errors and uncaught exceptions,
// `uncaught` the uncaught exceptions alone.
export async function openGame(context) {
  const page = await context.newPage();
  const errors = [];
  const uncaught = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => {
    errors.push(String(e));
    uncaught.push(String(e));
  });
  await page.goto(url);
  return {page, errors, uncaught};
}

// Where the game draws the widget of that name, in page pixels; null when it is not shown.
export async function widgetOnPage(page, name) {
  const r = await page.evaluate((n) => window.vantorel.widget(n), name);
  if (!r) return null;
  const view = await gameView(page);
  return {x: view.x + r.x * view.w, y: view.y + r.y * view.h, w: r.w * view.w, h: r.h * view.h,
    centre: {x: view.x + (r.x + r.w / 2) * view.w, y: view.y + (r.y + r.h / 2) * view.h}};
}

export function debugState(page) {
  return page.evaluate(() => window.vantorel.debugState());
}

export async function waitFor(page, predicate, what, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await debugState(page);
    if (predicate(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
    await page.waitForTimeout(100);
  }
}

// The game's portrait 9:16 view, letterboxed inside the canvas, in page pixels.
export function gameView(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const w = Math.min(r.width, (r.height * 9) / 16);
    const h = (w * 16) / 9;
    return {x: r.left + (r.width - w) / 2, y: r.top + (r.height - h) / 2, w, h};
  });
}

// A point given as fractions of the game view (from its top-left corner) in page pixels.
// A finger's tap at a point given as fractions of the game view.
export async function tapInView(page, place) {
  const at = inView(await gameView(page), place.x, place.y);
  await page.touchscreen.tap(at.x, at.y);
}

export function inView(view, fx, fy) {
  return {x: view.x + fx * view.w, y: view.y + fy * view.h};
}

// Waits for the first frame, then taps "Tap to play" and waits for the game to take over.
export async function startPlaying(page) {
  await page.waitForFunction(() => window.vantorel && window.vantorel.state() !== 'loading', null, {timeout: 60000});
  const state = await page.evaluate(() => window.vantorel.state());
  if (state !== 'ready') throw new Error(`the page stopped while loading: ${await page.textContent('#status')}`);
  const view = await gameView(page);
  const [x, y] = [view.x + view.w / 2, view.y + view.h / 2];
  if (await page.evaluate(() => navigator.maxTouchPoints > 0)) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  await page.waitForFunction(() => window.vantorel.state() === 'playing', null, {timeout: 5000});
}

// The mouse, held, moved and let go, with the same calls as a finger.
export function mouseAsFinger(page) {
  return {
    down: async (p) => {
      await page.mouse.move(p.x, p.y);
      await page.mouse.down();
    },
    move: (p) => page.mouse.move(p.x, p.y),
    up: () => page.mouse.up(),
  };
}

// One finger held on the screen, moved and lifted through the browser's own touch input.
export async function finger(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  return {
    down: (p) => send('touchStart', [{x: p.x, y: p.y, id: 1}]),
    move: (p) => send('touchMove', [{x: p.x, y: p.y, id: 1}]),
    up: () => send('touchEnd', []),
  };
}

// The page as drawn, one RGBA value per page pixel; pixel(p) gives [r, g, b] at a page point.
export async function pixels(page) {
  const png = await page.screenshot({scale: 'css'});
  const {width, height, data} = await page.evaluate(async (b64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${b64}`;
    await image.decode();
    const c = new OffscreenCanvas(image.width, image.height);
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const bytes = g.getImageData(0, 0, image.width, image.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return {width: image.width, height: image.height, data: btoa(text)};
  }, png.toString('base64'));
  const rgba = Buffer.from(data, 'base64');
  return {
    width,
    height,
    pixel(p) {
      const i = (Math.round(p.y) * width + Math.round(p.x)) * 4;
      return [rgba[i], rgba[i + 1], rgba[i + 2]];
    },
  };
}

// Share of the points of a box (centre c, half sizes hw, hh, page pixels) for which test(a, b)
// holds, a and b being the colours of two pictures there.
export function share(pa, pb, c, hw, hh, test) {
  let hits = 0;
  let all = 0;
  for (let y = c.y - hh; y <= c.y + hh; y += 2) {
    for (let x = c.x - hw; x <= c.x + hw; x += 2) {
      all++;
      if (test(pa.pixel({x, y}), pb.pixel({x, y}))) hits++;
    }
  }
  return hits / all;
}

export const colourDistance = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);

// A save of `stars` stars and scores {40, 0, 0}, in the game's own file format.
export function saveBytes(stars) {
  const bytes = [];
  const int32 = (v) => bytes.push(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, (v >>> 24) & 0xff);
  const string = (s) => {
    bytes.push(s.length);
    for (const c of s) bytes.push(c.charCodeAt(0));
  };
  bytes.push(0);
  [1, -1, 1, 0].forEach(int32);
  bytes.push(12);
  int32(2);
  string('Vantorel, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null');
  bytes.push(5);
  int32(1);
  string('PlayerData');
  int32(3);
  ['stars', 'scores', 'level'].forEach(string);
  bytes.push(0, 7, 0, 8, 8, 8);
  int32(2);
  int32(stars);
  bytes.push(9);
  int32(3);
  int32(1);
  bytes.push(15);
  int32(3);
  int32(3);
  bytes.push(8);
  [40, 0, 0].forEach(int32);
  bytes.push(11);
  return bytes;
}

// Puts the save where the page's persistent folder keeps its files, before the game first loads
// (from another page of the site, which is enough for the browser's storage).
export async function seedSave(page, stars) {
  await page.goto(new URL('manifest.webmanifest', url).href);
  await page.evaluate((bytes) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/persistent', 21);
    open.onupgradeneeded = () => {
      const store = open.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put(
        {timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(bytes)},
        '/persistent/thescores.fun');
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
    };
  }), saveBytes(stars));
}

// A phone of the given page size as the newer ones are: touch, dense pixels.
export function touchPhone(width, height, more = {}) {
  return {viewport: {width, height}, deviceScaleFactor: 3, isMobile: true, hasTouch: true, ...more};
}

export async function nextFrame(page) {
  const frames = (await debugState(page)).frames;
  await waitFor(page, (s) => s.frames > frames, 'a frame', 5000);
}

// A finger put down on a point (or on the widget of that name) and lifted a frame later.
export async function tap(page, where) {
  const p = typeof where === 'string' ? (await widgetOnPage(page, where))?.centre : where;
  if (!p) throw new Error(`${where} is not shown`);
  const touch = await finger(page);
  await touch.down(p);
  await nextFrame(page);
  await touch.up();
  await nextFrame(page);
}
