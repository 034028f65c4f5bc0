// The menu's star panels in a phone's browser, by touch: a purchase in the projectile shop and a
// reward chest opening, both still there after a reload; the chest's time is the page's local time.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {colourDistance, gameView, inView, openGame, phone, pixels, seedSave, share, startPlaying,
  tap, touchPhone, useBrowser, waitFor, widgetOnPage} from './browser.js';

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

const browser = useBrowser();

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
  const context = await browser().newContext({...phone, timezoneId: ZONE});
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

// On a 390 x 844 phone: the menu's chest says "Ready!" until it is opened, and the countdown of a
// locked chest is drawn centred under it (its text ends with a space, which takes no room).
test('the chest button says when the chest is ready, and its countdown is centred', async () => {
  const context = await browser().newContext(touchPhone(390, 844));
  const {page, errors} = await openGame(context);
  await startPlaying(page);
  await waitFor(page, (s) => s.buttons?.btnChest, 'the menu');
  assert.ok(await widgetOnPage(page, 'markChestReady'), 'a chest never opened is ready');
  await tap(page, 'btnChest');
  await tap(page, 'btnChestOpen');
  await waitFor(page, (s) => s.buttons?.btnCloseReward, 'the reward');
  await tap(page, 'btnCloseReward');
  const locked = await waitFor(page, (s) => /^0h \d\dm \d\ds $/.test(s.labels?.txtTimeLeft ?? ''),
    'the countdown');
  assert.match(locked.labels.txtTimeLeft, / $/, 'the countdown keeps its closing space');
  const box = await widgetOnPage(page, 'txtTimeLeft');
  const drawn = await pixels(page);
  // The words are white on the card's dark blue: the columns where the row has white in it.
  let left = Infinity;
  let right = -Infinity;
  for (let x = Math.ceil(box.x); x < box.x + box.w; x++) {
    for (let y = Math.ceil(box.y); y < box.y + box.h; y += 1) {
      const [r, g, b] = drawn.pixel({x, y});
      if (r > 200 && g > 200 && b > 200) {
        left = Math.min(left, x);
        right = Math.max(right, x);
        break;
      }
    }
  }
  assert.ok(right > left, 'no countdown drawn');
  const centre = box.x + box.w / 2;
  assert.ok(Math.abs((left + right) / 2 - centre) <= 1.5,
    `the countdown's middle is at ${(left + right) / 2}, its box's at ${centre}`);
  await tap(page, 'btnCloseChest');
  await waitFor(page, (s) => s.buttons?.btnChest && !s.buttons?.btnCloseChest, 'the menu again');
  assert.equal(await widgetOnPage(page, 'markChestReady'), null, 'a chest just opened is not ready');
  assert.deepEqual(errors, []);
  await context.close();
});
