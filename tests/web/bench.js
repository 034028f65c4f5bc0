// What a player of the browser build waits for, in headless Chromium, each figure the median of
// the runs (min and max beside it):
// - the first frame ("vantorel-first-frame") and the menu answering a tap: the page taps "Tap to
//   play" as soon as it shows, and the menu answers when the page has handled that tap (it hides
//   "Tap to play"), on a first visit and on a return visit served by the service worker;
// - the longest main-thread task from navigation until the menu answers, and in the 5 s after it
//   answers, on the first visit, from a Chromium trace of the page;
// - a battle's frames from a trace of 8 s of battle after its first second: the 95th percentile of
//   the main thread's work a frame, the longest task, and the browser's own commit of a frame.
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
// A battle's trace also holds the GPU client's calls, where the compositor's read of the canvas shows.
const BATTLE_CATEGORIES = [...TRACE_CATEGORIES, 'gpu'];

// The page's main thread: the renderer thread that ran the page's navigation marks (several
// renderers may be in one trace: the service worker's, an old page's).
function mainThreadEvents(trace, markName) {
  const events = JSON.parse(trace.toString()).traceEvents;
  const names = new Map();
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  }
  const marked = markName ? events.find((e) => e.name === markName && e.cat.includes('blink.user_timing')) : null;
  const key = marked ? `${marked.pid}:${marked.tid}` : markName ? null : animatingThread(events);
  const main = events.filter((e) => (key ? `${e.pid}:${e.tid}` === key : names.get(`${e.pid}:${e.tid}`) === 'CrRendererMain'));
  return {main, marked};
}

