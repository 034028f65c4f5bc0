// Sharing, the privacy page and the reminders' permission in a phone-sized Chromium. The share
// sheet and the permission prompt are the browser's own; the page's stand-ins below record what
// the game asked of them. Needs the build served at VANTOREL_WEB_URL (scripts/web-test does both).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {debugState, gameView, openGame, phone, startPlaying, tapInView, url, useBrowser, waitFor} from './browser.js';

// The score panel's share button, as a fraction of the game view from its top-left corner
// (reference layout 1080 x 1920: the panel's centre 40 above the view's, the button 205 left of
// and 610 below the panel's centre, the first place of its third row).
const SHARE_SCORE = {x: (540 - 205) / 1080, y: (960 - 40 + 610) / 1920};
// The menu's Play, share-the-game and privacy buttons (bottom right, 110 above the bottom edge).
const MENU_PLAY = {x: 0.5, y: 0.41};
const SHARE_APP = {x: (1080 - 290) / 1080, y: (1920 - 110) / 1920};
const PRIVACY = {x: (1080 - 110) / 1080, y: (1920 - 110) / 1920};
const MENU = 0;
const BATTLE = 1;
const SUBJECT = 'These are my high scores';
const TEXT = 'Play and get higher scores: https://store.vantorel.example/store/apps/details?id=com.vantorel.game';

const browser = useBrowser();

// A share sheet that records each request (the picture read back as PNG bytes) and says yes.
function recordingShareSheet(acceptsFiles) {
  window.sharedRequests = [];
  navigator.canShare = (data) => acceptsFiles || !data.files;
  navigator.share = async (data) => {
    const entry = {title: data.title, text: data.text, files: []};
    for (const f of data.files || []) {
      const bytes = new Uint8Array(await f.arrayBuffer());
      const bitmap = await createImageBitmap(f);
      entry.files.push({name: f.name, type: f.type, width: bitmap.width, height: bitmap.height,
        head: Array.from(bytes.subarray(0, 32))});
    }
    window.sharedRequests.push(entry);
  };
}

// Plays into a battle, ends the run and taps the score panel's share button.
async function gameOver(page, beforeTap = () => {}) {
  await startPlaying(page);
  await waitFor(page, (s) => s.scene === MENU, 'the menu');
  await tapInView(page, MENU_PLAY);
  await waitFor(page, (s) => s.scene === BATTLE, 'the battle scene');
  assert.ok(await page.evaluate(() => window.vantorel.endRun()));
  await page.waitForTimeout(700);  // the panel pops in
  const outcome = beforeTap();
  await tapInView(page, SHARE_SCORE);
  return outcome;
}

test('the score is shared as an opaque PNG of the game view with the exact texts', async () => {
  const context = await browser().newContext(phone);
  await context.addInitScript(recordingShareSheet, true);
  const {page, errors} = await openGame(context);
  await gameOver(page);
  await page.waitForFunction(() => window.sharedRequests.length > 0, null, {timeout: 5000});
  const [request] = await page.evaluate(() => window.sharedRequests);
  assert.equal(request.title, SUBJECT);
  assert.equal(request.text, TEXT);
  assert.equal(request.files.length, 1);
  const file = request.files[0];
  assert.equal(file.name, 'sharedImage.png');
  assert.equal(file.type, 'image/png');
  // The game view's size in device pixels: 9:16 inside the phone's 360 x 640 at density 2.
  const view = await gameView(page);
  assert.deepEqual([file.width, file.height], [Math.round(view.w * 2), Math.round(view.h * 2)]);
  assert.equal(file.head[24], 8, 'bits per channel');
  assert.equal(file.head[25], 2, 'PNG colour type: RGB, no alpha');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a browser that cannot share the picture shares the text alone', async () => {
  const context = await browser().newContext(phone);
  await context.addInitScript(recordingShareSheet, false);
  const {page} = await openGame(context);
  await gameOver(page);
  await page.waitForFunction(() => window.sharedRequests.length > 0, null, {timeout: 5000});
  const [request] = await page.evaluate(() => window.sharedRequests);
  assert.deepEqual([request.title, request.text, request.files.length], [SUBJECT, TEXT, 0]);
  await context.close();
});

