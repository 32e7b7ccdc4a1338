// What the tests ask of the page, all in one place: how it is given a command line
// and an environment, and what it tells about its saves.

// The page's address with `args` as the game's command line (one `arg=` each, in
// order) and `env` as its environment variables (one `env=NAME=VALUE` each).
export function pageUrl(siteUrl, { args = [], env = {} } = {}) {
  const url = new URL('index.html', siteUrl);
  for (const a of args) url.searchParams.append('arg', a);
  for (const [name, value] of Object.entries(env)) url.searchParams.append('env', `${name}=${value}`);
  return url.href;
}

// The page's count of store transactions committed (Module.savesCommitted) and of those
// whose write to the browser's storage has finished (Module.savesKept); null when the
// page does not tell.
function readCounts() {
  const m = globalThis.Module;
  return m && Number.isInteger(m.savesCommitted) && Number.isInteger(m.savesKept)
    ? { committed: m.savesCommitted, kept: m.savesKept }
    : null;
}

export const saveCounts = (page) => page.evaluate(readCounts);

// Waits until every save committed so far (at least one) is kept; returns the counts.
export async function allSavesKept(game) {
  if (!(await saveCounts(game.page))) throw new Error('the page does not tell when its saves are kept (Module.savesCommitted, Module.savesKept)');
  return game.waitFor(() => {
    const m = globalThis.Module;
    return m.savesCommitted > 0 && m.savesKept >= m.savesCommitted && { committed: m.savesCommitted, kept: m.savesKept };
  });
}

// In one task of the page, so that nothing runs in between: prints `mark` (with the save
// counts) and leaves for `nextUrl`, as a reload at that moment would.
export async function markAndLeave(page, mark, nextUrl) {
  return page.evaluate(
    ({ mark, nextUrl }) => {
      const m = globalThis.Module;
      const counts = m && Number.isInteger(m.savesKept) ? { committed: m.savesCommitted, kept: m.savesKept } : null;
      console.log(`${mark} ${JSON.stringify(counts)}`);
      location.href = nextUrl;
      return counts;
    },
    { mark, nextUrl },
  );
}

// With --frames N the page steps N frames of fixed game time, as the desktop's counted run
// does, leaves the last one on the canvas and says so in this line.
export const kFramesDone = /stopped after (\d+) frames/;
