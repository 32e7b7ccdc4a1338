// One game keeps the saves: a second tab of the site reads them but writes none, and
// says so, so its stale record can never overwrite what the first tab wins meanwhile.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { kDesktop } from './lib/chromium.mjs';
import { kGameShown } from './lib/flow.mjs';
import { GamePage } from './lib/game.mjs';
import { allSavesKept, saveCounts } from './lib/hooks.mjs';
import { kClock, servedSite, withGame } from './lib/setup.mjs';

const siteUrl = servedSite({ before, after });

test('a second tab reads the saves, keeps none of its own and says so; the first keeps on', async () => {
  const args = ['--seed', '11', '--clock', kClock];
  await withGame({ device: kDesktop, siteUrl: siteUrl(), args: [...args, '--play', 'Normal_5'] }, async (first, context) => {
    await first.waitForLine(kGameShown, { what: 'the first tab opening the round' });
    const kept = await allSavesKept(first);

    const second = await GamePage.open(context, siteUrl(), { args });
    await second.waitForLine(/already open in another tab/, { what: 'the second tab saying another keeps the saves' });
    assert.match(await second.page.evaluate(() => globalThis.Module.savesRefused), /another tab/);
    // It read what the first had kept (the round) and tells the player nothing is kept.
    await second.waitForLine(/loadRoundData: (\d+) characters/, { what: 'the second tab reading the saved round' });
    await second.waitForLine(/float message: /, { what: 'the second tab saying progress is not kept' });
    await second.page.waitForTimeout(1000);
    assert.equal((await saveCounts(second.page)).committed, 0, 'the second tab wrote to the saves');

    // The first tab still keeps what it commits.
    await first.page.bringToFront();
    const now = await allSavesKept(first);
    assert.ok(now.kept >= kept.kept);
    assert.deepEqual(first.errors, []);
  });
});