test('the menu shares the game with the same texts and no picture', async () => {
  const context = await browser().newContext(phone);
  await context.addInitScript(recordingShareSheet, true);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  await waitFor(page, (s) => s.scene === MENU, 'the menu');
  await tapInView(page, SHARE_APP);
  await page.waitForFunction(() => window.sharedRequests.length > 0, null, {timeout: 5000});
  const [request] = await page.evaluate(() => window.sharedRequests);
  assert.deepEqual([request.title, request.text, request.files.length], [SUBJECT, TEXT, 0]);
  assert.deepEqual(errors, []);
  await context.close();
});

test('without a share sheet the picture is downloaded, the text copied and the player told', async () => {
  const context = await browser().newContext({...phone, acceptDownloads: true});
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: new URL(url).origin});
  await context.addInitScript(() => {
    delete Navigator.prototype.share;
    delete Navigator.prototype.canShare;
  });
  const {page, errors} = await openGame(context);
  const download = await gameOver(page, () => page.waitForEvent('download', {timeout: 8000}));
  assert.equal(download.suggestedFilename(), 'sharedImage.png');
  await page.waitForFunction(() => {
    const box = document.getElementById('vantorel-toast');
    return box && box.textContent.includes('Picture downloaded');
  }, null, {timeout: 5000});
  // The message lies inside the game's 9:16 view, wrapped to it.
  const inView = await page.evaluate(() => {
    const r = document.getElementById('vantorel-toast').getBoundingClientRect();
    const viewW = Math.min(innerWidth, innerHeight * 9 / 16);
    const viewH = Math.min(innerHeight, innerWidth * 16 / 9);
    const left = (innerWidth - viewW) / 2, top = (innerHeight - viewH) / 2;
    return r.left >= left - 1 && r.right <= left + viewW + 1 && r.top >= top - 1 &&
        r.bottom <= top + viewH + 1;
  });
  assert.ok(inView, 'the message runs out of the game view');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), TEXT);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the privacy button opens the privacy page in a new tab that cannot reach the game', async () => {
  const context = await browser().newContext(phone);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  await waitFor(page, (s) => s.scene === MENU, 'the menu');
  const opened = context.waitForEvent('page');
  await tapInView(page, PRIVACY);
  const tab = await opened;
  await tab.waitForLoadState();
  assert.equal(tab.url(), new URL('privacy.html', url).href);
  assert.match(await tab.textContent('body'), /sends\s+nothing anywhere/);
  assert.equal(await tab.evaluate(() => window.opener), null);
  // Addresses that are not web pages are refused.
  assert.equal(await page.evaluate(() => window.vantorelServices.openUrl('javascript:alert(1)')), false);
  assert.deepEqual(errors, []);
  await context.close();
});

test('permission for reminders is asked at the first tap after a run ends, never before', async () => {
  const context = await browser().newContext(phone);
  await context.addInitScript(() => {
    window.permissionAsks = 0;
    Object.defineProperty(Notification, 'permission', {get: () => 'default', configurable: true});
    Notification.requestPermission = async () => {
      window.permissionAsks++;
      return 'denied';
    };
  });
  const {page, errors} = await openGame(context);
  await page.waitForFunction(() => window.vantorel && window.vantorel.state() !== 'loading', null, {timeout: 60000});
  // The menu has set the reminder up (a fresh browser has none pending); nothing is asked at load,
  // at the start screen, nor at taps on the menu or in the battle.
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => window.permissionAsks), 0, 'asked at load');
  await startPlaying(page);
  const title = {x: 0.5, y: 0.22};
  await tapInView(page, title);
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.permissionAsks), 0, 'asked at the first tap');
  await tapInView(page, MENU_PLAY);
  await waitFor(page, (s) => s.scene === BATTLE, 'the battle scene');
  await tapInView(page, {x: 0.5, y: 0.5});
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.permissionAsks), 0, 'asked during the battle');

  assert.ok(await page.evaluate(() => window.vantorel.endRun()));
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.permissionAsks), 0, 'asked without a tap');
  await tapInView(page, {x: 0.5, y: 0.2});
  await page.waitForFunction(() => window.permissionAsks === 1, null, {timeout: 3000});
  // Refused: the game goes on, and is not asked again.
  await tapInView(page, {x: 0.5, y: 0.2});
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.permissionAsks), 1);
  assert.ok((await debugState(page)).frames > 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('an allowed reminder falls due while the game runs and shows through the service worker', async () => {
  const context = await browser().newContext(phone);
  await context.grantPermissions(['notifications'], {origin: new URL(url).origin});
  // The page's clock, which the game reads for its reminders, can be moved on.
  await context.addInitScript(() => {
    const realNow = Date.now;
    window.clockShift = 0;
    Date.now = () => realNow() + window.clockShift;
  });
  const {page, errors} = await openGame(context);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();  // from now on the worker controls the page
  await startPlaying(page);
  await waitFor(page, (s) => s.scene === MENU, 'the menu');
  const shown = () => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    return (await registration.getNotifications()).map((n) => ({title: n.title, body: n.body, icon: n.icon}));
  });
  await page.waitForTimeout(300);
  assert.deepEqual(await shown(), [], 'shown before its time');
  await page.evaluate(() => { window.clockShift = 4 * 3600 * 1000 + 1000; });
  // Asked again until the reminder is there. (waitForFunction does not wait for a promise: given
  // an async check it went on at once, and a loaded machine found the list still empty.)
  let list = [];
  for (const end = Date.now() + 5000; list.length === 0 && Date.now() < end;) {
    list = await shown();
    if (list.length === 0) await page.waitForTimeout(100);
  }
  const [reminder] = list;
  assert.ok(reminder, 'no reminder shown within 5 s');
  assert.equal(reminder.title, 'Vantorel');
  assert.equal(reminder.body, 'Get powers and defeat the chief!');
  assert.match(reminder.icon, /^data:image\/png;base64,/);
  assert.deepEqual(errors, []);
  await context.close();
});

