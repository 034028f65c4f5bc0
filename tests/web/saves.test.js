// The saves in the browser when it gets in the way: a second page of the site, a store over the
// quota, the site's data cleared while the game runs, content left by an older build. Needs the
// build served at VANTOREL_WEB_URL (scripts/web-test does both).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {debugState, gameView, inView, launchWithProfile, openGame, phone, seedSave, startPlaying,
  url, useBrowser, waitFor} from './browser.js';

// Places in the game view as fractions of its width and height from its top-left corner (the
// menu's layout, 1080 x 1920 reference pixels, y up from the centre). Keep them in step with it.
const at = (x, y) => ({x: 0.5 + x / 1080, y: 0.5 - y / 1920});
const MENU_PLAY = {x: 0.5, y: 0.41};
const MENU_SHOP = at(-330, -640);
const MENU_CHEST = at(330, -640);
const SHOP_FORWARD = at(330, 170);
const SHOP_BUY = at(-220, -440);
const SHOP_CLOSE = at(0, -640);
const CHEST = at(0, 150);
const REWARD_CLOSE = at(0, -170);
const CHEST_CLOSE = at(0, -505);
const BATTLE = 1;
const ORIGIN = new URL(url).origin;
const NOTE = '#storage-note';

const browser = useBrowser();

async function tapAt(page, place) {
  const p = inView(await gameView(page), place.x, place.y);
  await page.touchscreen.tap(p.x, p.y);
  await page.waitForTimeout(250);
}

const saved = (page) => page.evaluate(() => window.vantorel.savedRecord());

async function until(what, check, timeout = 8000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The save as IndexedDB holds it (not as the game has it in memory): {stars, best} or null.
function storedSave(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/persistent');
    open.onupgradeneeded = () => open.transaction.abort();
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
      const get = db.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/persistent/thescores.fun');
      get.onsuccess = () => {
        db.close();
        const bytes = get.result && get.result.contents;
        if (!bytes) return resolve(null);
        // The record's values follow its last member name, the three type bytes, the three
        // type details and the library's number; the array's entries follow its own header.
        const text = String.fromCharCode(...bytes);
        const values = new DataView(bytes.buffer, bytes.byteOffset + text.indexOf('level') + 5 + 10);
        resolve({stars: values.getInt32(0, true), best: values.getInt32(23, true)});
      };
    };
    open.onerror = (event) => {
      event.preventDefault();
      resolve(null);
    };
  }));
}

// Console lines of a page, as the game and the page wrote them.
function consoleLines(page) {
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  return lines;
}
const savesLogged = (lines) => lines.filter((l) => l.includes('File saved successfully')).length;

// Counts the page's requests for persistent storage.
function countPersistRequests() {
  window.persistRequests = 0;
  const ask = StorageManager.prototype.persist;
  StorageManager.prototype.persist = function () {
    window.persistRequests++;
    return ask.call(this);
  };
}

async function buyElectricBullet(page) {
  await tapAt(page, MENU_SHOP);
  await tapAt(page, SHOP_FORWARD);
  await tapAt(page, SHOP_BUY);
  await until('the purchase', async () => (await saved(page)).stars === 70);
  await tapAt(page, SHOP_CLOSE);
}

