// The page reloaded at random moments while the bot plays: each start finds the last
// kept save whole. The moments follow from the seed: after a drawn number of the game's
// commits and a drawn number of animation frames.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { kDesktop } from './lib/chromium.mjs';
import { markAndLeave, pageUrl, saveCounts } from './lib/hooks.mjs';
import { servedSite, withGame } from './lib/setup.mjs';

const siteUrl = servedSite({ before, after });

// A small seeded generator (mulberry32): the same moments on every run.
function random(seed) {
  let a = seed >>> 0;
  return (n) => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return Math.floor((((t ^ (t >>> 14)) >>> 0) / 4294967296) * n);
  };
}

const kSeed = 20240612;
const kReloads = 6;
const kStart = Date.UTC(2024, 5, 12, 10, 0);
const kClockStepMs = 10 * 60 * 1000;
const kDataDir = '/data/blockmerge';

const after_ = (line, head) => (line.startsWith(head) ? line.slice(head.length) : null);

test('reloads at random moments of play each find the last kept save whole', async () => {
  const draw = random(kSeed);
  // A bot plays in a scratch folder unless given one: here the player's own, in the
  // browser's storage, so that each start reads what the one before kept.
  const argsFor = (k) => ['--autoplay', '--rounds', '100000', '--speed', '4', '--seed', String(kSeed + k), '--clock', String(kStart + k * kClockStepMs), '--data-dir', kDataDir];
  const env = { BM_REPORT_SAVES: '1' };
  await withGame({ device: kDesktop, siteUrl: siteUrl(), args: argsFor(0), env }, async (game) => {
    // What the next start may find: null before the first start.
    let allowed = null;
    for (let k = 0; k <= kReloads; ++k) {
      const from = game.loadStart;
      const loaded = await game.waitForLine(/^saves: loaded (.*)$/, { from, what: `with the record start ${k} loaded` });
      const state = loaded.match[1];
      if (allowed) assert.ok(allowed.includes(state), `start ${k} loaded "${state}", not one of ${JSON.stringify(allowed)}`);
      if (k === kReloads) break;

      // Play on for a drawn number of commits and frames. The page counts every commit;
      // "saves: holds" is said only when the player's record changes, which a bot's
      // rounds do but once in minutes.
      const commits = draw(6);
      const base = (await saveCounts(game.page))?.committed ?? 0;
      await game.waitFor((n) => globalThis.Module.savesCommitted >= n, base + commits);
      await game.frames(draw(90));

      const mark = `bm-test: reload ${k}`;
      const counts = await markAndLeave(game.page, mark, pageUrl(siteUrl(), { args: argsFor(k + 1), env }));
      assert.ok(counts, 'the page does not tell when its saves are kept (Module.savesCommitted, Module.savesKept)');
      const marked = await game.waitForLine(new RegExp(`^${mark} `), { from });
      // A new load begins with the mark: the lines after it are the next start's.
      game.loadStart = marked.index + 1;

      const said = game.lines.slice(loaded.index + 1, marked.index);
      const held = said.map((l) => after_(l, 'saves: holds ')).filter((s) => s !== null);
      const mayHold = said.map((l) => after_(l, 'saves: may hold ')).filter((s) => s !== null);
      const lastHeld = held.length ? held[held.length - 1] : state;
      // Every commit written: the last one held is what the store keeps. Otherwise one of
      // the records this start committed, or the one it began on, whole.
      allowed = counts.kept >= counts.committed ? [lastHeld] : [...new Set([state, ...held, ...mayHold])];
    }
    assert.deepEqual(game.errors, []);
  });
});
