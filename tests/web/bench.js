// What a player of the browser build waits for, in headless Chromium, each figure the median of
// the runs (min and max beside it):
// - the first frame ("vantorel-first-frame") and the menu answering a tap: the page taps "Tap to
//   play" as soon as it shows, and the menu answers when the page has handled that tap (it hides
//   "Tap to play"), on a first visit and on a return visit served by the service worker;
// - the longest main-thread task from navigation until the menu answers, on the first visit, from
//   a Chromium trace of the page;
// - a battle's frames from a trace of 8 s of battle after its first second: the 95th percentile of
//   the main thread's work between two animation frames, and the longest task.
// With --phone, as a slow phone on a mobile network: the CPU four times slower, 1.6 Mbit/s down,
// 750 kbit/s up and 150 ms round trips. With --heap, also the WebAssembly heap's peak (what its
// allocator has taken, which it never gives back) in the menu and after 15 s of a battle.
// With --battle-seconds S, a battle's trace lasts S seconds (default 8); 0 leaves the battle out.
// VANTOREL_WEB_URLS, several addresses apart by spaces, measures those sites in turn, run by run
// (this build's and main's, say), each figure printed for each.
// Usage: node bench.js [RUNS] [--phone] [--heap] [--battle-seconds S]
import {launch, phone, url, startPlaying, waitFor, widgetOnPage} from './browser.js';

const args = process.argv.slice(2);
const slowPhone = args.includes('--phone');
const heap = args.includes('--heap');
const battleArg = args.indexOf('--battle-seconds');
const battleSeconds = battleArg >= 0 ? Number(args[battleArg + 1]) : 8;
const runs = Math.max(1, Number(args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--battle-seconds')) || 5);

function heapMiB(page) {
  return page.evaluate(() => {
    return window.Module._vantorel_debug_heap() / (1024 * 1024);
  });
}

const sites = (process.env.VANTOREL_WEB_URLS || url).split(/\s+/).filter(Boolean);

async function heapInBattle(context, site) {
  const page = await context.newPage();
  await page.goto(site);
  await startPlaying(page);
  await waitFor(page, (s) => s.buttons?.btnPlay, 'the menu');
  await page.waitForTimeout(2000);
  const menu = await heapMiB(page);
  await tapPlay(page);
  await page.waitForTimeout(15000);
  return {menu, battle: await heapMiB(page)};
}

async function throttle(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 150,
    downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8});
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
}

const mark = (page, name) => page.evaluate((n) => performance.getEntriesByName(n)[0]?.startTime, name);

// The page has answered the tap once it hides "Tap to play" (page.js does so in the tap's own
// handler): marked then as "bench-answered", which the trace holds too. Watching the overlay
// rather than asking the page keeps the figure the same for any build of the page.
async function markTheAnswer(context) {
  await context.addInitScript(() => {
    document.addEventListener('DOMContentLoaded', () => {
      const overlay = document.getElementById('start');
      new MutationObserver(() => {
        if (overlay.classList.contains('hidden') && !performance.getEntriesByName('bench-answered').length &&
            performance.getEntriesByName('vantorel-first-frame').length) performance.mark('bench-answered');
      }).observe(overlay, {attributes: true});
    });
  });
}

// Taps "Tap to play" the moment it shows; resolves to the first frame's and the answer's times
// after navigation.
async function answerTimes(page) {
  await page.waitForFunction(() => window.vantorel && window.vantorel.state() !== 'loading', null,
    {timeout: 90000, polling: 'raf'});
  const view = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
  await page.touchscreen.tap(view.x, view.y);
  await page.waitForFunction(() => performance.getEntriesByName('bench-answered').length > 0, null,
    {timeout: 30000});
  return {frame: await mark(page, 'vantorel-first-frame'), answer: await mark(page, 'bench-answered')};
}

async function tapPlay(page) {
  await waitFor(page, (s) => s.buttons?.btnPlay, 'the menu', 30000);
  const play = await widgetOnPage(page, 'btnPlay');
  await page.touchscreen.tap(play.centre.x, play.centre.y);
  await waitFor(page, (s) => s.scene === 1 && s.frames > 0 && !s.buttons?.btnPlay, 'the battle', 90000);
}

// ---- Chromium traces ----
const TRACE_CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink.user_timing',
  'toplevel', 'loading'];

// The page's main thread: the renderer thread that ran the page's navigation marks (several
// renderers may be in one trace: the service worker's, an old page's).
function mainThreadEvents(trace, markName) {
  const events = JSON.parse(trace.toString()).traceEvents;
  const names = new Map();
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  }
  const marked = events.find((e) => e.name === markName && e.cat.includes('blink.user_timing'));
  const key = marked ? `${marked.pid}:${marked.tid}` : null;
  const main = events.filter((e) => (key ? `${e.pid}:${e.tid}` === key : names.get(`${e.pid}:${e.tid}`) === 'CrRendererMain'));
  return {main, marked};
}

