// The game in a phone's hand, by touch at 390 x 844 and held sideways at 844 x 390: the lives
// beside the score and the first battle's hint, the screen that asks a phone on its side to be
// turned upright while the game holds still, and the settings kept across a reload. Needs the
// build served at VANTOREL_WEB_URL (scripts/web-test does both).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {debugState, finger, nextFrame, openGame, pixels, startPlaying, tap, touchPhone,
  useBrowser, waitFor, widgetOnPage} from './browser.js';

const MENU = 0;
const BATTLE = 1;
const upright = touchPhone(390, 844);

const browser = useBrowser();

async function enterBattle(page) {
  await waitFor(page, (s) => s.scene === MENU && s.buttons.btnPlay, 'the menu');
  await tap(page, 'btnPlay');
  return waitFor(page, (s) => s.scene === BATTLE && s.lives > 0, 'the battle scene');
}

// Whether a heart is drawn full (red) at the middle of the widget.
async function heartIsFull(page, name) {
  const heart = await widgetOnPage(page, name);
  const [r, g, b] = (await pixels(page)).pixel(heart.centre);
  return r > 150 && r > 2 * g && r > 2 * b;
}

test('390x844: four hearts beside the score lose one with each hit; the hint goes once the player steers', async () => {
  const context = await browser().newContext(upright);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  // Three device pixels to the page's one: the canvas keeps two, and the browser scales it up.
  const backing = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.width, c.height, c.clientWidth, c.clientHeight];
  });
  assert.deepEqual(backing, [780, 1688, 390, 844]);
  let s = await enterBattle(page);
  assert.equal(s.health, 3);
  assert.equal(s.lives, 4);
  const score = await widgetOnPage(page, 'txtScore');
  const first = await widgetOnPage(page, 'imgLife1');
  assert.ok(first.y > score.y && first.y < score.y + 2 * score.h, 'the hearts are not by the score');
  assert.equal(await widgetOnPage(page, 'imgLife5'), null, 'a fifth heart before any extra life');
  assert.ok(await heartIsFull(page, 'imgLife4'));

  assert.ok(await page.evaluate(() => window.vantorel.hit()));
  s = await waitFor(page, (st) => st.lives === 3, 'one heart fewer', 3000);
  assert.equal(s.health, 2);
  await page.waitForTimeout(600);  // the hit's red flush is over
  assert.equal(await heartIsFull(page, 'imgLife4'), false, 'the lost heart is still drawn full');
  assert.ok(await heartIsFull(page, 'imgLife3'));

  // A fresh install's first battle: the hint, until the finger has slid on the stick a moment.
  assert.ok(await widgetOnPage(page, 'txtHint'), 'no hint in the first battle');
  const stick = await widgetOnPage(page, 'fixedJoystick');
  const touch = await finger(page);
  await touch.down(stick.centre);
  await touch.move({x: stick.centre.x + stick.w / 5, y: stick.centre.y});
  await waitFor(page, (st) => st.labels.txtHint === undefined, 'the hint to go while the player flies', 10000);
  await touch.up();
  assert.deepEqual(errors, []);
  await context.close();
});

test('844x390: a phone on its side is asked to turn upright, the game holds still, and a battle comes back paused', async () => {
  // Held sideways from the start, the page asks before anything else.
  const sideways = await browser().newContext(touchPhone(844, 390));
  const first = await openGame(sideways);
  await first.page.waitForSelector('#upright', {state: 'visible', timeout: 60000});
  assert.match(await first.page.textContent('#upright'), /Turn your phone upright/);
  await sideways.close();

  const context = await browser().newContext(upright);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  assert.equal(await page.isVisible('#upright'), false);
  await enterBattle(page);
  const turns = [
    {name: 'a running battle', paused: false},
    {name: 'a paused battle', paused: true},
  ];
  for (const turn of turns) {
    if (turn.paused) await tap(page, 'btnPause');
    await page.setViewportSize({width: 844, height: 390});
    await page.waitForSelector('#upright', {state: 'visible', timeout: 3000});
    const held = await waitFor(page, (st) => st.timeScale === 0, 'game time to stop', 3000);
    assert.equal(held.pausePanel, true, `${turn.name}: no pause panel under the screen`);
    // Nothing under the screen takes a finger, and game time stands still while frames go on.
    await tap(page, 'btnResume');
    await page.waitForTimeout(500);
    const later = await debugState(page);
    assert.ok(later.frames > held.frames);
    assert.equal(later.timeScale, 0);
    assert.equal(later.pausePanel, true, `${turn.name}: a tap went through the screen`);
    assert.equal(later.launched, held.launched, `${turn.name}: enemies came under the screen`);

    await page.setViewportSize({width: 390, height: 844});
    await page.waitForSelector('#upright', {state: 'hidden', timeout: 3000});
    await nextFrame(page);
    const back = await debugState(page);
    assert.equal(back.timeScale, 0, `${turn.name}: the battle ran again by itself`);
    assert.equal(back.pausePanel, true, `${turn.name}: not behind its pause panel`);
    await tap(page, 'btnResume');
    await waitFor(page, (st) => st.timeScale === 1 && !st.pausePanel, 'Resume', 3000);
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test('the settings are kept across a reload; reduced motion starts from the browser\'s own', async () => {
  const context = await browser().newContext(touchPhone(390, 844, {reducedMotion: 'reduce'}));
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  await waitFor(page, (s) => s.scene === MENU && s.buttons.btnSettings, 'the menu');
  await tap(page, 'btnSettings');
  let s = await waitFor(page, (st) => st.labels.txtVibrationState, 'the settings panel');
  assert.equal(s.labels.txtVibrationState, 'On');
  assert.equal(s.labels.txtMotionState, 'On', 'the browser asks for reduced motion');
  assert.ok(s.buttons.btnFullscreen, 'this browser lets the page fill the screen');
  // The panel covers the menu: a tap where Play is starts nothing.
  await tap(page, 'btnPlay');
  await page.waitForTimeout(300);
  assert.equal(await widgetOnPage(page, 'panelProgress'), null, 'Play was tapped through the panel');
  await tap(page, 'btnVibration');
  await tap(page, 'btnMotion');
  s = await debugState(page);
  assert.deepEqual([s.labels.txtVibrationState, s.labels.txtMotionState], ['Off', 'Off']);

  await page.reload();
  await startPlaying(page);
  await waitFor(page, (st) => st.scene === MENU && st.buttons.btnSettings, 'the menu again');
  await tap(page, 'btnSettings');
  s = await waitFor(page, (st) => st.labels.txtVibrationState, 'the settings panel again');
  assert.deepEqual([s.labels.txtVibrationState, s.labels.txtMotionState], ['Off', 'Off'],
    'the settings were lost on reload');
  assert.deepEqual(errors, []);
  await context.close();
});
