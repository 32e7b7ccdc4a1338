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
  return pressUntil(game, () => game.find(kGuestIn, from), () => press(game, touch, kGuestButton));
}

// The start button pressed on the menu, until the round's screen opens.
export async function startFromMenu(game, { touch = false, from = 0 } = {}) {
  // The menu may still be opening its window: the press is repeated until it answers.
  await pressUntil(game, () => game.find(/click startBtn/, from), () => press(game, touch, kStartButton));
  const round = await game.waitForLine(/start round (\S+)/, { from, what: 'naming the round started' });
  await game.waitForLine(kGameShown, { from, what: 'saying the game screen opened' });
  return round.match[1];
}

// The board as the game has it now: a bottom cell's block nudged and let go where it was,
// which the game answers by logging its board as the drag starts (a press that does not
// move begins no drag).
export async function readBoard(game, { touch = false } = {}) {
  const from = game.lines.length;
  const begun = await pressUntil(game, () => game.find(/BeginDragInit:/, from), async () => {
    const p = cellPoint(0, 0);
    await drag(game, touch, [p, { x: p.x + 40, y: p.y }, p]);
  });
  const board = boardsIn(game.lines, begun.index).find(Boolean);
  assert.ok(board, 'the game logged no board as the drag began');
  // The let-go ends the operation the press began.
  await game.waitForLine(kOperateEnd, { from: begun.index, timeout: 10_000 }).catch(() => {});
  return board.cells;
}

// Repeats `act` (a press the game may not take yet: a window still opening) until `done()`,
// giving the game up to a second of frames to answer each one.
export async function pressUntil(game, done, act, { tries = 20, framesEach = 60 } = {}) {
  for (let i = 0; i < tries; ++i) {
    await act();
    for (let f = 0; f < framesEach; f += 5) {
      const d = done();
      if (d) return d;
      await game.frames(5);
    }
  }
  throw new Error(`the game did not answer ${tries} presses; the last lines:\n  ${game.lines.slice(-20).join('\n  ')}`);
}
