// Lighthouse 12's mobile audit of the served page (devtools throttling: the CPU four times slower,
// a slow mobile network), RUNS times, on Debian's Chromium; prints each category's median score
// and the median of the load figures, and what kept a category under 100 in the last run.
// Needs LIGHTHOUSE (the CLI installed by scripts/web-bench) and VANTOREL_WEB_URL, or
// VANTOREL_WEB_URLS: several addresses apart by spaces, audited in turn, run by run.
// Usage: node lighthouse.js [RUNS]
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {url} from './browser.js';

const runs = Math.max(1, Number(process.argv[2]) || 3);
const cli = process.env.LIGHTHOUSE;
const chrome = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
const root = process.getuid && process.getuid() === 0;
const flags = `--headless=new --disable-gpu --enable-unsafe-swiftshader --no-first-run${root ? ' --no-sandbox' : ''}`;
const sites = (process.env.VANTOREL_WEB_URLS || url).split(/\s+/).filter(Boolean);
const dir = mkdtempSync(join(tmpdir(), 'vantorel-lighthouse-'));
const reportsOf = sites.map(() => []);
try {
  for (let i = 0; i < runs; i++) {
    for (const [n, site] of sites.entries()) {
      const out = join(dir, `run-${n}-${i}.json`);
      execFileSync(cli, [site, '--throttling-method=devtools', `--chrome-flags=${flags}`, '--output=json',
        `--output-path=${out}`, '--quiet', '--only-categories=performance,accessibility,best-practices,seo'],
      {env: {...process.env, CHROME_PATH: chrome}, stdio: ['ignore', 'ignore', 'inherit']});
      reportsOf[n].push(JSON.parse(readFileSync(out, 'utf8')));
    }
  }
} finally {
  rmSync(dir, {recursive: true, force: true});
}
const median = (values) => {
  const s = values.filter((v) => v !== null && v !== undefined).sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : null;
};
const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
// A category without a score (a figure Lighthouse could not work out in that run) reads "-".
const score = (r, c) => (typeof r.categories[c]?.score === 'number' ? Math.round(100 * r.categories[c].score) : null);
for (const [n, site] of sites.entries()) {
  const reports = reportsOf[n];
  if (sites.length > 1) console.log(`lighthouse: ${site}${n === 0 ? ' (this build)' : ''}`);
  const scores = categories.map((c) => median(reports.map((r) => score(r, c))) ?? '-');
  const each = reports.map((r) => categories.map((c) => score(r, c) ?? '-').join('/'));
  console.log(`lighthouse: ${categories.join(' / ')}: ${scores.join(' / ')} (median of ${runs}; runs ${each.join(', ')})`);
  for (const [id, label] of [['first-contentful-paint', 'first contentful paint'], ['largest-contentful-paint', 'largest contentful paint'],
    ['total-blocking-time', 'total blocking time'], ['speed-index', 'speed index'], ['cumulative-layout-shift', 'layout shift'],
    ['interactive', 'time to interactive']]) {
    const v = median(reports.map((r) => r.audits[id]?.numericValue));
    const unit = id === 'cumulative-layout-shift' ? '' : ' ms';
    console.log(`lighthouse: ${label}: ${v === null ? 'not measured' : (unit ? Math.round(v) : v.toFixed(3)) + unit}`);
  }
  const longest = median(reports.map((r) => Math.max(0, ...(r.audits['long-tasks']?.details?.items || []).map((t) => t.duration))));
  console.log(`lighthouse: longest main-thread task in its trace: ${longest === null ? 'not measured' : Math.round(longest) + ' ms'}`);
  // What kept a category under 100, in the last run.
  const last = reports.at(-1);
  for (const c of categories) {
    const cat = last.categories[c];
    if (!cat || cat.score === 1) continue;
    const missed = cat.auditRefs.filter((a) => a.weight > 0 && last.audits[a.id].score !== null && last.audits[a.id].score < 1)
      .map((a) => `${a.id} (${Math.round(100 * last.audits[a.id].score)})`);
    console.log(`lighthouse: ${c} under 100 for: ${missed.join(', ') || 'nothing weighed'}`);
  }
}