test('woken in the background with no page open, the worker shows a due reminder once', async () => {
  const context = await browser().newContext(phone);
  await context.grantPermissions(['notifications'], {origin: new URL(url).origin});
  const {page, errors} = await openGame(context);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await startPlaying(page);
  await waitFor(page, (s) => s.scene === MENU, 'the menu');
  await page.evaluate(() => window.vantorel.persist());
  // The reminder the menu scheduled falls due two seconds after the game is closed.
  const fireTime = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/persistent');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const store = open.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
      const get = store.get('/persistent/reminders.txt');
      get.onsuccess = () => {
        const entry = get.result;
        const lines = new TextDecoder().decode(entry.contents).split('\n');
        const f = lines[1].split('\t');
        f[2] = String(Math.floor(Date.now() / 1000) + 2);
        lines[1] = f.join('\t');
        entry.contents = new TextEncoder().encode(lines.join('\n'));
        store.put(entry, '/persistent/reminders.txt').onsuccess = () => resolve(Number(f[2]));
      };
    };
  }));

  const blank = await context.newPage();
  const cdp = await context.newCDPSession(blank);
  const registrations = new Promise((resolve) => cdp.on('ServiceWorker.workerRegistrationUpdated',
    (e) => e.registrations.length && resolve(e.registrations)));
  await cdp.send('ServiceWorker.enable');
  const [registration] = await registrations;
  await page.close();
  await blank.waitForTimeout(2500);
  const wake = () => cdp.send('ServiceWorker.dispatchPeriodicSyncEvent',
    {origin: new URL(url).origin, registrationId: registration.registrationId, tag: 'vantorel-reminders'});
  await wake();
  await blank.waitForTimeout(500);
  await wake();  // a second wake-up finds nothing due
  await blank.waitForTimeout(500);

  // A page of the site that does not run the game looks at what the worker did.
  const look = await context.newPage();
  await look.goto(new URL('privacy.html', url).href);
  const seen = await look.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    const shown = (await reg.getNotifications()).map((n) => [n.title, n.body]);
    const fire = await new Promise((resolve) => {
      indexedDB.open('/persistent').onsuccess = (e) => {
        const get = e.target.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/persistent/reminders.txt');
        get.onsuccess = () => resolve(Number(new TextDecoder().decode(get.result.contents).split('\n')[1].split('\t')[2]));
      };
    });
    return {shown, fire};
  });
  assert.deepEqual(seen.shown, [['Vantorel', 'Get powers and defeat the chief!']]);
  assert.equal(seen.fire, fireTime + 4 * 3600, 'the next time was not written back');
  assert.deepEqual(errors, []);
  await context.close();
});
