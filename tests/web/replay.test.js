// Runs across builds: seeded runs recorded by the desktop build play in the browser build through
// a #run= link to the same figures and the same state hash at every second, changing no
// progress; and a run played in the browser verifies on the desktop with --verify.
// Needs the build served at VANTOREL_WEB_URL (scripts/web-test does both) and the desktop build
// (build/release/vantorel, or VANTOREL_DESKTOP).
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {debugState, gameView, inView, launch, openGame, phone, startPlaying, url, waitFor} from './browser.js';

const desktop = process.env.VANTOREL_DESKTOP ||
  path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../build/release/vantorel');
// Frames of the battle run for each frame the page shows: the runs are long, the page's frames
// short; the run is the same at any speed.
const SPEED = 48;

let browser;
let work;
before(async () => {
  assert.ok(fs.existsSync(desktop), `the desktop build is needed at ${desktop}`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'vantorel-replay-'));
  browser = await launch();
});
after(async () => {
  await browser?.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

function runDesktop(args) {
  const env = {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy',
    VANTOREL_DATA_DIR: path.join(work, 'data'), VANTOREL_CACHE_DIR: path.join(work, 'cache')};
  return spawnSync(desktop, args, {env, encoding: 'utf8'});
}

function figures(line) {
  const get = (k) => Number(new RegExp(`\\b${k}=(-?\\d+)`).exec(line)[1]);
  return {score: get('score'), stars: get('stars'), level: get('level')};
}
const hashesOf = (out) => /^hashes=(.*)$/m.exec(out)[1].split(',').filter(Boolean).map((h) => parseInt(h, 16));

// A run recorded by the desktop: its file, summary figures and per-second hashes.
function recordOnDesktop(name, args) {
  const file = path.join(work, `${name}.vrun`);
  const played = runDesktop([...args, '--record', file, '--hashes']);
  assert.equal(played.status, 0, played.stderr);
  assert.ok(fs.existsSync(file), `${name} reached no game over`);
  // A pilot's summary has the run's figures; a battle left alone prints only its frames.
  const summary = /score=/.test(played.stdout) ? figures(played.stdout) : null;
  return {file, bytes: fs.readFileSync(file), summary, hashes: hashesOf(played.stdout)};
}

async function watchInBrowser(run) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${url}#run=${run.bytes.toString('base64url')}`);
  await startPlaying(page);
  const playing = await waitFor(page, (s) => s.replay && s.replay.playing, 'the linked run to start');
  assert.equal(playing.scene, 1, 'the run plays in the battle scene');
  await page.evaluate((n) => window.vantorel.speed(n), SPEED);
  const end = await waitFor(page, (s) => s.replay && s.replay.ended, 'the end of the run', 240000);
  const saved = await page.evaluate(() => window.vantorel.savedRecord());
  await context.close();
  assert.deepEqual(errors, []);
  return {end: end.replay, saved};
}

const desktopRuns = [
  {name: 'a pilot run', args: ['--headless', '--autoplay', '--seconds', '1200', '--seed', '35']},
  {name: 'a plane left alone', args: ['--headless', '--scene', '1', '--frames', '6000', '--seed', '3']},
];

for (const {name, args} of desktopRuns) {
  test(`${name} recorded on the desktop plays the same in the browser`, async () => {
    const run = recordOnDesktop(name.replaceAll(' ', '-'), args);
    const verified = runDesktop(['--verify', run.file]);
    assert.equal(verified.status, 0, verified.stderr);
    run.figures = figures(verified.stdout);
    if (run.summary) assert.deepEqual(run.figures, run.summary);

    const {end, saved} = await watchInBrowser(run);
    assert.equal(end.reproduced, true, 'the browser says the run reproduced');
    assert.deepEqual({score: end.score, stars: end.stars, level: end.level}, run.figures);
    assert.ok(run.hashes.length > 10, 'hashes at every second');
    assert.deepEqual(end.hashes, run.hashes, 'the same state at every second');
    assert.equal(saved, null, 'watching a run saved nothing');
  });
}

test('a run played in the browser verifies on the desktop', async () => {
  const context = await browser.newContext(phone);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  const menu = await waitFor(page, (s) => s.scene === 0 && s.buttons?.btnPlay, 'the menu');
  const play = inView(await gameView(page), ...menu.buttons.btnPlay);
  await page.touchscreen.tap(play.x, play.y);
  await waitFor(page, (s) => s.scene === 1 && s.launched !== undefined, 'the battle', 30000);
  // Nobody steers: the plane takes its four hits.
  await page.evaluate((n) => window.vantorel.speed(n), SPEED);
  const over = await waitFor(page, (s) => s.buttons?.btnWatch, 'the score panel', 120000);
  const link = await page.evaluate(() => window.vantorel.runLink());
  const savedAfterRun = await page.evaluate(() => window.vantorel.savedRecord());
  assert.notEqual(savedAfterRun, null, 'the run itself was saved');

  // Watch, on the score panel: the run again, to the same figures, and nothing saved.
  const watch = inView(await gameView(page), ...over.buttons.btnWatch);
  await page.touchscreen.tap(watch.x, watch.y);
  await waitFor(page, (s) => s.replay && s.replay.playing, 'the watched run');
  const watched = await waitFor(page, (s) => s.replay && s.replay.ended, 'the watched run\'s end', 120000);
  assert.equal(watched.replay.reproduced, true);
  assert.equal(String(watched.replay.score), over.labels.txttotalscore);
  assert.deepEqual(await page.evaluate(() => window.vantorel.savedRecord()), savedAfterRun,
    'watching saved nothing');
  await context.close();
  assert.deepEqual(errors, []);
  assert.match(link, /^http:\/\/127\.0\.0\.1:\d+\/#run=[A-Za-z0-9_-]+$/, 'a link back to this page');

  const file = path.join(work, 'browser.vrun');
  fs.writeFileSync(file, Buffer.from(link.split('#run=')[1], 'base64url'));
  const verified = runDesktop(['--verify', file]);
  assert.equal(verified.status, 0, verified.stderr);
  const f = figures(verified.stdout);
  assert.equal(String(f.score), over.labels.txttotalscore);
  assert.equal(String(f.stars), over.labels.txttotalstars);
});

test('a damaged or foreign link is refused and the game goes on as it was', async () => {
  const good = recordOnDesktop('alone-again', ['--headless', '--scene', '1', '--frames', '6000', '--seed', '4']);
  const foreign = Buffer.from(good.bytes);
  foreign[7] ^= 1;  // the content id, inside the checksum: refused as damaged or as foreign
  for (const fragment of ['AAAA', good.bytes.subarray(0, 20).toString('base64url'),
    foreign.toString('base64url'), 'not*base64']) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(`${url}#run=${fragment}`);
    await startPlaying(page);
    const menu = await waitFor(page, (s) => s.scene === 0 && s.buttons?.btnPlay, 'the menu');
    assert.equal(menu.replay, undefined, `${fragment}: no run plays`);
    assert.equal(await page.evaluate(() => window.vantorelReplay.refused), true, `${fragment}: refused`);
    assert.equal(await page.evaluate(() => window.vantorel.savedRecord()), null);
    await context.close();
    assert.deepEqual(errors, []);
  }
});
