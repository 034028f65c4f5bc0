// The daily challenge and the board, on a phone: a player names themselves on the board panel's
// keyboard, plays DAILY, and the run goes to the board beside the site (scripts/web-serve serves
// it under /board/), which puts it on today's board; the panel shows the board and the player's
// place. Offline the run waits in the page's store and goes once the browser is back online.
// Needs the build served at VANTOREL_WEB_URL with its board (scripts/web-test does both).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {gameView, inView, openGame, phone, startPlaying, url, useBrowser, waitFor, widgetOnPage} from './browser.js';

const browser = useBrowser();
const BOARD = new URL('board/api/', url).href;
// Frames of the battle per frame shown: a plane left alone takes its four hits in about a minute
// and a half of battle; the run is the same at any speed.
const SPEED = 48;

async function tap(page, name) {
  const s = await waitFor(page, (st) => st.buttons && st.buttons[name], `the button ${name}`);
  const p = inView(await gameView(page), ...s.buttons[name]);
  await page.touchscreen.tap(p.x, p.y);
}

// The day's board as far as it goes (it holds the runs of earlier test runs of the day too).
async function boardOf(date) {
  const response = await fetch(`${BOARD}boards/daily/${date}?limit=100`);
  assert.equal(response.status, 200);
  return (await response.json()).entries;
}

// DAILY, a battle nobody steers to its end, and the way back to the menu.
async function playDaily(page) {
  await tap(page, 'btnDaily');
  await waitFor(page, (s) => s.scene === 1 && s.launched !== undefined, 'the daily battle', 30000);
  await page.evaluate((n) => window.vantorel.speed(n), SPEED);
  await waitFor(page, (s) => s.buttons?.btnMenu, 'the score panel', 180000);
  await page.evaluate(() => window.vantorel.speed(1));
  const link = await page.evaluate(() => window.vantorel.runLink());
  await tap(page, 'btnMenu');
  await waitFor(page, (s) => s.scene === 0 && s.buttons?.btnBoard, 'the menu');
  return Buffer.from(link.split('#run=')[1], 'base64url');
}

const rowsNamed = (s, name) =>
  Object.entries(s.labels).filter(([k, v]) => k.startsWith('txtBoardName') && v === name);

test('a daily run goes to the board and comes back as a place, also after a spell offline', async () => {
  const {date} = await (await fetch(`${BOARD}daily`)).json();
  // Its own name, so runs of earlier test runs on the same board tell apart.
  const name = `P${Date.now() % 100000000}`;
  const context = await browser().newContext({...phone, viewport: {width: 390, height: 844}, deviceScaleFactor: 3});
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  await waitFor(page, (s) => s.scene === 0 && s.buttons?.btnDaily, 'the menu');

  // The name, typed on the panel's own keys.
  await tap(page, 'btnBoard');
  await waitFor(page, (s) => s.labels.txtBoardPlayer === 'No name chosen', 'the board panel');
  await tap(page, 'btnBoardName');
  for (const c of name) await tap(page, `btnKey${c}`);
  await tap(page, 'btnNameOk');
  await waitFor(page, (s) => s.labels.txtBoardPlayer === `Playing as ${name}`, 'the name kept');
  await tap(page, 'btnCloseBoard');

  const first = await playDaily(page);
  await tap(page, 'btnBoard');
  const shown = await waitFor(page, (s) => /^Your place: \d+/.test(s.labels.txtBoardPlace) &&
    s.labels.txtBoardStatus === 'Your runs go to the board', 'the run\'s place on the panel', 30000);
  assert.equal(shown.labels.txtBoardDate, `Daily challenge, ${date}`);
  assert.equal(shown.labels.txtBoardStatus, 'Your runs go to the board');
  const online = (await boardOf(date)).filter((e) => e.name === name);
  assert.equal(online.length, 1, 'on today\'s board once');
  const place = Number(/^Your place: (\d+)/.exec(shown.labels.txtBoardPlace)[1]);
  assert.equal(place, online[0].place);
  // The board this site keeps holds the runs of earlier test runs too: the run is in the top ten
  // rows only when its place is.
  assert.equal(rowsNamed(shown, name).length, place <= 10 ? 1 : 0);
  const stored = Buffer.from(await (await fetch(`${BOARD}runs/${online[0].id}`)).arrayBuffer());
  assert.deepEqual(stored, first, 'the board keeps the run as the page sent it');
  await tap(page, 'btnCloseBoard');

  // Offline: the second run waits, and the panel says so in one line.
  await context.setOffline(true);
  const second = await playDaily(page);
  assert.notDeepEqual(second, first);
  await tap(page, 'btnBoard');
  await waitFor(page, (s) => s.labels.txtBoardStatus === 'The board cannot be reached: 1 run waits',
    'the run waiting offline', 30000);
  assert.equal((await boardOf(date)).filter((e) => e.name === name).length, 1);

  // Back online, the run goes by itself and the panel follows.
  await context.setOffline(false);
  const after = await waitFor(page, (s) => s.labels.txtBoardStatus === 'Your runs go to the board',
    'the waiting run sent', 30000);
  const both = (await boardOf(date)).filter((e) => e.name === name);
  assert.equal(both.length, 2, 'both runs on today\'s board, each once');
  const best = Math.min(...both.map((e) => e.place));
  await waitFor(page, (s) => s.labels.txtBoardPlace.startsWith(`Your place: ${best} `), `place ${best} on the panel`);
  await context.close();
  assert.deepEqual(errors.filter((e) => !/ERR_INTERNET_DISCONNECTED|Failed to fetch|net::/.test(e)), []);
});

test('the board panel fits and answers touch on phones of three sizes', async () => {
  for (const [width, height] of [[360, 640], [390, 844], [412, 915]]) {
    const context = await browser().newContext({...phone, viewport: {width, height}});
    const {page, errors} = await openGame(context);
    await startPlaying(page);
    await tap(page, 'btnBoard');
    await waitFor(page, (s) => s.labels.txtBoardStatus, `${width}x${height}: the board panel`);
    for (const name of ['txtBoardTitle', 'txtBoardPlace', 'txtBoardStatus', 'btnBoardName', 'btnCloseBoard']) {
      const r = await widgetOnPage(page, name);
      assert.ok(r, `${width}x${height}: ${name} is shown`);
      assert.ok(r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= height,
        `${width}x${height}: ${name} lies inside the page (${JSON.stringify(r)})`);
    }
    await tap(page, 'btnCloseBoard');
    await waitFor(page, (s) => s.labels.txtBoardTitle === undefined && s.buttons.btnDaily,
      `${width}x${height}: the panel closed by a tap`);
    await context.close();
    assert.deepEqual(errors, []);
  }
});
