// Shortens a script for the site: drops its comments and spaces and renames the variables and
// parameters inside its functions (never a top-level name, which other scripts and the page may
// use). The sources stay readable in the tree; only the copies the site serves are shortened.
// Uses the JavaScript parser and printer that emscripten itself ships.
// Usage: node minify.js TERSER_JS INPUT OUTPUT   (OUTPUT may be INPUT)
'use strict';
const fs = require('fs');
const acorn = require('acorn');
const [terserPath, input, output] = process.argv.slice(2);
const terser = require(terserPath);
const source = fs.readFileSync(input, 'utf8');
const ast = terser.AST_Node.from_mozilla_ast(acorn.parse(source, {ecmaVersion: 'latest'}));
ast.figure_out_scope({});
ast.compute_char_frequency({});
ast.mangle_names({});
fs.writeFileSync(output, ast.print_to_string({}) + '\n');
