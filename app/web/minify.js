// Minifies one of the site's scripts with terser (Debian's node-terser): comments and spaces go,
// inner names are shortened. Top-level names and properties are never renamed or dropped, so the
// page's scripts, pre.js and the game's inline JavaScript still reach one another by name. The
// tree keeps the readable source.
// Usage: node minify.js IN OUT
const fs = require('fs');
const {minify} = require('terser');

const [input, output] = process.argv.slice(2);
(async () => {
  const result = await minify(fs.readFileSync(input, 'utf8'), {
    compress: {passes: 2},
    mangle: true,
    format: {comments: false},
  });
  if (!result.code) throw new Error('terser gave nothing');
  fs.writeFileSync(output, result.code);
})().catch((e) => {
  console.error(`minify.js: ${input}: ${e.message}`);
  process.exit(1);
});
