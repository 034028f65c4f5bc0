// Takes the README's pictures of the game in a phone's browser: node screenshot.js OUT.png
// (with the build served at VANTOREL_WEB_URL, as scripts/web-screenshot does) writes OUT.png, a
// battle at 360 x 640, and landscape.png beside it, the same phone turned on its side.
import path from 'node:path';

import {finger, gameView, inView, launch, openGame, phone, startPlaying, touchPhone} from './browser.js';

const out = process.argv[2] || 'web.png';
const browser = await launch();
try {
  const context = await browser.newContext(phone);
  const {page} = await openGame(context);
  await startPlaying(page);
  const view = await gameView(page);
  // Hold the joystick so the plane fires, sliding it a little to the right.
  const stick = inView(view, 0.5, 0.88);
  const touch = await finger(page);
  await touch.down(stick);
  await touch.move({x: stick.x + 0.05 * view.w, y: stick.y});
  await page.waitForTimeout(9000);
  await page.screenshot({path: out});
  await touch.up();
  await context.close();

  // A phone of today held sideways in the menu: the page asks to turn it.
  const sideways = await browser.newContext(touchPhone(390, 844));
  const turned = (await openGame(sideways)).page;
  await startPlaying(turned);
  await turned.setViewportSize({width: 844, height: 390});
  await turned.waitForSelector('#upright', {state: 'visible'});
  await turned.waitForTimeout(1000);  // the phone drawn mid-turn
  await turned.screenshot({path: path.join(path.dirname(out), 'landscape.png'), scale: 'css'});
  await sideways.close();
} finally {
  await browser.close();
}
