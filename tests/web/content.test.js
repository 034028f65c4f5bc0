// The pictures and sounds a visit painted and synthesised come back from IndexedDB at the next
// one; an entry that was damaged is made again, the same as before, and stored over the bad one.
// What the battle needs is read after the first frame and still spares the battle its painting.
// Needs the build served at VANTOREL_WEB_URL (scripts/web-test does both).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {gameView, inView, openGame, phone, startPlaying, useBrowser, waitFor} from './browser.js';

const MENU_PLAY = {x: 0.5, y: 0.41};  // menu: the Play button
const BATTLE = 1;

const browser = useBrowser();

async function firstFrame(page) {
  await page.waitForFunction(() => performance.getEntriesByName('vantorel-first-frame').length > 0,
    null, {timeout: 30000});
  // How many entries the page read back before the game started.
  return page.evaluate(() => performance.getEntriesByName('vantorel-content-read')[0].detail);
}

// The stored entries as {name: {magic, length, hash}} (null when absent), read through the page.
function stored(page, names) {
  return page.evaluate((wanted) => new Promise((resolve, reject) => {
    const open = indexedDB.open('vantorel-content', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const out = Object.fromEntries(wanted.map((n) => [n, null]));
      const transaction = open.result.transaction('files', 'readonly');
      for (const name of wanted) {
        const get = transaction.objectStore('files').get(name);
        get.onsuccess = () => {
          const b = get.result;
          if (!b) return;
          let h = 2166136261;
          for (let i = 0; i < b.length; i++) h = Math.imul(h ^ b[i], 16777619);
          out[name] = {magic: String.fromCharCode(...b.slice(0, 8)), length: b.length, hash: h >>> 0};
        };
      }
      transaction.oncomplete = () => {
        open.result.close();
        resolve(out);
      };
    };
  }), names);
}

function damage(page, name) {
  return page.evaluate((entry) => new Promise((resolve, reject) => {
    const open = indexedDB.open('vantorel-content', 1);
    open.onsuccess = () => {
      const transaction = open.result.transaction('files', 'readwrite');
      const store = transaction.objectStore('files');
      const get = store.get(entry);
      get.onsuccess = () => {
        const bytes = get.result.slice();
        bytes[bytes.length - 1] ^= 0x5a;  // one pixel off: the checksum no longer holds
        store.put(bytes, entry);
      };
      transaction.oncomplete = () => {
        open.result.close();
        resolve();
      };
      transaction.onerror = () => reject(transaction.error);
    };
  }), name);
}

async function waitForStored(page, names) {
  for (let i = 0; i < 100; i++) {
    const s = await stored(page, names);
    if (names.every((n) => s[n])) return s;
    await page.waitForTimeout(100);
  }
  throw new Error(`never stored: ${names.join(', ')}`);
}

test('a return visit reads the content back, and a damaged entry is painted again', async () => {
  const context = await browser().newContext(phone);
  const {page, errors} = await openGame(context);
  assert.equal(await firstFrame(page), 0, 'a first visit has nothing stored');
  // The menu's pictures and the music made after the first frame.
  const names = ['picture-bgPreview1', 'picture-logo', 'sound-music_menu'];
  const first = await waitForStored(page, names);
  for (const n of names) assert.equal(first[n].magic, 'VTGEN001', n);

  await damage(page, 'picture-logo');
  const damaged = (await stored(page, ['picture-logo']))['picture-logo'];
  assert.notEqual(damaged.hash, first['picture-logo'].hash);
  await page.reload();
  const read = await firstFrame(page);
  assert.ok(read >= 40, `only ${read} entries were read back`);
  // The logo was painted again (its entry did not check) and stored over the damaged one; what
  // was painted is what the first visit painted.
  let again = damaged;
  for (let i = 0; i < 50 && again.hash === damaged.hash; i++) {
    await page.waitForTimeout(100);
    again = (await stored(page, ['picture-logo']))['picture-logo'];
  }
  assert.deepEqual(again, first['picture-logo']);
  assert.equal((await page.evaluate(() => window.vantorel.debugState())).scene, 0);
  assert.deepEqual(errors, []);
  await context.close();
});

async function playIntoBattle(page) {
  await startPlaying(page);
  const play = inView(await gameView(page), MENU_PLAY.x, MENU_PLAY.y);
  await page.touchscreen.tap(play.x, play.y);
  await waitFor(page, (s) => s.scene === BATTLE, 'the battle scene', 60000);
}

test('after a battle, a return visit reads the menu first and the battle still paints nothing', async () => {
  const context = await browser().newContext(phone);
  const {page, errors} = await openGame(context);
  await firstFrame(page);
  await playIntoBattle(page);
  const first = await page.evaluate(() => window.vantorel.content());
  assert.equal(first.handedOver, 0);
  await waitForStored(page, ['picture-bg1', 'picture-boss1', 'sound-music_battle']);

  await page.reload();
  const readBeforeStart = await firstFrame(page);
  const atStart = await page.evaluate(() => window.vantorel.content());
  // Only the first frame's share was read before the game started.
  assert.ok(readBeforeStart < first.made / 2, `${readBeforeStart} of ${first.made} read before the start`);
  await playIntoBattle(page);
  const after = await page.evaluate(() => window.vantorel.content());
  assert.ok(after.handedOver >= first.made - 2, `${after.handedOver} of ${first.made} handed over`);
  assert.equal(after.made, atStart.made, 'the battle made nothing again');
  assert.deepEqual(errors, []);
  await context.close();
});
