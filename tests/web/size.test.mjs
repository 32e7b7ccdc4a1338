// The whole site within 5 MB as a server sends it compressed: each file gzipped, summed.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';
import { siteDir } from './lib/setup.mjs';

const kBudget = 5 * 1000 * 1000;

function filesUnder(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = path.join(dir, e.name);
    return e.isDirectory() ? filesUnder(p) : e.isFile() ? [p] : [];
  });
}

test('the site is within its size budget served compressed', () => {
  const dir = siteDir();
  const files = filesUnder(dir);
  assert.ok(files.some((f) => f.endsWith('.wasm')), `no WebAssembly in ${dir}`);
  const sizes = files.map((f) => ({ file: path.relative(dir, f), gz: zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length }));
  const total = sizes.reduce((s, f) => s + f.gz, 0);
  const list = sizes.sort((a, b) => b.gz - a.gz).map((f) => `${f.file} ${(f.gz / 1e6).toFixed(2)} MB`).join(', ');
  console.log(`site: ${(total / 1e6).toFixed(2)} MB compressed (${list})`);
  assert.ok(total <= kBudget, `the site is ${(total / 1e6).toFixed(2)} MB compressed, over ${kBudget / 1e6} MB: ${list}`);
});