const tasksOf = (main) => main.filter((e) => e.ph === 'X' && (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') && e.dur > 0);

// The longest task on the page's main thread that started before the menu answered.
function longestTaskBefore(trace) {
  const {main, marked} = mainThreadEvents(trace, 'bench-answered');
  if (!marked) return NaN;
  const start = main.find((e) => e.name === 'navigationStart' || e.name === 'markAsMainFrame')?.ts ?? 0;
  const tasks = tasksOf(main).filter((t) => t.ts >= start && t.ts <= marked.ts);
  return Math.max(0, ...tasks.map((t) => t.dur / 1000));
}

// The main thread's work between two animation frames (every task that started in between, the
// frame's own callback included), and the longest task.
function battleFrames(trace) {
  const {main} = mainThreadEvents(trace, '');
  const tasks = tasksOf(main).sort((a, b) => a.ts - b.ts);
  const frames = main.filter((e) => e.name === 'FireAnimationFrame').map((e) => e.ts).sort((a, b) => a - b);
  const work = [];
  let t = 0;
  for (let i = 0; i + 1 < frames.length; i++) {
    let sum = 0;
    while (t < tasks.length && tasks[t].ts < frames[i + 1]) {
      if (tasks[t].ts + tasks[t].dur > frames[i]) sum += tasks[t].dur;
      t++;
    }
    work.push(sum / 1000);
  }
  const p95of = (values) => {
    const v = [...values].sort((a, b) => a - b);
    return v.length ? v[Math.min(v.length - 1, Math.floor(v.length * 0.95))] : NaN;
  };
  // The game's own share: the animation frame's callback, without the browser's commit of the
  // frame and its other tasks.
  const callbacks = main.filter((e) => e.name === 'FireAnimationFrame' && e.dur > 0).map((e) => e.dur / 1000);
  return {p95: p95of(work), game: p95of(callbacks), longest: Math.max(0, ...tasks.map((x) => x.dur / 1000)),
    frames: work.length};
}

function summary(values, unit = 'ms', digits = 0) {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (!sorted.length) return 'not measured';
  const median = sorted[Math.floor(sorted.length / 2)];
  const f = (v) => v.toFixed(digits);
  return `median ${f(median)} ${unit} (min ${f(sorted[0])}, max ${f(sorted.at(-1))}, ${sorted.length} runs)`;
}

const browser = await launch();
const figures = sites.map(() => ({frame: [], answer: [], longest: [], againFrame: [], againAnswer: [], p95: [], game: [],
  battleLongest: []}));
try {
  for (let i = 0; i < runs; i++) {
    for (const [n, site] of sites.entries()) {
      const f = figures[n];
      const context = await browser.newContext(phone);
      await markTheAnswer(context);
      const page = await context.newPage();
      if (slowPhone) await throttle(page);
      await browser.startTracing(page, {categories: TRACE_CATEGORIES});
      await page.goto(site);
      const first = await answerTimes(page);
      const trace = await browser.stopTracing();
      f.frame.push(first.frame);
      f.answer.push(first.answer);
      f.longest.push(longestTaskBefore(trace));
      // Wait for the service worker to hold every file before the return visit.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      const again = await answerTimes(page);
      f.againFrame.push(again.frame);
      f.againAnswer.push(again.answer);
      if (battleSeconds > 0) {
        await tapPlay(page);
        await page.waitForTimeout(1000);
        await browser.startTracing(page, {categories: TRACE_CATEGORIES});
        await page.waitForTimeout(battleSeconds * 1000);
        const battle = battleFrames(await browser.stopTracing());
        f.p95.push(battle.p95);
        f.game.push(battle.game);
        f.battleLongest.push(battle.longest);
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
}
const heaps = sites.map(() => []);
if (heap) {
  const b = await launch();
  try {
    for (let i = 0; i < runs; i++) {
      for (const [n, site] of sites.entries()) {
        const context = await b.newContext(phone);
        heaps[n].push(await heapInBattle(context, site));
        await context.close();
      }
    }
  } finally {
    await b.close();
  }
}
const profile = slowPhone ? ' (slow phone)' : '';
for (const [n, site] of sites.entries()) {
  const f = figures[n];
  if (sites.length > 1) console.log(`web-bench: ${site}${n === 0 ? ' (this build)' : ''}`);
  if (heap) {
    const list = (k) => heaps[n].map((h) => h[k].toFixed(1)).join(', ');
    console.log(`web-bench: WebAssembly heap (its peak), menu: ${list('menu')} MiB; after 15 s of battle: ${list('battle')} MiB`);
  }
  console.log(`web-bench: first frame, first visit${profile}:  ${summary(f.frame)}`);
  console.log(`web-bench: first frame, return visit${profile}: ${summary(f.againFrame)}`);
  console.log(`web-bench: menu answers a tap, first visit${profile}:  ${summary(f.answer)}`);
  console.log(`web-bench: menu answers a tap, return visit${profile}: ${summary(f.againAnswer)}`);
  console.log(`web-bench: longest main-thread task until the menu answers, first visit${profile}: ${summary(f.longest)}`);
  if (battleSeconds > 0) {
    console.log(`web-bench: battle, main-thread work a frame, 95th percentile${profile}: ${summary(f.p95, 'ms', 1)}`);
    console.log(`web-bench: battle, the game's animation-frame callback, 95th percentile${profile}: ${summary(f.game, 'ms', 1)}`);
    console.log(`web-bench: battle, longest task after its first second${profile}: ${summary(f.battleLongest, 'ms', 1)}`);
  }
}
