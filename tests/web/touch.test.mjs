// A phone: the login, the menu and the tutorial's first drag, all by touch at a
// phone's viewport.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { boardsIn, boardText, pathFrom, pathPoints } from './lib/board.mjs';
import { kPhone } from './lib/chromium.mjs';
import { drag, kOperateEnd, loginAsGuest, readBoard, startFromMenu } from './lib/flow.mjs';
import { kClock, servedSite, withGame } from './lib/setup.mjs';

const siteUrl = servedSite({ before, after });

test('the tutorial\'s first step is played by touch on a phone', async () => {
  await withGame({ device: kPhone, siteUrl: siteUrl(), args: ['--seed', '3', '--clock', kClock] }, async (game) => {
    const size = await game.page.evaluate(() => [innerWidth, innerHeight, devicePixelRatio, navigator.maxTouchPoints]);
    assert.deepEqual(size.slice(0, 3), [390, 844, 3]);
    assert.ok(size[3] > 0, 'the page has no touch screen');
    const canvas = await game.canvasBox();
    assert.deepEqual([canvas.width, canvas.height], [390, 844], 'the canvas does not fill the window');

    const guest = await loginAsGuest(game, { touch: true });
    assert.equal(await startFromMenu(game, { touch: true, from: guest.index }), 'Guide');

    // The tutorial's first step: the block at the bottom left onto the equal number the
    // finger shows, two columns on.
    const before = await readBoard(game, { touch: true });
    const steps = pathFrom(before, 0, 0, [0, 2]);
    assert.ok(steps, `no way from the bottom left cell to the third column:\n${boardText(before)}`);
    const from = game.lines.length;
    await drag(game, true, pathPoints(0, 0, steps));
    const merged = await game.waitForLine(/DoMerge:/, { from, what: 'saying the dragged block merged' });
    const end = await game.waitForLine(kOperateEnd, { from: merged.index, what: 'ending the move' });
    const afterMove = boardsIn(game.lines, merged.index).filter((b) => b.index < end.index).pop();
    assert.ok(afterMove, 'no board logged at the end of the move');
    const expected = before.map((row) => [...row]);
    expected[0][0] = null;
    expected[0][2] = before[0][2] + 1;
    assert.equal(boardText(afterMove.cells), boardText(expected));
    assert.deepEqual(game.errors, []);
  });
});
