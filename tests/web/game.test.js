// The web build in a phone-sized Chromium: touch play, saves across reloads, the page's lifecycle.
// Needs the build served at VANTOREL_WEB_URL (scripts/web-test does both).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {colourDistance, debugState, finger, gameView, inView, openGame, phone, pixels, share,
  startPlaying, useBrowser, waitFor} from './browser.js';

// Places in the game view, as fractions of its width and height from its top-left corner. Keep
// them in step with the scenes.
const JOYSTICK = {x: 0.5, y: 0.88};    // battle: the fixed joystick, bottom centre
const MENU_PLAY = {x: 0.5, y: 0.41};   // menu: the Play button
const MENU = 0;
const BATTLE = 1;
const PAUSE_RESUME = {x: 0.5, y: 0.47};  // battle: the pause panel's Resume
const EXIT_RESUME = {x: 0.5, y: 0.48};   // any scene: the exit panel's Resume
const EXIT_QUIT = {x: 0.5, y: 0.6};      // any scene: the exit panel's Exit
// The battle camera, centred on the origin, shows this many world units across and down.
const WORLD_WIDTH = 5.625;
const WORLD_HEIGHT = 10;

const browser = useBrowser();

function worldToPage(view, x, y) {
  return inView(view, 0.5 + x / WORLD_WIDTH, 0.5 - y / WORLD_HEIGHT);
}

async function enterBattle(page) {
  const s = await debugState(page);
  if (s.scene === MENU) await page.touchscreen.tap(...Object.values(inView(await gameView(page), MENU_PLAY.x, MENU_PLAY.y)));
  return waitFor(page, (st) => st.scene === BATTLE, 'the battle scene');
}

test('a finger on the joystick steers the plane while the battle runs', async () => {
  const context = await browser().newContext(phone);
  const {page, errors} = await openGame(context);

  await startPlaying(page);
  // The canvas fills the viewport and has a pixel for each device pixel, up to two to the page's one.
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, dpr: Math.min(2, devicePixelRatio)};
  });
  assert.deepEqual([canvas.cssW, canvas.cssH], [phone.viewport.width, phone.viewport.height]);
  assert.deepEqual([canvas.w, canvas.h], [canvas.cssW * canvas.dpr, canvas.cssH * canvas.dpr]);

  const start = await enterBattle(page);
  const view = await gameView(page);

  // The background covers the view.
  const a = await pixels(page);
  for (const fy of [0.15, 0.5, 0.75]) {
    const lit = share(a, a, inView(view, 0.5, fy), 0.4 * view.w, 0.05 * view.h, (p) => p[0] + p[1] + p[2] > 30);
    assert.ok(lit > 0.9, `the view is dark at height ${fy}`);
  }

  // The plane is drawn where the game says it is: untouched, it holds still there (while the
  // background may scroll by) ...
  await page.waitForTimeout(700);
  const b = await pixels(page);
  const still = await debugState(page);
  assert.equal(still.playerX, start.playerX, 'the plane moved with no finger on the screen');
  const unit = view.w / WORLD_WIDTH;
  const box = (s) => [worldToPage(view, s.playerX, s.playerY), 0.2 * unit, 0.2 * unit];
  const same = (p, q) => colourDistance(p, q) < 12;
  const differ = (p, q) => colourDistance(p, q) > 40;
  assert.ok(share(a, b, ...box(start), same) > 0.7, 'no steady plane at its place');

  // ... and holding the joystick to the right takes it right, away from where it was.
  const stick = inView(view, JOYSTICK.x, JOYSTICK.y);
  const touch = await finger(page);
  await touch.down(stick);
  await touch.move({x: stick.x + 0.12 * view.w, y: stick.y});
  await page.waitForTimeout(2500);
  const steered = await debugState(page);
  const c = await pixels(page);
  await touch.up();
  assert.ok(steered.playerX > start.playerX + 1, `the plane went from ${start.playerX} to ${steered.playerX}`);
  assert.ok(share(a, c, ...box(start), differ) > 0.3, 'the plane is still drawn where it was');
  assert.ok(share(a, c, ...box(steered), differ) > 0.3, 'the plane is not drawn where it went');

  // The battle goes on: enemies are launched (or shot down).
  await waitFor(page, (s) => s.launched > 0 || s.score > 0, 'the first enemy', 15000);
  assert.ok(steered.frames > start.frames);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a finished run is saved and still there after a reload', async () => {
  const context = await browser().newContext(phone);
  const first = await openGame(context);
  await startPlaying(first.page);
  await enterBattle(first.page);
  assert.equal(await first.page.evaluate(() => window.vantorel.savedRecord()), null, 'a new browser has no save');

  // Play a little, then end the run the way a last hit does: the score panel saves it.
  await first.page.waitForTimeout(1500);
  assert.ok(await first.page.evaluate(() => window.vantorel.endRun()));
  const finished = await debugState(first.page);
  let saved = null;
  for (let i = 0; i < 50 && !saved; ++i) {
    await first.page.waitForTimeout(100);
    saved = await first.page.evaluate(() => window.vantorel.savedRecord());
  }
  assert.ok(saved, 'no save file after the run ended');
  assert.equal(saved.scores.length, 3);
  assert.equal(saved.scores[0], finished.score);
  assert.equal(saved.stars, finished.stars);
  await first.page.evaluate(() => window.vantorel.persist());

  await first.page.reload();
  await startPlaying(first.page);
  assert.deepEqual(await first.page.evaluate(() => window.vantorel.savedRecord()), saved);
  assert.deepEqual(first.errors, []);
  await context.close();
});

