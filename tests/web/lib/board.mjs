// The board as the game logs it (one row a line, top row first, "-" empty, "*" a star)
// and where its cells, buttons and panels stand in the design space.
export const kRows = 8;
export const kColumns = 6;
const kCell = 109;
const kStartX = -270.5, kStartY = -402.5;

// Design points of what the tests press.
export const kGuestButton = { x: 0, y: -170 };
export const kNameField = { x: 0, y: 150 };
export const kStartButton = { x: 40, y: -380 };

export const cellPoint = (r, c) => ({ x: kStartX + c * kCell, y: kStartY + r * kCell });

const kRowLine = new RegExp(`^(?:\\[info\\] )?((?:[-*0-9]+\\|){${kColumns - 1}}[-*0-9]+)$`);

// Every board picture in `lines` from index `from` on: { index (of its last row), cells[r][c] }
// with row 0 at the bottom; a cell is null, a number, or '*'.
export function boardsIn(lines, from = 0) {
  const boards = [];
  for (let i = from; i + kRows <= lines.length; ++i) {
    const rows = [];
    for (let k = 0; k < kRows; ++k) {
      const m = lines[i + k].match(kRowLine);
      if (!m) break;
      rows.push(m[1].split('|').map((v) => (v === '-' ? null : v === '*' ? '*' : Number(v))));
    }
    if (rows.length === kRows) {
      boards.push({ index: i + kRows - 1, cells: rows.reverse() });
      i += kRows - 1;
    }
  }
  return boards;
}

export const boardText = (cells) => [...cells].reverse().map((row) => row.map((v) => (v === null ? '-' : v)).join('|')).join('\n');

// Cell steps [dr, dc] that carry the block at (r, c) through empty cells onto a block of its
// number (or onto (goalR, goalC) when given); null when there is no such way.
export function pathFrom(cells, r, c, goal = null) {
  const n = cells[r][c];
  const key = (r, c) => r * kColumns + c;
  const from = new Map([[key(r, c), null]]);
  const queue = [[r, c]];
  for (let head = 0; head < queue.length; ++head) {
    const [ar, ac] = queue[head];
    for (const [dr, dc] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
      const nr = ar + dr, nc = ac + dc;
      if (nr < 0 || nc < 0 || nr >= kRows || nc >= kColumns || from.has(key(nr, nc))) continue;
      const there = cells[nr][nc];
      if (there !== null && there !== n) continue;
      from.set(key(nr, nc), [ar, ac]);
      const ends = goal ? nr === goal[0] && nc === goal[1] : there !== null;
      if (ends) {
        const steps = [];
        for (let at = [nr, nc]; from.get(key(...at)); at = from.get(key(...at))) {
          const prev = from.get(key(...at));
          steps.unshift([at[0] - prev[0], at[1] - prev[1]]);
        }
        return steps;
      }
      if (there === null) queue.push([nr, nc]);
    }
  }
  return null;
}

// The design points a finger follows for `steps` from the cell (r, c).
export function pathPoints(r, c, steps) {
  const points = [cellPoint(r, c)];
  for (const [dr, dc] of steps) {
    r += dr;
    c += dc;
    points.push(cellPoint(r, c));
  }
  return points;
}

// Numbered blocks that have a way onto an equal number, the shortest ways first.
export function mergeMoves(cells) {
  const moves = [];
  for (let r = 0; r < kRows; ++r)
    for (let c = 0; c < kColumns; ++c) {
      if (typeof cells[r][c] !== 'number') continue;
      const steps = pathFrom(cells, r, c);
      if (steps) moves.push({ r, c, steps });
    }
  return moves.sort((a, b) => a.steps.length - b.steps.length || a.r - b.r || a.c - b.c);
}
