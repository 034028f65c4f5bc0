// Writes the closure compiler's externs for vantorel.js: every name that the page's own scripts,
// pre.js and the game's inline JavaScript (the C++ files under the folders given that hold EM_JS
// or EM_ASM) spell, so that the compiler renames none of them. These scripts reach one another
// through properties (the page's services, the content store, the entries IndexedDB holds), which
// the compiler cannot follow across files; keeping every name they spell is coarser than needed
// and safe. The compiler still renames emscripten's own inner names. The file is rewritten only
// when it changes.
// Usage: node closure-names.js OUT FILE-OR-FOLDER...
const fs = require('fs');
const path = require('path');
const [out, ...inputs] = process.argv.slice(2);
const keywords = new Set(('break case catch class const continue debugger default delete do else export extends ' +
  'finally for function if import in instanceof new return super switch this throw try typeof var void while ' +
  'with yield let static enum await implements package protected interface private public null true false ' +
  'undefined arguments eval').split(' '));
const names = new Set();
function take(text) {
  for (const [name] of text.matchAll(/[A-Za-z_$][\w$]*/g)) {
    if (!keywords.has(name)) names.add(name);
  }
}
function scan(folder) {
  for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) scan(full);
    else if (/\.(cpp|h|c)$/.test(entry.name)) {
      const text = fs.readFileSync(full, 'utf8');
      if (/\bEM_(JS|ASM)/.test(text)) take(text);
    }
  }
}
for (const input of inputs) {
  if (fs.statSync(input).isDirectory()) scan(input);
  else take(fs.readFileSync(input, 'utf8'));
}
const lines = ['/** @externs */', '/** @const */ var vantorelKeptNames = {};'];
for (const name of [...names].sort()) lines.push(`vantorelKeptNames.${name};`);
const text = lines.join('\n') + '\n';
if (!fs.existsSync(out) || fs.readFileSync(out, 'utf8') !== text) fs.writeFileSync(out, text);
