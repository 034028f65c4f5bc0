// How a battle feels in the hand, by touch on a 390 x 844 phone: after a game over the battle
// behind the score panel changes none of the figures shown; a phone turned sideways and back
// comes back paused until a tap on Resume. Needs the build served at VANTOREL_WEB_URL
// (scripts/web-test does both).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {debugState, nextFrame, openGame, startPlaying, tap, touchPhone, useBrowser, waitFor} from './browser.js';

const MENU = 0;
const BATTLE = 1;
const upright = touchPhone(390, 844);

const browser = useBrowser();

async function enterBattle(page) {
  await waitFor(page, (s) => s.scene === MENU && s.buttons.btnPlay, 'the menu');
  await tap(page, 'btnPlay');
  return waitFor(page, (s) => s.scene === BATTLE && s.lives > 0, 'the battle scene');
}

// The figures a player reads after the run: the counters, the panel's and the lives.
const FIGURES = ['txtScore', 'txtStarScore', 'txttotalscore', 'txttotalstars'];
function figuresOf(s) {
  const out = {lives: s.lives};
  for (const name of FIGURES) out[name] = s.labels[name];
  return out;
}

test('390x844: after a game over, hits and stars behind the panel change none of the figures shown', async () => {
  const context = await browser().newContext(upright);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  await enterBattle(page);
  await page.evaluate(() => window.vantorel.endRun());
  const over = await waitFor(page, (s) => s.labels.txttotalstars !== undefined && s.buttons.btnMenu, 'the score panel');
  const atTheEnd = figuresOf(over);
  for (const name of FIGURES) assert.notEqual(atTheEnd[name], undefined, `${name} is not shown`);
  assert.equal(atTheEnd.txtStarScore, atTheEnd.txttotalstars, 'the counter and the panel disagree at the end');

  // Ten seconds of a fast battle behind the panel: the plane swept from side to side by the
  // arrow keys (which it follows even now, and which fire), so it meets stars and planes, and a
  // hit every second.
  await page.evaluate(() => window.vantorel.speed(8));
  const end = Date.now() + 10000;
  let sweeps = 0;
  while (Date.now() < end) {
    const key = sweeps++ % 2 ? 'ArrowLeft' : 'ArrowRight';
    await page.keyboard.down(key);
    for (let i = 0; i < 2; ++i) {
      await page.waitForTimeout(250);
      const s = await debugState(page);
      for (const [name, shown] of Object.entries(figuresOf(s))) {
        // A boss behind the panel may hide the counters; a figure shown must be the run's.
        if (shown !== undefined) assert.equal(shown, atTheEnd[name], `${name} changed behind the panel`);
      }
    }
    await page.keyboard.up(key);
    await page.evaluate(() => window.vantorel.hit());
  }
  await page.evaluate(() => window.vantorel.speed(1));
  const behind = await debugState(page);
  assert.ok(behind.launched > 3, 'the battle went on behind the panel');

  // The menu adds the panel's stars to the saved total, and nothing else.
  await tap(page, 'btnMenu');
  const menu = await waitFor(page, (s) => s.scene === MENU && s.labels.txtStarTotal !== undefined, 'the menu');
  assert.equal(menu.labels.txtStarTotal, atTheEnd.txttotalstars);
  assert.deepEqual(errors, []);
  await context.close();
});

test('390x844: turned sideways and back, the battle stays paused until Resume is tapped', async () => {
  const context = await browser().newContext(upright);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  await enterBattle(page);
  await waitFor(page, (s) => s.timeScale === 1, 'the battle to run');
  await page.setViewportSize({width: 844, height: 390});
  await page.waitForSelector('#upright', {state: 'visible', timeout: 3000});
  await page.setViewportSize({width: 390, height: 844});
  await page.waitForSelector('#upright', {state: 'hidden', timeout: 3000});
  const back = await waitFor(page, (s) => s.pausePanel, 'the pause panel', 3000);
  assert.equal(back.timeScale, 0);

  // Two seconds later nothing has moved.
  await page.waitForTimeout(2000);
  const later = await debugState(page);
  assert.ok(later.frames > back.frames, 'no frames drawn');
  assert.equal(later.timeScale, 0, 'the battle ran again by itself');
  assert.equal(later.pausePanel, true);
  assert.equal(later.launched, back.launched, 'enemies came while paused');

  await tap(page, 'btnResume');
  await nextFrame(page);
  const resumed = await waitFor(page, (s) => !s.pausePanel, 'the pause panel to close', 3000);
  assert.equal(resumed.timeScale, 1);
  assert.deepEqual(errors, []);
  await context.close();
});
