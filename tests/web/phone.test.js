// The web build on phones of several shapes, with touch (and a wide window, with the mouse): a
// finger lands where it touches whatever the letterbox bars, the bars show the scene's picture, a save the game has shown survives a
// reload or a closed tab at once, and a page that cannot load says so and loads again on a tap.
// Needs the build served at VANTOREL_WEB_URL (scripts/web-test does both).
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {debugState, finger, gameView, inView, mouseAsFinger, openGame, phone, phoneShapes, pixels,
  share, startPlaying, url, useBrowser, waitFor, widgetOnPage} from './browser.js';

const MENU = 0;
const BATTLE = 1;
const MENU_PLAY = {x: 0.5, y: 0.62};  // the menu's Play button, as fractions of the game view

const browser = useBrowser();

// A finger, or the mouse of a window without touch.
async function pointer(page) {
  return (await page.evaluate(() => matchMedia('(pointer: coarse)').matches)) ? finger(page) : mouseAsFinger(page);
}

// A finger put down and lifted a frame later, as fingers are.
async function tap(page, p) {
  const touch = await pointer(page);
  await touch.down(p);
  await nextFrame(page);
  await touch.up();
}

async function nextFrame(page) {
  const frames = (await debugState(page)).frames;
  await waitFor(page, (s) => s.frames > frames, 'a frame', 5000);
}

async function enterBattle(page) {
  const s = await debugState(page);
  if (s.scene === MENU) {
    const play = await widgetOnPage(page, 'btnPlay');
    await tap(page, play ? play.centre : inView(await gameView(page), MENU_PLAY.x, MENU_PLAY.y));
  }
  return waitFor(page, (st) => st.scene === BATTLE && st.stickX !== undefined, 'the battle scene');
}

// Waits until the widget stops moving (panels slide in) and gives its place.
async function settledWidget(page, name) {
  let last = null;
  for (let i = 0; i < 50; ++i) {
    const r = await widgetOnPage(page, name);
    if (r && last && Math.abs(r.x - last.x) < 0.5 && Math.abs(r.y - last.y) < 0.5) return r;
    last = r;
    await page.waitForTimeout(100);
  }
  throw new Error(`${name} never settled`);
}

// The bars beside the game view show the scene's picture rather than black.
async function assertBarsLit(page, shape, view, scene) {
  if (shape.bars === 'none') return;
  const shot = await pixels(page);
  const lit = (p) => p[0] + p[1] + p[2] > 30;
  const bars = view.y > 1
    ? [{x: view.x + view.w / 2, y: view.y / 2, hw: 0.45 * view.w, hh: view.y / 2 - 1},
      {x: view.x + view.w / 2, y: shape.height - view.y / 2, hw: 0.45 * view.w, hh: view.y / 2 - 1}]
    : [{x: view.x / 2, y: shape.height / 2, hw: view.x / 2 - 1, hh: 0.45 * shape.height},
      {x: shape.width - view.x / 2, y: shape.height / 2, hw: view.x / 2 - 1, hh: 0.45 * shape.height}];
  for (const b of bars) {
    assert.ok(share(shot, shot, b, b.hw, b.hh, lit) > 0.9, `a bar ${shape.bars} is dark in ${scene}`);
  }
}

