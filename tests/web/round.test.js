// One round of the game by touch, as a player on a phone plays it: the menu, a background chosen,
// the music switched off and on, Play and its loading panel, the battle on the chosen background,
// pause, resume, quit to the menu, a finished run whose score and stars the menu then shows, and
// the way out. Taps go where the game says its buttons are (the debug
// read-out); what happened is read from the canvas and from the labels' texts.
// Needs the build served at VANTOREL_WEB_URL (scripts/web-test does both).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {colourDistance, debugState, gameView, inView, openGame, phone, pixels, share,
  startPlaying, useBrowser, waitFor} from './browser.js';

const MENU = 0;
const BATTLE = 1;

const browser = useBrowser();

// Where the game draws a button now, in page pixels; waits until it is shown.
async function buttonAt(page, name) {
  const s = await waitFor(page, (st) => st.buttons && st.buttons[name], `the button ${name}`);
  const [fx, fy] = s.buttons[name];
  return inView(await gameView(page), fx, fy);
}

async function tap(page, name) {
  const p = await buttonAt(page, name);
  await page.touchscreen.tap(p.x, p.y);
  return p;
}

// The mean colour of a box (centre c, half sizes hw, hh, page pixels).
function mean(pic, c, hw, hh) {
  const sum = [0, 0, 0];
  let n = 0;
  for (let y = c.y - hh; y <= c.y + hh; y += 2) {
    for (let x = c.x - hw; x <= c.x + hw; x += 2) {
      const p = pic.pixel({x, y});
      for (let i = 0; i < 3; ++i) sum[i] += p[i];
      n++;
    }
  }
  return sum.map((v) => v / n);
}
const brightness = (rgb) => rgb[0] + rgb[1] + rgb[2];

