// The game screen in the browser is the desktop's: the same seed, clock and size give
// the same picture, within what two renderers' rounding leaves.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { kDesktop } from './lib/chromium.mjs';
import { kFramesDone } from './lib/hooks.mjs';
import { comparePictures, decodePng } from './lib/png.mjs';
import { kClock, repoRoot, servedSite, withGame } from './lib/setup.mjs';

const siteUrl = servedSite({ before, after });

// The share of pixels allowed to differ clearly, and the mean difference of a channel.
const kMostDiffering = 0.02;
const kMostMean = 4;

function desktopShot(args, size) {
  const binary = process.env.BM_DESKTOP_BINARY || path.join(repoRoot, 'build/blockmerge');
  assert.ok(fs.existsSync(binary), `no desktop game at ${binary} (build it, or set BM_DESKTOP_BINARY)`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bm-shot-'));
  try {
    const file = path.join(dir, 'desktop.png');
    execFileSync(binary, [
      '--offscreen', '--width', String(size.width), '--height', String(size.height),
      '--data-dir', path.join(dir, 'data'), '--screenshot', file, ...args,
    ], { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', TZ: 'UTC' }, stdio: ['ignore', 'ignore', 'pipe'], timeout: 120_000 });
    return decodePng(fs.readFileSync(file));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Each screen after a counted run, against the desktop's of the same seed, clock and size.
// The menu rests under the login panel while the game screen's pictures are readied
// between its frames: what that draws must never reach the canvas.
const kScreens = [
  { what: 'game screen', args: ['--play', 'Normal_5', '--seed', '11'], frames: 400 },
  { what: 'menu under the login panel', args: [], frames: 400 },
];

for (const { what, args: screenArgs, frames } of kScreens) {
  test(`the ${what} after a counted run matches the desktop's screenshot of the same seed and size`, async () => {
    const args = [...screenArgs, '--clock', kClock, '--lang', 'zh', '--frames', String(frames)];
    const desktop = desktopShot(args, kDesktop.viewport);
    await withGame({ device: kDesktop, siteUrl: siteUrl(), args }, async (game) => {
      const done = await game.waitForLine(kFramesDone, { what: 'saying the counted run stopped' });
      assert.equal(Number(done.match[1]), frames);
      await game.frames(2);
      const browser = decodePng(await game.page.screenshot({ type: 'png' }));
      const diff = comparePictures(browser, desktop);
      const note = `${(diff.differingShare * 100).toFixed(2)}% of pixels differ, mean ${diff.meanDifference.toFixed(2)}`;
      assert.ok(diff.differingShare <= kMostDiffering && diff.meanDifference <= kMostMean, `the browser's ${what} is not the desktop's: ${note}`);
      assert.deepEqual(game.errors, []);
    });
  });
}
