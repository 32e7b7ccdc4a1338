// Steps of the game every test goes through, each waiting on the game's own log lines.
import assert from 'node:assert/strict';
import { boardsIn, cellPoint, kGuestButton, kStartButton } from './board.mjs';

export const kLoginPanelShown = /\[desktop SDK\] the login panel is shown/;
export const kGuestIn = /\[desktop SDK\] logged in as a guest/;
export const kOffline = /\[LoginCheck\] offline: the login is accepted locally/;
export const kGameShown = /CreatePanel::>>name-->Game/;
export const kOperateEnd = /========= is Operate End/;

const press = (game, touch, p) => (touch ? game.tapTouch(p.x, p.y) : game.tapMouse(p.x, p.y));
export const drag = (game, touch, points) => (touch ? game.touchPath(points) : game.mousePath(points));

// From a fresh load to the login panel on screen.
export async function loginPanel(game) {
  return game.waitForLine(kLoginPanelShown, { from: game.loadStart, what: 'saying the login panel is shown' });
}

// The guest button pressed on the login panel, until the SDK says the guest is in.
export async function loginAsGuest(game, { touch = false } = {}) {
  const from = (await loginPanel(game)).index;
  // The panel shows once its frame is drawn; the press waits for that frame.
  await game.frames(2);
  await press(game, touch, kGuestButton);
  return game.waitForLine(kGuestIn, { from, what: 'saying the guest logged in' });
}

// The start button pressed on the menu, until the round's screen opens.
export async function startFromMenu(game, { touch = false, from = 0 } = {}) {
  const clicked = game.waitForLine(/click startBtn/, { from, what: 'saying the start button was pressed', timeout: 5000 });
  // The menu may still be opening its window: press again until it answers.
  for (let tries = 0; ; ++tries) {
    await press(game, touch, kStartButton);
    try {
      await game.waitForLine(/click startBtn/, { from, timeout: 3000 });
      break;
    } catch (e) {
      if (tries >= 10) throw e;
    }
  }
  clicked.catch(() => {});
  const round = await game.waitForLine(/start round (\S+)/, { from, what: 'naming the round started' });
  await game.waitForLine(kGameShown, { from, what: 'saying the game screen opened' });
  return round.match[1];
}

// The board as the game has it now: a press and a let-go on a bottom cell, which the game
// answers by logging its board before the drag starts.
export async function readBoard(game, { touch = false } = {}) {
  const from = game.lines.length;
  const begun = await pressUntil(game, () => game.find(/BeginDragInit:/, from), async () => {
    const p = cellPoint(0, 0);
    await drag(game, touch, [p]);
  });
  const board = boardsIn(game.lines, begun.index).find(Boolean);
  assert.ok(board, 'the game logged no board as the drag began');
  // The let-go ends the operation the press began.
  await game.waitForLine(kOperateEnd, { from: begun.index, timeout: 10_000 }).catch(() => {});
  return board.cells;
}

// Repeats `act` (a press the game may not take yet: a window still opening) until `done()`.
export async function pressUntil(game, done, act, { tries = 20 } = {}) {
  for (let i = 0; i < tries; ++i) {
    await act();
    await game.frames(10);
    const d = done();
    if (d) return d;
  }
  throw new Error(`the game did not answer ${tries} presses; the last lines:\n  ${game.lines.slice(-20).join('\n  ')}`);
}
