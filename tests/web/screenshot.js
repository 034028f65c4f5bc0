// Takes the README's picture of the game in a phone-sized browser: node screenshot.js OUT.png
// (with the build served at VANTOREL_WEB_URL, as scripts/web-screenshot does).
import {finger, gameView, inView, launch, openGame, phone, startPlaying} from './browser.js';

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
} finally {
  await browser.close();
}
