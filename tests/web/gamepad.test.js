// A gamepad in the browser: the page's Gamepad API (a pad made by the test, as the browser hands
// one to the page) read by SDL, as on the desktop: A shows the ring on Play and taps it, the stick
// flies the plane both ways, Start pauses and B opens "Leave the game?".
// Needs the build served at VANTOREL_WEB_URL (scripts/web-test does both).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {openGame, phone, startPlaying, useBrowser, waitFor} from './browser.js';

const BATTLE = 1;
const A = 0, B = 1, START = 9;

const browser = useBrowser();

// A standard-mapping pad the page finds in navigator.getGamepads() from its start; every change
// moves its timestamp on, as a browser's does.
function plugPad() {
  const pad = {
    id: 'Test pad (STANDARD GAMEPAD Vendor: 045e Product: 028e)', index: 0, connected: true,
    mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0],
    buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
  };
  navigator.getGamepads = () => [pad, null, null, null];
  window.testPad = {
    button(i, down) {
      pad.buttons[i] = {pressed: down, touched: down, value: down ? 1 : 0};
      pad.timestamp += 1;
    },
    axis(i, v) {
      pad.axes[i] = v;
      pad.timestamp += 1;
    },
  };
}

async function press(page, button) {
  await page.evaluate((b) => window.testPad.button(b, true), button);
  await page.waitForTimeout(150);
  await page.evaluate((b) => window.testPad.button(b, false), button);
  await page.waitForTimeout(150);
}

test('a gamepad plays through the Gamepad API', async () => {
  const context = await browser().newContext(phone);
  await context.addInitScript(plugPad);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  await waitFor(page, (s) => s.buttons?.btnPlay, 'the menu');
  await press(page, A);
  await waitFor(page, (s) => s.focus === 'btnPlay', 'the ring on Play after A');
  await press(page, A);
  const battle = await waitFor(page, (s) => s.scene === BATTLE && s.playerX !== undefined && s.timeScale === 1,
    'the battle after A on Play', 30000);

  // A real stick reports where it rests before it is moved (SDL takes the first report of an
  // axis for its resting place).
  await page.evaluate(() => window.testPad.axis(0, 0.01));
  await page.waitForTimeout(200);
  await page.evaluate(() => window.testPad.axis(0, 1));
  const right = await waitFor(page, (s) => s.playerX > battle.playerX + 0.5, 'the plane flying right');
  await page.evaluate(() => window.testPad.axis(0, -1));
  await waitFor(page, (s) => s.playerX < right.playerX - 0.5, 'the plane flying left');
  await page.evaluate(() => window.testPad.axis(0, 0));

  await press(page, START);
  await waitFor(page, (s) => s.pausePanel && s.timeScale === 0, 'the pause panel after Start');
  await press(page, B);
  await waitFor(page, (s) => s.exitPanel, '"Leave the game?" after B');
  assert.deepEqual(errors, []);
  await context.close();
});