test('a round from the menu into a battle and back, by touch', async () => {
  const context = await browser().newContext(phone);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  const menu = await waitFor(page, (s) => s.scene === MENU && s.buttons?.btnPlay, 'the menu');
  assert.equal(menu.labels.txtStarTotal, '0', 'a new player has no stars');
  const view = await gameView(page);
  const before = await pixels(page);
  const lit = share(before, before, inView(view, 0.5, 0.5), 0.45 * view.w, 0.45 * view.h,
    (p) => brightness(p) > 60);
  assert.ok(lit > 0.9, 'the menu is not drawn');

  // The five previews, as drawn; the frame of the chosen one runs along its left edge.
  const previews = [];
  for (let i = 1; i <= 5; ++i) previews.push(await buttonAt(page, `btnBackground${i}`));
  const previewColours = previews.map((p) => mean(before, p, 0.05 * view.w, 0.05 * view.h));
  const edge = (p) => ({x: p.x - (94 / 1080) * view.w, y: p.y});
  const ring = (a, b, p) => share(a, b, edge(p), 0.006 * view.w, 0.05 * view.h,
    (x, y) => colourDistance(x, y) > 60);

  // Choosing the third background moves the frame from the first to the third.
  await tap(page, 'btnBackground3');
  await page.waitForTimeout(300);
  const chosen = await pixels(page);
  assert.ok(ring(before, chosen, previews[0]) > 0.3, 'the first preview kept its frame');
  assert.ok(ring(before, chosen, previews[2]) > 0.3, 'the third preview has no frame');
  assert.ok(ring(before, chosen, previews[4]) < 0.05, 'the fifth preview changed');

  // Music off dims its switch; on again brings it back.
  const music = await buttonAt(page, 'btnMusic');
  const switchColour = (pic) => brightness(mean(pic, music, 0.025 * view.w, 0.015 * view.h));
  const musicOn = switchColour(chosen);
  await tap(page, 'btnMusic');
  await page.waitForTimeout(300);
  assert.ok(switchColour(await pixels(page)) < 0.7 * musicOn, 'music off does not show');
  await tap(page, 'btnMusic');
  await page.waitForTimeout(300);
  assert.ok(Math.abs(switchColour(await pixels(page)) - musicOn) < 0.1 * musicOn, 'music on does not show');

  // Play: the loading panel covers the menu, a second tap finds only the panel, and the
  // percentage climbs with the battle's preparation until the battle takes over.
  const play = await tap(page, 'btnPlay');
  const loading = await waitFor(page, (s) => s.labels?.txtLoading === 'Loading...', 'the loading panel');
  assert.equal(loading.scene, MENU);
  await page.waitForTimeout(200);
  const covered = await pixels(page);
  assert.ok(switchColour(covered) < 0.4 * musicOn, 'the panel does not cover the menu');
  await page.touchscreen.tap(play.x, play.y);
  const shown = [];
  for (let end = Date.now() + 30000; Date.now() < end;) {
    const s = await debugState(page);
    if (s.scene === BATTLE) break;
    const text = s.labels?.txtLoading;
    if (text && text !== shown[shown.length - 1]) shown.push(text);
    await page.waitForTimeout(25);
  }
  const percents = shown.filter((t) => t.endsWith('%')).map((t) => parseInt(t, 10));
  assert.ok(percents.length >= 3, `the bar jumped: ${shown.join(' ')}`);
  assert.deepEqual(percents, [...percents].sort((a, b) => a - b), `the bar went back: ${shown.join(' ')}`);
  await waitFor(page, (s) => s.scene === BATTLE && s.playerY !== undefined, 'the battle');

  // The battle is fought over the chosen picture: its colours are the third preview's.
  await page.waitForTimeout(500);
  const battleView = await pixels(page);
  const fight = mean(battleView, inView(view, 0.5, 0.45), 0.4 * view.w, 0.25 * view.h);
  const nearest = previewColours
    .map((c, i) => ({i, d: colourDistance(c, fight)}))
    .sort((a, b) => a.d - b.d)[0].i;
  assert.equal(nearest, 2, `the battle looks like background ${nearest + 1}`);

  // Pause: game time stands still behind the dimmed pause panel; Resume lets it run again.
  await tap(page, 'btnPause');
  const paused = await waitFor(page, (s) => s.pausePanel && s.timeScale === 0, 'the pause panel');
  const dim = await pixels(page);
  assert.ok(brightness(mean(dim, inView(view, 0.5, 0.9), 0.3 * view.w, 0.03 * view.h)) <
    0.6 * brightness(mean(battleView, inView(view, 0.5, 0.9), 0.3 * view.w, 0.03 * view.h)),
  'the pause panel does not dim the battle');
  await page.waitForTimeout(500);
  assert.equal((await debugState(page)).launched, paused.launched, 'enemies came while paused');
  await tap(page, 'btnResume');
  await waitFor(page, (s) => !s.pausePanel && s.timeScale === 1, 'the battle running again');

  // Quit to the menu from the pause panel: the choice of background is still marked.
  await tap(page, 'btnPause');
  await tap(page, 'btnQuit');
  await waitFor(page, (s) => s.scene === MENU && s.buttons?.btnPlay, 'the menu again');
  await page.waitForTimeout(300);
  assert.ok(ring(before, await pixels(page), previews[2]) > 0.3, 'the menu forgot the background');

  // A second battle, played to its end: the score panel saves the run and leads to the menu,
  // which shows the new best score and the star total.
  await tap(page, 'btnPlay');
  await waitFor(page, (s) => s.scene === BATTLE && s.playerY !== undefined, 'the second battle', 30000);
  await page.waitForTimeout(1500);
  assert.ok(await page.evaluate(() => window.vantorel.endRun()));
  const over = await waitFor(page, (s) => s.buttons?.btnMenu && s.labels?.txttotalscore !== undefined,
    'the score panel');
  let saved = null;
  for (let i = 0; i < 50 && !saved; ++i) {
    await page.waitForTimeout(100);
    saved = await page.evaluate(() => window.vantorel.savedRecord());
  }
  assert.ok(saved, 'no save after the run');
  assert.equal(saved.scores[0], over.score);
  await tap(page, 'btnMenu');
  const home = await waitFor(page, (s) => s.scene === MENU && s.labels?.txtStarTotal !== undefined,
    'the menu after the run');
  assert.equal(home.labels.txtStarTotal, String(saved.stars));
  await tap(page, 'btnScores');
  const scores = await waitFor(page, (s) => s.labels?.txtPrimer !== undefined, 'the high scores');
  assert.deepEqual([scores.labels.txtPrimer, scores.labels.txtSegundo, scores.labels.txtTercer,
    scores.labels.txtStars], [...saved.scores.map(String), String(saved.stars)]);
  await tap(page, 'btnCloseScores');
  await waitFor(page, (s) => s.labels?.txtPrimer === undefined, 'the high scores closed');

  // The browser's back button asks before leaving; Exit ends the game and the page says so.
  await page.goBack();
  await waitFor(page, (s) => s.exitPanel, 'the exit panel');
  await tap(page, 'btnExit');
  await page.waitForFunction(() => window.vantorel.state() === 'stopped', null, {timeout: 5000});
  assert.match(await page.textContent('#status'), /Tap to play again/);
  assert.deepEqual(errors, []);
  await context.close();
});
