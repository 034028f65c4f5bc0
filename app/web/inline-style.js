// Writes the page with its stylesheet inline: the loading screen then paints from the page alone,
// with no second request before it. The page's policy allows that one style block by its hash, so
// it still refuses any other inline style.
// Usage: node inline-style.js PAGE STYLESHEET OUT
'use strict';
const crypto = require('crypto');
const fs = require('fs');

const [pagePath, stylePath, outPath] = process.argv.slice(2);
const page = fs.readFileSync(pagePath, 'utf8');
const style = fs.readFileSync(stylePath, 'utf8');
const link = /^\s*<link rel="stylesheet" href="page\.css">\n/m;
if (!link.test(page)) throw new Error(`${pagePath}: no <link rel="stylesheet" href="page.css"> line`);
const content = `\n${style}`;
const block = `<style>${content}</style>`;
const hash = crypto.createHash('sha256').update(content).digest('base64');
let out = page.replace(link, (line) => line.replace(/<link[^>]*>/, () => block));
const before = out;
out = out.replace(/style-src 'self'/, `style-src 'self' 'sha256-${hash}'`);
if (out === before) throw new Error(`${pagePath}: no style-src 'self' in its policy`);
fs.writeFileSync(outPath, out);
