// The menu's star panels in a phone's browser, by touch: a purchase in the projectile shop and a
// reward chest opening, both still there after a reload; the chest's time is the page's local time.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {colourDistance, gameView, inView, launch, openGame, phone, pixels, share, startPlaying, url} from './browser.js';

// Places in the game view as fractions of its width and height from its top-left corner, from the
// menu's layout (1080 x 1920 reference pixels, y up from the centre). Keep them in step with it.
const at = (x, y) => ({x: 0.5 + x / 1080, y: 0.5 - y / 1920});
const MENU_SHOP = at(-330, -640);
const MENU_CHEST = at(330, -640);
const SHOP_FORWARD = at(330, 170);
const SHOP_BUY = at(-220, -440);
const SHOP_CLOSE = at(0, -640);
const MESSAGE_OK = at(0, -100);
const CHEST = at(0, 150);
const REWARD_CLOSE = at(0, -170);
const CHEST_CLOSE = at(0, -505);

// A time zone far from the machine's, so the page's own shows.
const ZONE = 'Asia/Kolkata';
const ZONE_OFFSET_MS = 5.5 * 3600 * 1000;
const TICKS_AT_1970 = 621355968000000000n;

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// A save of `stars` stars and scores {40, 0, 0}, in the game's own file format.
function saveBytes(stars) {
  const bytes = [];
  const int32 = (v) => bytes.push(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, (v >>> 24) & 0xff);
  const string = (s) => {
    bytes.push(s.length);
    for (const c of s) bytes.push(c.charCodeAt(0));
  };
  bytes.push(0);
  [1, -1, 1, 0].forEach(int32);
  bytes.push(12);
  int32(2);
  string('Vantorel, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null');
  bytes.push(5);
  int32(1);
  string('PlayerData');
  int32(3);
  ['stars', 'scores', 'level'].forEach(string);
  bytes.push(0, 7, 0, 8, 8, 8);
  int32(2);
  int32(stars);
  bytes.push(9);
  int32(3);
  int32(1);
  bytes.push(15);
  int32(3);
  int32(3);
  bytes.push(8);
  [40, 0, 0].forEach(int32);
  bytes.push(11);
  return bytes;
}

// Puts the save where the page's persistent folder keeps its files, before the game first loads
// (from another page of the site, which is enough for the browser's storage).
async function seedSave(page, stars) {
  await page.goto(new URL('manifest.webmanifest', url).href);
  await page.evaluate((bytes) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/persistent', 21);
    open.onupgradeneeded = () => {
      const store = open.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put(
        {timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(bytes)},
        '/persistent/thescores.fun');
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
    };
  }), saveBytes(stars));
}

// The text the page's persistent folder holds for the preferences, as last synchronised.
function storedPreferences(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/persistent');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/persistent/prefs.txt');
      get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : '');
      get.onerror = () => reject(get.error);
    };
  }));
}

async function tapAt(page, place) {
  const p = inView(await gameView(page), place.x, place.y);
  await page.touchscreen.tap(p.x, p.y);
  await page.waitForTimeout(250);
}

const saved = (page) => page.evaluate(() => window.vantorel.savedRecord());

async function savedStarsBecome(page, test, what) {
  for (let i = 0; i < 40; ++i) {
    const s = await saved(page);
    if (s && test(s.stars)) return s.stars;
    await page.waitForTimeout(100);
  }
  throw new Error(`the saved stars never became ${what}: ${JSON.stringify(await saved(page))}`);
}

test('a purchase and a chest reward made by touch are kept across a reload', async () => {
  const context = await browser.newContext({...phone, timezoneId: ZONE});
  const seeding = await context.newPage();
  await seedSave(seeding, 120);
  await seeding.close();
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  assert.equal((await saved(page)).stars, 120);

  // Electric Bullet, 50 stars.
  await tapAt(page, MENU_SHOP);
  await tapAt(page, SHOP_FORWARD);
  await tapAt(page, SHOP_BUY);
  await savedStarsBecome(page, (s) => s === 70, '70');
  await tapAt(page, SHOP_CLOSE);

  // The chest gives 1 to 5 stars and stores the page's local time of the opening.
  await tapAt(page, MENU_CHEST);
  const ready = await pixels(page);
  const before = BigInt(Date.now() + ZONE_OFFSET_MS);
  await tapAt(page, CHEST);
  const rewarded = await savedStarsBecome(page, (s) => s >= 71 && s <= 75, '71 to 75');
  await tapAt(page, REWARD_CLOSE);
  await tapAt(page, CHEST_CLOSE);
  await page.evaluate(() => window.vantorel.persist());
  await page.waitForTimeout(500);
  const prefs = await storedPreferences(page);
  assert.match(prefs, /^i\tbullet1\t1$/m);
  const opened = BigInt(/^s\tLastChestOpened\t(\d+)$/m.exec(prefs)?.[1] ?? '0');
  const openedMs = (opened - TICKS_AT_1970) / 10000n;
  assert.ok(openedMs >= before - 2000n && openedMs <= before + 5000n,
    `the opening was stored at ${openedMs} ms, local now is ${before} ms`);

  await page.reload();
  await startPlaying(page);
  assert.equal((await saved(page)).stars, rewarded);
  // Owned now: buying it again only says so. Still locked: the chest shows its padlock and gives
  // nothing.
  await tapAt(page, MENU_SHOP);
  await tapAt(page, SHOP_FORWARD);
  await tapAt(page, SHOP_BUY);
  await tapAt(page, MESSAGE_OK);
  await tapAt(page, SHOP_CLOSE);
  await tapAt(page, MENU_CHEST);
  const view = await gameView(page);
  const locked = await pixels(page);
  const chest = inView(view, CHEST.x, CHEST.y);
  assert.ok(share(ready, locked, chest, 0.15 * view.w, 0.08 * view.h, (p, q) => colourDistance(p, q) > 60) > 0.2,
    'the chest looks as it did when it was ready');
  await tapAt(page, CHEST);
  await page.waitForTimeout(500);
  assert.equal((await saved(page)).stars, rewarded);
  assert.deepEqual(errors, []);
  await context.close();
});