test('the back button opens the exit panel and a hidden tab comes back paused', async () => {
  const context = await browser().newContext(phone);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  const view = await gameView(page);
  const tap = (place) => page.touchscreen.tap(...Object.values(inView(view, place.x, place.y)));
  const address = page.url();

  // In the menu, going back opens the exit panel; its Resume leaves the menu as it was.
  await page.goBack();
  await waitFor(page, (st) => st.scene === MENU && st.exitPanel && st.timeScale === 0, 'the menu\'s exit panel');
  await tap(EXIT_RESUME);
  await waitFor(page, (st) => st.scene === MENU && !st.exitPanel && st.timeScale === 1, 'the menu again');

  await enterBattle(page);
  assert.equal((await debugState(page)).pausePanel, false, 'the battle starts paused');

  // While the tab is hidden the game's time stands still: the joystick moves nothing.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {value: h, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const stick = inView(view, JOYSTICK.x, JOYSTICK.y);
  const touch = await finger(page);
  await setHidden(true);
  const paused = await debugState(page);
  await touch.down(stick);
  await touch.move({x: stick.x - 0.12 * view.w, y: stick.y});
  await page.waitForTimeout(1000);
  assert.equal((await debugState(page)).playerX, paused.playerX, 'the plane moved in a hidden tab');

  // Back in the tab, the battle waits behind its pause panel until the player resumes it.
  await setHidden(false);
  await page.waitForTimeout(1000);
  await touch.up();
  const back = await debugState(page);
  assert.equal(back.pausePanel, true, 'no pause panel on coming back');
  assert.equal(back.timeScale, 0);
  assert.equal(back.playerX, paused.playerX, 'the plane moved behind the pause panel');
  await tap(PAUSE_RESUME);
  await waitFor(page, (st) => st.timeScale === 1 && !st.pausePanel, 'the battle resumed');
  await touch.down(stick);
  await touch.move({x: stick.x - 0.12 * view.w, y: stick.y});
  await page.waitForTimeout(1000);
  await touch.up();
  assert.ok((await debugState(page)).playerX < paused.playerX, 'the plane did not move once resumed');

  // Going back stays on the game's page and opens the exit panel; its Resume plays on.
  await page.goBack();
  await waitFor(page, (st) => st.exitPanel && st.timeScale === 0, 'the exit panel');
  assert.equal(page.url(), address);
  assert.equal(await page.evaluate(() => window.vantorel.state()), 'playing');
  await tap(EXIT_RESUME);
  await waitFor(page, (st) => st.timeScale === 1 && !st.exitPanel, 'the battle resumed');

  // A page cannot close itself: Exit ends the game and leaves the page's closing screen.
  await page.goBack();
  await waitFor(page, (st) => st.exitPanel, 'the exit panel');
  await tap(EXIT_QUIT);
  await page.waitForFunction(() => window.vantorel.state() === 'stopped');
  assert.match(await page.textContent('#status'), /Tap to play again/);

  assert.deepEqual(errors, []);
  await context.close();
});

test('the game installs as an app and starts offline once visited', async () => {
  const context = await browser().newContext(phone);
  const {page, errors} = await openGame(context);

  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const m = await (await fetch(link.href)).json();
    const icons = await Promise.all(m.icons.map(async (icon) => {
      const image = new Image();
      image.src = new URL(icon.src, link.href);
      await image.decode();
      return `${icon.sizes} ${image.width}x${image.height}`;
    }));
    return {display: m.display, orientation: m.orientation, start: m.start_url, icons};
  });
  assert.deepEqual(manifest, {display: 'standalone', orientation: 'portrait', start: './',
    icons: ['192x192 192x192', '512x512 512x512']});

  // Only the service worker's cache may serve the files now, not the browser's own.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await (await context.newCDPSession(page)).send('Network.clearBrowserCache');
  await context.setOffline(true);
  await page.reload();
  await startPlaying(page);
  assert.ok((await debugState(page)).frames > 0);
  assert.deepEqual(errors, []);
  await context.close();
});
