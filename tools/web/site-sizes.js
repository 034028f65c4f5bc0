#!/usr/bin/env node
// Prints what a first visit to the site downloads: the page, the service worker and every file it
// fetches ahead, raw, gzipped and brotli'd. With --readme FILE it also rewrites the download table
// in FILE between its two marker lines.
// Usage: node tools/web/site-sizes.js SITE_DIR [--readme FILE]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [site, flag, readme] = process.argv.slice(2);
if (!site || (flag && (flag !== '--readme' || !readme))) {
  console.error('usage: node tools/web/site-sizes.js SITE_DIR [--readme FILE]');
  process.exit(2);
}

const brotli = (b) => zlib.brotliCompressSync(b, {
  params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: b.length},
});
const gzip = (b) => zlib.gzipSync(b, {level: 9});

// The first visit: the page, the worker itself and what it fetches ahead ("./" is the page).
const sw = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
const list = (sw.match(/const FILES = \[([^\]]*)\]/) || [])[1] || '';
const precached = [...list.matchAll(/'([^']*)'/g)].map((m) => m[1].replace(/^\.\//, ''));
const names = [...new Set(['index.html', 'sw.js', ...precached.map((n) => n || 'index.html')])];
const rows = names.filter((n) => fs.existsSync(path.join(site, n))).map((n) => {
  const raw = fs.readFileSync(path.join(site, n));
  return {name: n, raw: raw.length, gz: gzip(raw).length, br: brotli(raw).length};
});
const total = rows.reduce((t, r) => ({raw: t.raw + r.raw, gz: t.gz + r.gz, br: t.br + r.br}),
                          {raw: 0, gz: 0, br: 0});
const num = (n) => n.toLocaleString('en-US') + ' B';
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
const table = ['| first visit downloads | raw | gzip | brotli |', '|---|---|---|---|',
  ...rows.map((r) => `| \`${r.name}\` | ${num(r.raw)} | ${num(r.gz)} | ${num(r.br)} |`),
  `| **total** | **${mb(total.raw)}** | **${mb(total.gz)}** | **${mb(total.br)}** |`].join('\n');
console.log(table);
console.log(`site-sizes: first visit ${total.br} bytes with brotli, ${total.gz} with gzip`);

if (readme) {
  const begin = '<!-- download table: written by scripts/web-build -->';
  const end = '<!-- end of download table -->';
  const text = fs.readFileSync(readme, 'utf8');
  const a = text.indexOf(begin), b = text.indexOf(end);
  if (a < 0 || b < a) {
    console.error(`site-sizes: no download table markers in ${readme}; left as it is`);
  } else {
    const next = text.slice(0, a + begin.length) + '\n' + table + '\n' + text.slice(b);
    if (next !== text) fs.writeFileSync(readme, next);
  }
}