describe('on every phone shape', () => {
  for (const shape of phoneShapes) {
    test(`${shape.name}: touches land on what is drawn, and the bars show the scene`, async () => {
      const context = await browser().newContext(shape.context);
      const {page, errors} = await openGame(context);
      await startPlaying(page);
      const view = await gameView(page);
      await assertBarsLit(page, shape, view, 'the menu');
      await enterBattle(page);

      // A finger held on the drawn stick's centre leaves it centred; a slide of a fifth of the
      // stick's width to the right gives the same value on every shape. The stick reaches full
      // scale at 0.8 of its half width, so a fifth of its width is half scale.
      const stick = await widgetOnPage(page, 'fixedJoystick');
      const touch = await pointer(page);
      await touch.down(stick.centre);
      await nextFrame(page);
      const held = await debugState(page);
      assert.deepEqual([held.stickX, held.stickY], [0, 0], 'the knob left the centre of the ring');
      await touch.move({x: stick.centre.x + stick.w / 5, y: stick.centre.y});
      await nextFrame(page);
      const slid = await debugState(page);
      await touch.up();
      assert.ok(Math.abs(slid.stickX - 0.5) < 0.04, `a slide of a fifth of the stick gave ${slid.stickX}`);
      assert.ok(Math.abs(slid.stickY) < 0.04, `a sideways slide moved the knob up or down: ${slid.stickY}`);

      // The bars beside the game view continue the battle's background, not black.
      await assertBarsLit(page, shape, view, 'the battle');

      // After the last hit, "Play again": a tap 20 px above it does nothing, one just inside its
      // bottom edge starts a new run.
      assert.ok(await page.evaluate(() => window.vantorel.endRun()));
      const again = await settledWidget(page, 'btnPlayAgain');
      await tap(page, {x: again.centre.x, y: again.y - 20});
      await page.waitForTimeout(500);
      assert.equal((await debugState(page)).health, 0, 'a tap above "Play again" started a run');
      await tap(page, {x: again.centre.x, y: again.y + again.h - 3});
      await waitFor(page, (s) => s.scene === BATTLE && s.health > 0, 'a new run', 5000);

      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

// The game logs its save as done; the page reloads, or the test closes the tab, on that line.
test('a save the game has reported survives a reload or a closed tab at once', async () => {
  const ends = {
    'a reload': async (page) => {
      await page.waitForEvent('framenavigated', {timeout: 10000});
      return page;
    },
    'a closed tab': async (page) => {
      await page.waitForEvent('console', {predicate: (m) => m.text().includes('File saved successfully')});
      await page.close({runBeforeUnload: true});
      return (await openGame(page.context())).page;
    },
  };
  for (const [end, reopen] of Object.entries(ends)) {
    // A new context each time: a browser with no save before this run.
    const context = await browser().newContext(phone);
    if (end === 'a reload') {
      await context.addInitScript(() => {
        for (const level of ['log', 'warn']) {
          const write = console[level];
          console[level] = (...args) => {
            write(...args);
            if (String(args[0]).includes('File saved successfully') && !sessionStorage.getItem('reloaded')) {
              sessionStorage.setItem('reloaded', '1');
              location.reload();
            }
          };
        }
      });
    }
    const {page} = await openGame(context);
    await startPlaying(page);
    await enterBattle(page);
    assert.equal(await page.evaluate(() => window.vantorel.savedRecord()), null);
    await page.waitForTimeout(1000);
    const ended = page.evaluate(() => window.vantorel.endRun()).catch(() => true);
    const again = await reopen(page);
    assert.ok(await ended);
    await startPlaying(again);
    const saved = await again.evaluate(() => window.vantorel.savedRecord());
    assert.ok(saved, `lost on ${end}`);
    assert.equal(saved.scores.length, 3);
    await context.close();
  }
});

// Pages that break one way on their first load and work on the next.
const breakdowns = [
  ...['vantorel.data', 'vantorel.wasm', 'vantorel.js'].map((file) => ({
    what: `a reset connection for ${file}`,
    async arrange(context) {
      let broken = false;
      await context.route(`**/${file}`, (route) => {
        if (broken) return route.continue();
        broken = true;
        return route.abort('connectionreset');
      });
    },
  })),
  {
    what: 'a 404 for vantorel.wasm',
    async arrange(context) {
      let broken = false;
      await context.route('**/vantorel.wasm', (route) => {
        if (broken) return route.continue();
        broken = true;
        return route.fulfill({status: 404, body: 'gone'});
      });
    },
  },
  {
    what: 'an IndexedDB that never answers',
    async arrange(context) {
      await context.addInitScript(() => {
        if (sessionStorage.getItem('storage-hung')) return;
        sessionStorage.setItem('storage-hung', '1');
        IDBFactory.prototype.open = function () {
          return Object.create(IDBOpenDBRequest.prototype);  // no event will ever come
        };
      });
    },
  },
];

describe('a page that cannot load', () => {
  for (const b of breakdowns) {
    test(`${b.what} ends in "could not load", and a tap tries again`, async () => {
      // The service worker would answer from its own cache, out of the routes' reach.
      const context = await browser().newContext({...phone, serviceWorkers: 'block'});
      await b.arrange(context);
      const {page, uncaught} = await openGame(context);
      await page.waitForFunction(() => window.vantorel.state() === 'stopped', null, {timeout: 8000});
      const text = await page.textContent('#status');
      assert.match(text, /^The game could not load \(.+\)\. Tap to try again\.$/);
      await page.touchscreen.tap(180, 320);  // the message, not the game, takes this one
      await page.waitForURL(url);
      await startPlaying(page);
      assert.ok((await debugState(page)).frames > 0);
      assert.deepEqual(uncaught, []);
      await context.close();
    });
  }
});

test('a browser without WebGL is told it cannot draw the game', async () => {
  const context = await browser().newContext(phone);
  await context.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
    };
  });
  const {page, uncaught} = await openGame(context);
  await page.waitForFunction(() => window.vantorel.state() === 'stopped', null, {timeout: 60000});
  assert.equal(await page.textContent('#status'),
    'The game stopped (this browser cannot draw it: WebGL is turned off or missing). Tap to start again.');
  assert.deepEqual(uncaught, []);
  await context.close();
});

test('without IndexedDB the game starts without saves and says so once', async () => {
  const context = await browser().newContext(phone);
  await context.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', {value: undefined});
  });
  const {page, uncaught} = await openGame(context);
  await page.waitForFunction(() => window.vantorel.state() !== 'loading', null, {timeout: 60000});
  assert.equal(await page.evaluate(() => window.vantorel.state()), 'ready', await page.textContent('#status'));
  assert.match(await page.textContent('#note'), /^Saves are off/);
  await startPlaying(page);
  await enterBattle(page);
  assert.ok(await page.evaluate(() => window.vantorel.endRun()));
  await nextFrame(page);
  assert.ok(await page.evaluate(() => window.vantorel.savedRecord()), 'the run is not kept for this visit');
  assert.equal(await page.isVisible('#note'), false, 'the note stays on screen while playing');
  assert.deepEqual(uncaught, []);
  await context.close();
});

