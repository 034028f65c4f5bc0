// What the page allows itself and others: its Content-Security-Policy, the fixed services object,
// and the browser's refusals (a blocked tab, a refused copy) told to the player as failures.
// Needs the build served at VANTOREL_WEB_URL (scripts/web-test does both).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {debugState, openGame, phone, startPlaying, tapInView, url, useBrowser, waitFor} from './browser.js';

// The menu's Play, share-the-game and privacy buttons, as fractions of the game view.
const MENU_PLAY = {x: 0.5, y: 0.41};
const SHARE_APP = {x: (1080 - 290) / 1080, y: (1920 - 110) / 1920};
const PRIVACY = {x: (1080 - 110) / 1080, y: (1920 - 110) / 1920};
const MENU = 0;
const BATTLE = 1;

const browser = useBrowser();

const policyOf = (text) => Object.fromEntries(text.split(';').map((d) => d.trim().split(/\s+/)).map(([k, ...v]) => [k, v]));

test('the game plays under the Content-Security-Policy that the page sets and the server sends', async () => {
  const sent = (await fetch(url)).headers.get('content-security-policy');
  assert.ok(sent, 'the server sends no policy');
  const context = await browser().newContext(phone);
  await context.addInitScript(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  const {page, errors} = await openGame(context);
  const meta = await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', 'content');
  for (const policy of [policyOf(sent), policyOf(meta)]) {
    assert.deepEqual(policy['default-src'], ["'self'"]);
    assert.deepEqual(policy['script-src'], ["'self'", 'blob:', "'wasm-unsafe-eval'"]);
    assert.deepEqual(policy['object-src'], ["'none'"]);
  }
  assert.deepEqual(policyOf(sent)['frame-ancestors'], ["'none'"]);

  // A whole round: menu, battle, the score panel; the service worker is allowed too.
  await startPlaying(page);
  await waitFor(page, (s) => s.scene === MENU, 'the menu');
  await tapInView(page, MENU_PLAY);
  await waitFor(page, (s) => s.scene === BATTLE, 'the battle', 30000);
  await page.waitForTimeout(1500);
  assert.ok(await page.evaluate(() => window.vantorel.endRun()));
  await waitFor(page, (s) => s.buttons.btnPlayAgain, 'the score panel');
  await page.evaluate(() => navigator.serviceWorker.ready);
  assert.deepEqual(await page.evaluate(() => window.violations), []);
  // A script put into the page by anyone else is refused: the policy is in force.
  assert.equal(await page.evaluate(() => new Promise((resolve) => {
    const tag = document.createElement('script');
    tag.textContent = 'window.injected = true';
    document.head.appendChild(tag);
    setTimeout(() => resolve(window.injected === true), 100);
  })), false);
  // Reported once by each policy, the page's and the server's.
  assert.deepEqual(await page.evaluate(() => window.violations), ['script-src-elem inline', 'script-src-elem inline']);
  assert.ok((await debugState(page)).frames > 0);
  assert.deepEqual(errors.filter((e) => !e.includes('inline script')), []);
  await context.close();
});

test('the game\'s services cannot be replaced or changed by another script of the page', async () => {
  const context = await browser().newContext(phone);
  const {page} = await openGame(context);
  await page.waitForFunction(() => window.vantorelServices);
  const outcome = await page.evaluate(() => {
    const original = window.vantorelServices;
    const openUrl = original.openUrl;
    const tries = [
      () => { window.vantorelServices = {openUrl: () => true}; },
      () => { window.vantorelServices.openUrl = () => true; },
      () => { delete window.vantorelServices.share; },
      () => { Object.defineProperty(window, 'vantorelServices', {value: {}}); },
    ];
    for (const t of tries) {
      try {
        t();
      } catch {
        // Refused loudly or quietly: either way nothing changed.
      }
    }
    return {same: window.vantorelServices === original && original.openUrl === openUrl && !!original.share,
      frozen: Object.isFrozen(original), refused: original.openUrl('javascript:alert(1)')};
  });
  assert.deepEqual(outcome, {same: true, frozen: true, refused: false});
  await context.close();
});

test('a blocked tab and a refused copy are told as failures, never as done', async () => {
  const context = await browser().newContext(phone);
  await context.addInitScript(() => {
    window.open = () => null;  // what a pop-up blocker answers
    delete Navigator.prototype.share;
    delete Navigator.prototype.canShare;
    Clipboard.prototype.writeText = () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError'));
  });
  const {page, errors} = await openGame(context);
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  const toast = (text) => page.waitForFunction((t) => document.getElementById('vantorel-toast')?.textContent === t,
    text, {timeout: 5000});
  await startPlaying(page);
  await waitFor(page, (s) => s.scene === MENU, 'the menu');

  await tapInView(page, PRIVACY);
  await toast('The privacy page could not be opened');
  assert.ok(lines.some((l) => l.includes('No se pudo abrir el sitio')));

  await tapInView(page, SHARE_APP);
  await toast('The text could not be copied');
  assert.deepEqual(errors, []);
  await context.close();
});
