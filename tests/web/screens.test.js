// The game's screens in a phone's browser (390 x 844, by touch): Exit asks for one tap to play
// again; after a game over, Share and Copy link each leave on the clipboard what the message says
// (a browser without Web Share); the settings offer full screen where the Fullscreen API allows it.
// Needs the build served at VANTOREL_WEB_URL (scripts/web-test does both).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {debugState, gameView, openGame, startPlaying, tap, touchPhone, url, useBrowser, waitFor,
  widgetOnPage} from './browser.js';

const MENU = 0;
const BATTLE = 1;
const SHARE_TEXT = 'Play and get higher scores: https://store.vantorel.example/store/apps/details?id=com.vantorel.game';
const phone = touchPhone(390, 844);
const browser = useBrowser();

const toastSays = (page, words) => page.waitForFunction((w) => {
  const box = document.getElementById('vantorel-toast');
  return box && box.style.opacity === '1' && box.textContent.includes(w);
}, words, {timeout: 5000});
const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

test('Exit asks for one tap, and that tap plays again from the menu', async () => {
  const context = await browser().newContext(phone);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  await waitFor(page, (s) => s.scene === MENU && s.buttons?.btnLeave, 'the menu');
  await page.evaluate(() => { window.samePage = true; });
  await tap(page, 'btnLeave');
  await waitFor(page, (s) => s.buttons?.btnExit, 'the exit panel');
  // A plain tap: the game makes no frame after it has quit.
  const exit = (await widgetOnPage(page, 'btnExit')).centre;
  await page.touchscreen.tap(exit.x, exit.y);
  await page.waitForFunction(() => window.vantorel.state() === 'stopped', null, {timeout: 5000});
  assert.match(await page.textContent('#status'), /Tap to play again/);
  const held = (await debugState(page)).frames;
  await page.waitForTimeout(300);
  assert.equal((await debugState(page)).frames, held, 'the game holds still under the screen');

  const view = await gameView(page);
  await page.touchscreen.tap(view.x + view.w / 2, view.y + view.h / 2);
  await page.waitForFunction(() => window.vantorel.state() === 'playing', null, {timeout: 5000});
  assert.equal(await page.evaluate(() => window.samePage), true, 'no second screen: the page did not load again');
  assert.equal(await page.isVisible('#start'), false);
  const again = await waitFor(page, (s) => s.scene === MENU && s.frames > held + 5 && s.buttons?.btnPlay,
    'the menu playing again');
  assert.equal(again.timeScale, 1);
  assert.equal(again.exitPanel, false);
  assert.deepEqual(errors, []);
  await context.close();
});

test('after Share and after Copy link the clipboard holds what the message says', async () => {
  const context = await browser().newContext({...phone, acceptDownloads: true});
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: new URL(url).origin});
  await context.addInitScript(() => {
    delete Navigator.prototype.share;
    delete Navigator.prototype.canShare;
  });
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  await waitFor(page, (s) => s.scene === MENU && s.buttons?.btnPlay, 'the menu');
  await tap(page, 'btnPlay');
  await waitFor(page, (s) => s.scene === BATTLE && s.launched !== undefined, 'the battle', 30000);
  assert.ok(await page.evaluate(() => window.vantorel.endRun()));
  await waitFor(page, (s) => s.buttons?.btnShareScore && s.buttons?.btnCopyLink, 'the score panel');
  await page.waitForTimeout(700);  // the panel pops in
  const link = await page.evaluate(() => window.vantorel.runLink());
  assert.match(link, /#run=[A-Za-z0-9_-]+$/);

  const download = page.waitForEvent('download', {timeout: 8000});
  await tap(page, 'btnShareScore');
  await download;
  await toastSays(page, 'The text is on the clipboard');
  assert.equal(await clipboard(page), SHARE_TEXT);

  await tap(page, 'btnCopyLink');
  await toastSays(page, 'Link to this run copied');
  assert.equal(await clipboard(page), link);

  // And Share again puts its own text back, and says so.
  await tap(page, 'btnShareScore');
  await toastSays(page, 'The text is on the clipboard');
  assert.equal(await clipboard(page), SHARE_TEXT);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the settings offer full screen where the Fullscreen API allows it', async () => {
  const context = await browser().newContext(phone);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  await waitFor(page, (s) => s.scene === MENU && s.buttons?.btnSettings, 'the menu');
  await tap(page, 'btnSettings');
  await waitFor(page, (s) => s.buttons?.btnFullscreen && s.labels?.txtFullscreenState === 'Off',
    'the full screen switch');
  await tap(page, 'btnFullscreen');
  await page.waitForFunction(() => !!document.fullscreenElement, null, {timeout: 5000});
  await waitFor(page, (s) => s.labels?.txtFullscreenState === 'On', 'the switch on');
  // Left by the browser's own means (Escape): the switch follows.
  await page.evaluate(() => document.exitFullscreen());
  await waitFor(page, (s) => s.labels?.txtFullscreenState === 'Off', 'the switch off');
  assert.deepEqual(errors, []);
  await context.close();

  const refusing = await browser().newContext(phone);
  await refusing.addInitScript(() => {
    Object.defineProperty(Document.prototype, 'fullscreenEnabled', {get: () => false});
  });
  const other = await openGame(refusing);
  await startPlaying(other.page);
  await waitFor(other.page, (s) => s.scene === MENU && s.buttons?.btnSettings, 'the menu');
  await tap(other.page, 'btnSettings');
  const settings = await waitFor(other.page, (s) => s.buttons?.btnCloseSettings, 'the settings');
  assert.equal(settings.buttons.btnFullscreen, undefined, 'no switch where the page cannot fill the screen');
  assert.deepEqual(other.errors, []);
  await refusing.close();
});
