// How a battle feels in the hand, by touch on a 390 x 844 phone: a thumb put down anywhere low on
// the view steers, with the first battle's hint pointing there until the player has steered;
// after a game over the battle behind the score panel changes none of the figures shown; a phone
// turned sideways and back comes back paused until a tap on Resume; while a boss fights, its
// health shows as a bar, and the level always shows. Needs the build served at VANTOREL_WEB_URL
// (scripts/web-test does both) and the desktop build (build/release/vantorel, or
// VANTOREL_DESKTOP), which records the run that brings a boss.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {test} from 'node:test';

import {debugState, finger, gameView, inView, nextFrame, openGame, pixels, startPlaying, tap, touchPhone, url,
  useBrowser, waitFor, widgetOnPage} from './browser.js';

const MENU = 0;
const BATTLE = 1;
const upright = touchPhone(390, 844);

const browser = useBrowser();

async function enterBattle(page) {
  await waitFor(page, (s) => s.scene === MENU && s.buttons.btnPlay, 'the menu');
  await tap(page, 'btnPlay');
  return waitFor(page, (s) => s.scene === BATTLE && s.lives > 0, 'the battle scene', 60000);
}

const inside = (p, r) => p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
const near = (a, b, what) => assert.ok(Math.hypot(a.x - b.x, a.y - b.y) < 2, `${what}: ${JSON.stringify([a, b])}`);

test('390x844: a thumb put down well away from the ring, low on the view, steers; the hint points there until then', async () => {
  const context = await browser().newContext(upright);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  await enterBattle(page);
  const rest = await widgetOnPage(page, 'fixedJoystick');
  const view = await gameView(page);

  // A fresh install's first battle: the words, with arrows from them down into the lower part of
  // the view, for as long as the player has not steered.
  await page.waitForTimeout(7000);
  let s = await debugState(page);
  assert.match(s.labels.txtHint ?? '', /thumb/, 'no hint for a thumb after seven seconds');
  const words = await widgetOnPage(page, 'txtHint');
  for (const name of ['txtHintArrowLeft', 'txtHintArrowRight']) {
    const arrow = await widgetOnPage(page, name);
    assert.ok(arrow, `${name} is not shown`);
    assert.ok(arrow.y > words.y + words.h - 2 && arrow.y > view.y + 0.5 * view.h && arrow.y + arrow.h < rest.y + rest.h,
      `${name} does not point down from the words into the lower part`);
  }

  // Low on the left, most of a ring's width beside it and above it.
  const thumb = inView(view, 0.19, 0.72);
  assert.ok(!inside(thumb, rest) && Math.abs(thumb.x - rest.centre.x) > 0.8 * rest.w && thumb.y < rest.y);
  const touch = await finger(page);
  await touch.down(thumb);
  await nextFrame(page);
  near((await widgetOnPage(page, 'fixedJoystick')).centre, thumb, 'the ring is not under the thumb');
  s = await debugState(page);
  assert.equal(s.stickX, 0, 'putting the thumb down moved the stick');

  // A slide of a fifth of the ring's width is half the stick: right, then left.
  const start = s.playerX;
  await touch.move({x: thumb.x + rest.w / 5, y: thumb.y});
  const right = await waitFor(page, (st) => st.playerX > start + 0.5, 'the plane flying right', 5000);
  assert.ok(Math.abs(right.stickX - 0.5) < 0.04, `a slide of a fifth of the ring gave ${right.stickX}`);
  await touch.move({x: thumb.x - rest.w / 5, y: thumb.y});
  await waitFor(page, (st) => st.playerX < right.playerX - 0.5, 'the plane flying left', 5000);
  // A moment of steering, and the hint goes.
  await waitFor(page, (st) => st.labels.txtHint === undefined, 'the hint to go as the player steers', 10000);
  await touch.up();
  await nextFrame(page);
  near((await widgetOnPage(page, 'fixedJoystick')).centre, rest.centre, 'the ring did not go back to its place');
  assert.equal((await debugState(page)).stickX, 0);
  assert.deepEqual(errors, []);
  await context.close();
});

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

const desktop = process.env.VANTOREL_DESKTOP ||
  path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../build/release/vantorel');

// A run the desktop's pilot plays from the battle's start to its end; with this seed it meets
// the first boss a minute in.
function recordBossRun() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vantorel-feel-'));
  try {
    const file = path.join(work, 'boss.vrun');
    const env = {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy',
      VANTOREL_DATA_DIR: path.join(work, 'data'), VANTOREL_CACHE_DIR: path.join(work, 'cache')};
    const played = spawnSync(desktop, ['--headless', '--scene', '1', '--autoplay', '--seconds', '1200',
      '--seed', '3', '--record', file], {env, encoding: 'utf8'});
    assert.equal(played.status, 0, played.stderr);
    return fs.readFileSync(file);
  } finally {
    fs.rmSync(work, {recursive: true, force: true});
  }
}

test('390x844: while a boss fights its health shows as a bar, and the level shows throughout', async () => {
  assert.ok(fs.existsSync(desktop), `the desktop build is needed at ${desktop}`);
  const run = recordBossRun();
  const context = await browser().newContext(upright);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${url}#run=${run.toString('base64url')}`);
  await startPlaying(page);
  let s = await waitFor(page, (st) => st.replay && st.replay.playing, 'the run to play', 60000);
  assert.equal(s.labels.txtLevel, 'Level 0');
  assert.equal(s.labels.txtChiefHealth, undefined, 'a boss bar before any boss');
  await page.evaluate(() => window.vantorel.speed(4));
  s = await waitFor(page, (st) => st.labels.txtChiefHealth !== undefined, 'the boss to fight', 120000);
  await page.evaluate(() => window.vantorel.speed(1));
  assert.match(s.labels.txtLevel ?? '', /^Level [1-9]/, 'the level is not shown while the boss fights');
  assert.equal(s.labels.txtScore, undefined, 'the counters stay while the boss fights');

  // The bar is drawn in red across the top, and shrinks as the boss is hit.
  const track = await widgetOnPage(page, 'panelChiefHealthTrack');
  const full = await widgetOnPage(page, 'panelChiefHealthFill');
  const view = await gameView(page);
  assert.ok(track.y < view.y + 0.1 * view.h, 'the bar is not at the top');
  assert.ok(full.w > 0 && full.w <= track.w + 1);
  const [r, g, b] = (await pixels(page)).pixel({x: full.x + 4, y: full.centre.y});
  assert.ok(r > 170 && g < 120 && b < 120, `the bar's fill is drawn ${[r, g, b]}`);
  const end = Date.now() + 30000;
  let now = full;
  while (now && now.w > full.w - 0.05 * track.w && Date.now() < end) {
    await page.waitForTimeout(250);
    now = await widgetOnPage(page, 'panelChiefHealthFill');
  }
  assert.ok(now && now.w < full.w - 0.05 * track.w, 'the bar does not follow the hits');
  assert.deepEqual(errors, []);
  await context.close();
});
