// The page from its load to a round: no console error on the way, the login panel,
// the guest's login, the menu's start button.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { kDesktop } from './lib/chromium.mjs';
import { kOffline, loginAsGuest, loginPanel, startFromMenu } from './lib/flow.mjs';
import { kClock, servedSite, withGame } from './lib/setup.mjs';

const siteUrl = servedSite({ before, after });

test('the page starts, a guest logs in from the panel and the menu starts the tutorial, with no console error and nothing WebGL refuses', async () => {
  await withGame({ device: kDesktop, siteUrl: siteUrl(), args: ['--seed', '3', '--clock', kClock] }, async (game) => {
    await loginPanel(game);
    assert.deepEqual(game.errors, [], 'console errors while the page started');
    const guest = await loginAsGuest(game);
    await game.waitForLine(kOffline, { from: guest.index, what: 'accepting the login offline' });
    // A new player's first round is the tutorial.
    assert.equal(await startFromMenu(game, { from: guest.index }), 'Guide');
    assert.deepEqual(game.errors, [], 'console errors from the login to the round');
    assert.equal(game.find(/^\[error\]/), null, 'the game logged an error');
    // WebGL says what it refused as a warning: the game asks nothing WebGL refuses.
    assert.equal(game.find(/WebGL: INVALID/), null, 'WebGL refused a call');
  });
});
