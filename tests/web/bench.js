// Time from navigation to the game's first drawn frame (the page's "vantorel-first-frame" mark),
// on a first visit and on a return visit served by the service worker. With --phone, as a slow
// phone on a mobile network: the CPU four times slower, 1.6 Mbit/s down, 750 kbit/s up and 150 ms
// round trips. With --heap, also the WebAssembly heap's peak (what its allocator has taken, which
// it never gives back) in the menu and after 15 s of a battle, on a first visit.
// Usage: node bench.js [RUNS] [--phone] [--heap]
import {launch, phone, url, startPlaying, waitFor, widgetOnPage} from './browser.js';

const args = process.argv.slice(2);
const slowPhone = args.includes('--phone');
const heap = args.includes('--heap');

function heapMiB(page) {
  return page.evaluate(() => {
    return window.Module._vantorel_debug_heap() / (1024 * 1024);
  });
}

async function heapInBattle(context) {
  const page = await context.newPage();
  await page.goto(url);
  await startPlaying(page);
  await waitFor(page, (s) => s.buttons?.btnPlay, 'the menu');
  await page.waitForTimeout(2000);
  const menu = await heapMiB(page);
  const play = await widgetOnPage(page, 'btnPlay');
  await page.touchscreen.tap(play.centre.x, play.centre.y);
  await waitFor(page, (s) => s.scene !== undefined && !s.buttons?.btnPlay, 'the battle', 30000);
  await page.waitForTimeout(15000);
  return {menu, battle: await heapMiB(page)};
}
const runs = Math.max(1, Number(args.find((a) => !a.startsWith('--'))) || 5);

async function throttle(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 150,
    downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8});
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
}

async function firstFrameMs(page) {
  await page.waitForFunction(() => performance.getEntriesByName('vantorel-first-frame').length > 0, null,
    {timeout: 60000});
  return page.evaluate(() => performance.getEntriesByName('vantorel-first-frame')[0].startTime);
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `median ${median.toFixed(0)} ms (min ${sorted[0].toFixed(0)}, max ${sorted.at(-1).toFixed(0)}, ${values.length} runs)`;
}

const browser = await launch();
const first = [];
const again = [];
try {
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    if (slowPhone) await throttle(page);
    await page.goto(url);
    first.push(await firstFrameMs(page));
    // Wait for the service worker to hold every file before the return visit.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    again.push(await firstFrameMs(page));
    await context.close();
  }
} finally {
  await browser.close();
}
if (heap) {
  const b = await launch();
  try {
    const heaps = [];
    for (let i = 0; i < runs; i++) {
      const context = await b.newContext(phone);
      heaps.push(await heapInBattle(context));
      await context.close();
    }
    const list = (k) => heaps.map((h) => h[k].toFixed(1)).join(', ');
    console.log(`web-bench: WebAssembly heap (its peak), menu: ${list('menu')} MiB; after 15 s of battle: ${list('battle')} MiB`);
  } finally {
    await b.close();
  }
}
const profile = slowPhone ? ' (slow phone)' : '';
console.log(`web-bench: first frame, first visit${profile}:  ${summary(first)}`);
console.log(`web-bench: first frame, return visit${profile}: ${summary(again)}`);
