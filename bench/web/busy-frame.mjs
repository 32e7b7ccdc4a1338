// The busy game screen's finished frame in headless chromium (WebGL on its
// software GL), beside a bare SDL frame drawing the same pictures, both in one
// page and one run (BusyFrameBench.cpp). Build the page, then run:
//
//   bash scripts/web/build-site.sh --bench
//   node bench/web/busy-frame.mjs [frames]   (the page: BM_WEB_BENCH or build-web/bench)
//
// It prints the game's and the bare frame's mean ms and their ratio; compare
// with bench_GameScreenBench's BM_BusyFrameFinished/0 on the desktop.
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser } from '../../tests/web/lib/chromium.mjs';
import { repoRoot } from '../../tests/web/lib/setup.mjs';
import { serveSite } from '../../tests/web/lib/site.mjs';

const frames = Number(process.argv[2] || 300);
const dir = path.resolve(process.env.BM_WEB_BENCH || path.join(repoRoot, 'build-web/bench'));
if (!fs.existsSync(path.join(dir, 'index.html'))) {
  console.error(`no bench page in ${dir}: build it with scripts/web/build-site.sh --bench`);
  process.exit(1);
}

const site = await serveSite(dir);
const context = await launchBrowser({ device: { viewport: { width: 720, height: 1600 }, deviceScaleFactor: 1 } });
try {
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.addInitScript((n) => {
    globalThis.Module = { benchFrames: n };
  }, frames);
  await page.goto(site.url);
  const result = await page
    .waitForFunction(() => globalThis.Module && globalThis.Module.benchResult, null, { timeout: 600_000, polling: 500 })
    .then((h) => h.jsonValue());
  const renderer = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown';
  });
  if (result.error || errors.length) {
    console.error(`busy frame bench failed: ${result.error || ''} ${errors.join('; ')}`);
    process.exitCode = 1;
  }
  const ratio = result.bare_ms > 0 ? result.game_ms / result.bare_ms : 0;
  console.log(`WebGL (${renderer}), busy game screen over ${result.frames} frames: ` +
              `game ${result.game_ms.toFixed(2)} ms, bare ${result.bare_ms.toFixed(2)} ms (${ratio.toFixed(2)} x); ` +
              `${result.screens.toFixed(2)} and ${result.bare_screens.toFixed(2)} screens, ` +
              `${result.draws.toFixed(0)} and ${result.bare_draws.toFixed(0)} draws, ` +
              `still layer ${result.layered ? "used" : "not used"}`);
} finally {
  await context.close();
  await site.close();
}
