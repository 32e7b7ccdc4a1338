// A move in a normal round, and the page reloaded once its save is kept: the round
// comes back as it was left.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { boardsIn, boardText, mergeMoves, pathPoints } from './lib/board.mjs';
import { kDesktop } from './lib/chromium.mjs';
import { drag, kGameShown, kOperateEnd, loginAsGuest, readBoard } from './lib/flow.mjs';
import { allSavesKept } from './lib/hooks.mjs';
import { kClock, servedSite, withGame } from './lib/setup.mjs';

const siteUrl = servedSite({ before, after });

const blockCount = (cells) => cells.flat().filter((v) => v !== null).length;

// Plays merges off the board until one is taken; returns the board the move ended on.
async function playOneMerge(game) {
  const board = await readBoard(game);
  const moves = mergeMoves(board);
  assert.ok(moves.length, `no merge on the board:\n${boardText(board)}`);
  for (const move of moves.slice(0, 4)) {
    const from = game.lines.length;
    await drag(game, false, pathPoints(move.r, move.c, move.steps));
    const merged = await game.waitForLine(/DoMerge:/, { from, timeout: 10_000 }).catch(() => null);
    if (!merged) continue; // a link held the block back: the next way
    const end = await game.waitForLine(kOperateEnd, { from: merged.index, what: 'ending the move' });
    const left = boardsIn(game.lines, merged.index).filter((b) => b.index < end.index).pop();
    assert.ok(left, 'no board logged at the end of the move');
    // Two blocks became one; what stood above the dragged block fell into its place.
    assert.ok(blockCount(left.cells) < blockCount(board), `the move left no fewer blocks:\n${boardText(left.cells)}`);
    return { before: board, left: left.cells };
  }
  assert.fail(`none of the first merges was taken on:\n${boardText(board)}`);
}

test('a move in a normal round merges, and a reload once it is kept finds the round as left', async () => {
  const args = ['--seed', '11', '--clock', kClock];
  await withGame({ device: kDesktop, siteUrl: siteUrl(), args: [...args, '--play', 'Normal_5'] }, async (game) => {
    await game.waitForLine(kGameShown, { what: 'opening the round' });
    const move = await playOneMerge(game);
    assert.notEqual(boardText(move.left), boardText(move.before));
    await allSavesKept(game);

    // The same page again without --play, which would replace the round: the menu resumes it.
    await game.goto(siteUrl(), { args: ['--seed', '11', '--clock', '2024-06-12T10:10'] });
    const loaded = await game.waitForLine(/loadRoundData: (\d+) characters/, { from: game.loadStart, what: 'loading the saved round' });
    const guest = await loginAsGuest(game);
    assert.ok(guest.index > loaded.index);
    await game.waitForLine(kGameShown, { from: guest.index, what: 'resuming the round' });
    const resumed = await readBoard(game);
    assert.equal(boardText(resumed), boardText(move.left), 'the resumed board is not the one left');
    assert.deepEqual(game.errors, []);
  });
});