test('one page plays at a time: another one offers "Play here", takes over, and nothing is lost', async () => {
  const context = await browser().newContext({...phone, timezoneId: 'UTC'});
  const seeding = await context.newPage();
  await seedSave(seeding, 120);
  await seeding.close();
  const a = await openGame(context);
  await startPlaying(a.page);
  // The game's own stores are held back in A, as a store still on its way would be: what A has
  // then is in its memory alone. The store A makes when it loses the game takes a second (a slow
  // disk), which B must wait for.
  await a.page.evaluate(() => {
    const store = Module.vantorelPersist;
    Module.vantorelPersist = (write) => (write === undefined
      ? new Promise((resolve) => setTimeout(resolve, 1000)).then(() => store())
      : new Promise(() => {}));
  });
  await buyElectricBullet(a.page);
  assert.equal((await storedSave(a.page)).stars, 120);

  // A second page of the site does not start a game of its own.
  const b = await openGame(context);
  await b.page.waitForSelector('#elsewhere:not(.hidden)');
  assert.equal(await b.page.textContent('#elsewhere-text'), 'Vantorel is open in another tab or window');
  assert.equal(await b.page.textContent('#play-here'), 'Play here');
  assert.equal(await b.page.evaluate(() => typeof Module.vantorelPersist), 'undefined', 'the game was loaded');

  // "Play here": A stores its purchase, stops and says where the game is; B starts from it.
  await b.page.tap('#play-here');
  await startPlaying(b.page);
  assert.equal((await saved(b.page)).stars, 70, 'what A had was not stored before B read it');
  assert.equal(await a.page.evaluate(() => window.vantorel.state()), 'elsewhere');
  assert.ok(await a.page.isVisible('#elsewhere'));
  const still = (await debugState(a.page)).frames;
  await a.page.waitForTimeout(500);
  assert.equal((await debugState(a.page)).frames, still, 'A still plays');
  assert.equal(await a.page.evaluate(() => window.vantorel.persist()), false, 'A still stores');

  // B opens the chest; A takes the game back and starts from what B stored, not from its copy.
  await tapAt(b.page, MENU_CHEST);
  await tapAt(b.page, CHEST);
  const rewarded = await until('the chest reward', async () => {
    const s = (await saved(b.page)).stars;
    return s > 70 && s;
  });
  await tapAt(b.page, REWARD_CLOSE);
  await tapAt(b.page, CHEST_CLOSE);
  await a.page.tap('#play-here');
  await a.page.waitForLoadState();
  await startPlaying(a.page);
  assert.equal((await saved(a.page)).stars, rewarded);
  await b.page.waitForSelector('#elsewhere:not(.hidden)');
  // The chest stays opened and the bullet bought: tapping the chest again gives nothing.
  await tapAt(a.page, MENU_CHEST);
  await tapAt(a.page, CHEST);
  await a.page.waitForTimeout(500);
  assert.equal((await saved(a.page)).stars, rewarded, 'the chest opened twice');
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test('a browser without Web Locks plays in every page, as before', async () => {
  const context = await browser().newContext(phone);
  await context.addInitScript(() => {
    delete Navigator.prototype.locks;
  });
  const a = await openGame(context);
  const b = await openGame(context);
  for (const {page} of [a, b]) {
    await startPlaying(page);
    assert.equal(await page.isVisible('#elsewhere'), false);
  }
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test('a store over the quota is never shown as saved, and a lasting note says so until one works', async () => {
  const profile = await launchWithProfile();
  const {context} = profile;
  // The browser reads the quota when the site first stores something and keeps what it learnt
  // while stores succeed, so the small quota is set before the first visit.
  const blank = await context.newPage();
  const cdp = await context.newCDPSession(blank);
  await cdp.send('Storage.overrideQuotaForOrigin', {origin: ORIGIN, quotaSize: 1});
  const {page, errors} = await openGame(context);
  const lines = consoleLines(page);
  await startPlaying(page);

  await tapAt(page, MENU_CHEST);
  await tapAt(page, CHEST);
  const rewarded = await until('the chest reward', async () => (await saved(page))?.stars);
  await page.waitForSelector(`${NOTE}:not(.hidden)`);
  assert.equal(await page.textContent(NOTE), "Progress is not being saved: this site's storage is full");
  await until('the failure logged', () => lines.some((l) => l.includes("The save was not stored: this site's storage is full")));
  assert.equal(savesLogged(lines), 0, 'a save that was not stored was logged as saved');
  assert.equal(await storedSave(page), null);
  await tapAt(page, REWARD_CLOSE);
  await tapAt(page, CHEST_CLOSE);
  assert.equal((await debugState(page)).labels.txtStarTotal, '0', 'the menu shows a total that is not stored');
  // The content store went first, to make room.
  assert.ok(!(await page.evaluate(() => indexedDB.databases())).some((d) => d.name === 'vantorel-content'));

  // Room again: the page's own next try (every ten seconds, with nothing else saving) takes
  // everything.
  await cdp.send('Storage.overrideQuotaForOrigin', {origin: ORIGIN});
  await until('the note gone after the next try', async () => !(await page.isVisible(NOTE)), 15000);
  await until('the save logged', () => savesLogged(lines) === 1);
  assert.equal((await storedSave(page)).stars, rewarded);
  await waitFor(page, (s) => s.labels.txtStarTotal === String(rewarded), 'the stored total in the menu');

  await page.reload();
  await startPlaying(page);
  assert.equal((await saved(page)).stars, rewarded);
  assert.deepEqual(errors, []);
  await profile.close();
});

test('site data cleared while the game runs: the data is stored again in a new database', async () => {
  const context = await browser().newContext(phone);
  await context.addInitScript(countPersistRequests);
  const {page, errors} = await openGame(context);
  const lines = consoleLines(page);
  await startPlaying(page);
  const persistRequests = () => page.evaluate(() => window.persistRequests);
  assert.equal(await persistRequests(), 0, 'persistent storage asked for with no progress');
  await tapAt(page, MENU_PLAY);
  await waitFor(page, (s) => s.scene === BATTLE, 'the battle', 30000);
  assert.ok(await page.evaluate(() => window.vantorel.endRun()));
  await until('the run saved', () => savesLogged(lines) === 1);
  const run = await saved(page);
  assert.deepEqual(await storedSave(page), {stars: run.stars, best: run.scores[0]});
  await until('persistent storage asked for', async () => (await persistRequests()) === 1);

  const cdp = await context.newCDPSession(page);
  await cdp.send('Storage.clearDataForOrigin', {origin: ORIGIN, storageTypes: 'all'});
  await until('the save stored again', async () => (await storedSave(page))?.stars === run.stars);
  // Later saves are stored as before.
  const buttons = (await debugState(page)).buttons;
  await page.touchscreen.tap(...Object.values(inView(await gameView(page), ...buttons.btnPlayAgain)));
  await waitFor(page, (s) => s.scene === BATTLE && !s.buttons.btnPlayAgain, 'the next battle', 30000);
  assert.ok(await page.evaluate(() => window.vantorel.endRun()));
  await until('the second run saved', () => savesLogged(lines) === 2);
  assert.equal(await page.isVisible(NOTE), false);
  assert.equal(await persistRequests(), 1, 'persistent storage asked for again');

  const second = await saved(page);
  await page.reload();
  await startPlaying(page);
  assert.deepEqual(await saved(page), second);
  assert.deepEqual(errors, []);
  await context.close();
});

test('content that an older build made is dropped, and this build\'s content kept', async () => {
  const context = await browser().newContext(phone);
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  const entries = () => page.evaluate(() => new Promise((resolve) => {
    indexedDB.open('vantorel-content', 1).onsuccess = (e) => {
      const db = e.target.result;
      const keys = db.transaction('files').objectStore('files').getAllKeys();
      keys.onsuccess = () => {
        db.close();
        resolve(keys.result);
      };
    };
  }));
  await until('the logo stored', async () => (await entries()).includes('picture-logo'));
  // Beside it: an entry under a name this build does not use, made by another generator, and a
  // copy of the logo under such a name (this build's generator: it may yet be asked for).
  await page.evaluate(() => new Promise((resolve, reject) => {
    indexedDB.open('vantorel-content', 1).onsuccess = (e) => {
      const db = e.target.result;
      const transaction = db.transaction('files', 'readwrite');
      const store = transaction.objectStore('files');
      store.get('picture-logo').onsuccess = (g) => {
        const old = g.target.result.slice();
        old.fill(0x5a, 8, 16);
        store.put(old, 'picture-from-an-older-build');
        store.put(g.target.result, 'picture-not-asked-yet');
      };
      transaction.oncomplete = () => {
        db.close();
        resolve();
      };
      transaction.onerror = () => reject(transaction.error);
    };
  }));
  await page.reload();
  await startPlaying(page);
  await until('the older entry dropped', async () => !(await entries()).includes('picture-from-an-older-build'));
  const left = await entries();
  assert.ok(left.includes('picture-not-asked-yet'));
  assert.ok(left.includes('picture-logo'));
  assert.deepEqual(errors, []);
  await context.close();
});

test('a reload waits a moment for the page it replaces to let go of the game', async () => {
  const context = await browser().newContext(phone);
  // Another page of the site holds the game's lock for 800 ms, as a page that is being replaced
  // does until it is gone.
  const leaving = await context.newPage();
  await leaving.goto(new URL('manifest.webmanifest', url).href);
  await leaving.evaluate(() => new Promise((held) => {
    navigator.locks.request('vantorel-game', () => {
      held();
      return new Promise((release) => setTimeout(release, 800));
    });
  }));
  const {page, errors} = await openGame(context);
  await page.waitForFunction(() => window.vantorel && (window.vantorel.state() !== 'loading' ||
    !document.getElementById('elsewhere').classList.contains('hidden')), null, {timeout: 60000});
  assert.equal(await page.isVisible('#elsewhere'), false, 'the page gave up before the lock came free');
  await startPlaying(page);
  assert.deepEqual(errors, []);
  await context.close();
});

test('without IndexedDB a game over says the run is not saved, and nothing says it is', async () => {
  const context = await browser().newContext(phone);
  await context.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', {value: undefined});
  });
  const {page, uncaught} = await openGame(context);
  const lines = consoleLines(page);
  await startPlaying(page);
  await tapAt(page, MENU_PLAY);
  await waitFor(page, (s) => s.scene === BATTLE, 'the battle', 30000);
  assert.ok(await page.evaluate(() => window.vantorel.endRun()));
  await until('the notice on the score panel', () => page.evaluate(() => window.vantorel.widget('saveFailed')));
  await until('the reason logged', () => lines.some((l) => l.includes('The save lasts only until the page closes')));
  assert.equal(savesLogged(lines), 0, 'a run kept only in memory was logged as saved');
  assert.ok(await saved(page), 'the run is not kept for this visit');
  assert.deepEqual(uncaught, []);
  await context.close();
});
