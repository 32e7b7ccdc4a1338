// A phone: the login, the menu and the tutorial's first drag, all by touch at a
// phone's viewport.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { boardsIn, boardText, kNameField, pathFrom, pathPoints } from './lib/board.mjs';
import { kPhone } from './lib/chromium.mjs';
import { drag, kOperateEnd, loginAsGuest, loginPanel, readBoard, startFromMenu } from './lib/flow.mjs';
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

// A phone has no keys until a field of the page is focused by a touch: a press on the
// name field brings its keyboard up, what it types (and deletes) goes to the field once,
// its enter key logs in by the name, and the keyboard goes away with the panel.
test('a name typed on a phone\'s keyboard logs in by that name', async () => {
  await withGame({ device: kPhone, siteUrl: siteUrl(), args: ['--seed', '3', '--clock', kClock] }, async (game) => {
    await loginPanel(game);
    const focused = () => game.page.evaluate(() => document.activeElement?.id ?? '');
    // Focused without a touch, as a page may, a phone shows no keyboard: only a press on
    // the field counts, and one beside it does not.
    const blurred = () => game.page.evaluate(() => document.activeElement?.blur());
    await blurred();
    await game.tapTouch(kNameField.x, kNameField.y - 120);
    await game.frames(5);
    assert.notEqual(await focused(), 'text-entry', 'a press beside the field brought the keyboard up');
    let up = false;
    for (let i = 0; i < 10 && !up; ++i) {
      await blurred();
      await game.tapTouch(kNameField.x + 150, kNameField.y);
      await game.frames(5);
      up = (await focused()) === 'text-entry';
    }
    assert.ok(up, 'a press on the name field brought no keyboard up');
    await game.page.keyboard.insertText('anna_77');
    await game.frames(5);
    await game.page.keyboard.press('Backspace');
    await game.frames(5);
    const from = game.lines.length;
    await game.page.keyboard.press('Enter');
    await game.waitForLine(/\[desktop SDK\] logged in as "anna_7"/, { from, what: 'logging in by the typed name' });
    await game.frames(10);
    assert.notEqual(await focused(), 'text-entry', 'the keyboard stayed up after the login');
    assert.deepEqual(game.errors, []);
  });
});