test('the server sends each file compressed, as the browser accepts', async () => {
  for (const [file, type] of [['vantorel.wasm', 'application/wasm'], ['vantorel.js', 'text/javascript'],
    ['vantorel.data', 'application/octet-stream'], ['', 'text/html']]) {
    const plain = await fetch(url + file, {headers: {'Accept-Encoding': 'identity'}});
    assert.equal(plain.headers.get('content-encoding'), null);
    const plainBytes = Buffer.from(await plain.arrayBuffer());
    for (const encoding of ['br', 'gzip']) {
      // Node's fetch decodes what it is sent, so the body must come out as the plain file.
      const packed = await fetch(url + file, {headers: {'Accept-Encoding': encoding}});
      assert.equal(packed.headers.get('content-encoding'), encoding, `${file || 'the page'} as ${encoding}`);
      assert.ok(packed.headers.get('content-type').startsWith(type), packed.headers.get('content-type'));
      assert.match(packed.headers.get('vary'), /Accept-Encoding/);
      assert.ok(Number(packed.headers.get('content-length')) < 0.7 * plainBytes.length, `${file || 'the page'} is hardly smaller`);
      assert.ok(Buffer.from(await packed.arrayBuffer()).equals(plainBytes), `${file} as ${encoding} decodes to another file`);
    }
  }
});