// The thread's tasks, each counted once: Chromium traces a task both as ThreadControllerImpl::RunTask
// and, inside it, as RunTask (older builds only one of the two), so a task nested in another is
// left out.
function tasksOf(main) {
  const all = main.filter((e) => e.ph === 'X' && (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') && e.dur > 0)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const outer = [];
  for (const t of all) {
    const last = outer.at(-1);
    if (!last || t.ts >= last.ts + last.dur) outer.push(t);
  }
  return outer;
}

// The page's renderer thread in a trace that holds no mark of the page: the one that ran its
// animation frames.
function animatingThread(events) {
  const count = new Map();
  for (const e of events) {
    if (e.name === 'FireAnimationFrame') count.set(`${e.pid}:${e.tid}`, (count.get(`${e.pid}:${e.tid}`) || 0) + 1);
  }
  return [...count].sort((a, b) => b[1] - a[1])[0]?.[0] ?? null;
}

// The longest task on the page's main thread that started before the menu answered.
function longestTaskBefore(trace) {
  const {main, marked} = mainThreadEvents(trace, 'bench-answered');
  if (!marked) return NaN;
  const start = main.find((e) => e.name === 'navigationStart' || e.name === 'markAsMainFrame')?.ts ?? 0;
  const tasks = tasksOf(main).filter((t) => t.ts >= start && t.ts <= marked.ts);
  return Math.max(0, ...tasks.map((t) => t.dur / 1000));
}

// The longest task that started in the AFTER_ANSWER_MS after the menu answered: the rest of the
// start (the music, the pictures made later, the reminder's icon, the writes of what was made).
const AFTER_ANSWER_MS = 5000;
function longestTaskAfter(trace) {
  const {main, marked} = mainThreadEvents(trace, 'bench-answered');
  if (!marked) return NaN;
  const tasks = tasksOf(main).filter((t) => t.ts > marked.ts && t.ts <= marked.ts + AFTER_ANSWER_MS * 1000);
  return Math.max(0, ...tasks.map((t) => t.dur / 1000));
}

// The main thread's work a frame: the task that runs the frame's animation-frame callback and every
// task after it until the next frame's; and the longest task. Also the browser's own commit of each
// frame and, inside it, the read of the canvas back into memory that a compositor drawing without a
// GPU needs (headless Chromium's; a phone's compositor takes the canvas as it is on its GPU).
function battleFrames(trace) {
  const {main} = mainThreadEvents(trace, '');
  const tasks = tasksOf(main);
  const fired = main.filter((e) => e.name === 'FireAnimationFrame').sort((a, b) => a.ts - b.ts);
  const starts = [];
  let t = 0;
  for (const f of fired) {
    while (t < tasks.length && tasks[t].ts + tasks[t].dur < f.ts) t++;
    if (t < tasks.length && tasks[t].ts <= f.ts && starts.at(-1) !== t) starts.push(t);
  }
  const work = [];
  for (let i = 0; i + 1 < starts.length; i++) {
    let sum = 0;
    for (let k = starts[i]; k < starts[i + 1]; k++) sum += tasks[k].dur;
    work.push(sum / 1000);
  }
  const p95of = (values) => {
    const v = [...values].sort((a, b) => a - b);
    return v.length ? v[Math.min(v.length - 1, Math.floor(v.length * 0.95))] : NaN;
  };
  const medianOf = (values) => {
    const v = [...values].sort((a, b) => a - b);
    return v.length ? v[Math.floor(v.length / 2)] : NaN;
  };
  const durations = (name) => main.filter((e) => e.name === name && e.ph === 'X').map((e) => e.dur / 1000);
  // The game's own share: the animation frame's callback, without the browser's commit of the
  // frame and its other tasks.
  const callbacks = fired.filter((e) => e.dur > 0).map((e) => e.dur / 1000);
  return {p95: p95of(work), game: p95of(callbacks), longest: Math.max(0, ...tasks.map((x) => x.dur / 1000)),
    frames: work.length, commit: medianOf(durations('Commit')), readBack: medianOf(durations('GLES2::ReadPixels'))};
}

function summary(values, unit = 'ms', digits = 0) {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (!sorted.length) return 'not measured';
  const median = sorted[Math.floor(sorted.length / 2)];
  const f = (v) => v.toFixed(digits);
  return `median ${f(median)} ${unit} (min ${f(sorted[0])}, max ${f(sorted.at(-1))}, ${sorted.length} runs)`;
}

const browser = await launch();
const figures = sites.map(() => ({frame: [], answer: [], longest: [], afterAnswer: [], againFrame: [], againAnswer: [], p95: [], game: [],
  battleLongest: [], commit: [], readBack: []}));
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
      await page.waitForTimeout(AFTER_ANSWER_MS);
      const trace = await browser.stopTracing();
      f.frame.push(first.frame);
      f.answer.push(first.answer);
      f.longest.push(longestTaskBefore(trace));
      f.afterAnswer.push(longestTaskAfter(trace));
      // Wait for the service worker to hold every file before the return visit.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      const again = await answerTimes(page);
      f.againFrame.push(again.frame);
      f.againAnswer.push(again.answer);
      if (battleSeconds > 0) {
        await tapPlay(page);
        await page.waitForTimeout(1000);
        await browser.startTracing(page, {categories: BATTLE_CATEGORIES});
        await page.waitForTimeout(battleSeconds * 1000);
        const battle = battleFrames(await browser.stopTracing());
        f.p95.push(battle.p95);
        f.game.push(battle.game);
        f.battleLongest.push(battle.longest);
        f.commit.push(battle.commit);
        f.readBack.push(battle.readBack);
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
  console.log(`web-bench: longest main-thread task in the ${AFTER_ANSWER_MS / 1000} s after the menu answers, first visit${profile}: ${summary(f.afterAnswer)}`);
  if (battleSeconds > 0) {
    console.log(`web-bench: battle, main-thread work a frame, 95th percentile${profile}: ${summary(f.p95, 'ms', 1)}`);
    console.log(`web-bench: battle, the game's animation-frame callback, 95th percentile${profile}: ${summary(f.game, 'ms', 1)}`);
    console.log(`web-bench: battle, longest task after its first second${profile}: ${summary(f.battleLongest, 'ms', 1)}`);
    console.log(`web-bench: battle, the browser's commit of a frame, median${profile}: ${summary(f.commit, 'ms', 1)}`);
    console.log(`web-bench: battle, of it the canvas read back for a compositor without a GPU, median${profile}: ${summary(f.readBack, 'ms', 1)}`);
  }
}
