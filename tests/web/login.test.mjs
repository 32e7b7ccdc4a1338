// The login check posted by the browser to a local HTTPS server whose certificate the
// browser is told to trust: a sound form is let in, a bad signature is refused, and a
// browser that does not trust the certificate sends nothing the server reads.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { kDesktop } from './lib/chromium.mjs';
import { loginAsGuest, startFromMenu } from './lib/flow.mjs';
import { kOtherKey, kSharedKey, servedLoginServer } from './lib/loginServer.mjs';
import { kClock, servedSite, withGame } from './lib/setup.mjs';

const siteUrl = servedSite({ before, after });
const loginServer = servedLoginServer({ before, after });

const optionsFor = (key, trust = true) => ({
  device: kDesktop,
  siteUrl: siteUrl(),
  trustSpki: trust ? loginServer().spki : null,
  args: ['--seed', '3', '--clock', kClock],
  env: { BM_LOGIN_HOST: loginServer().host, BM_LOGIN_KEY: key },
});

test('the browser trusts the test certificate and nothing else', async () => {
  await withGame(optionsFor(kSharedKey), async (game) => {
    const ok = await game.page.evaluate(async (host) => (await fetch(`https://${host}/hello`)).text(), loginServer().host);
    assert.equal(ok, 'hi');
  });
});

test('a login the server checks with the shared key is let in', async () => {
  const seen = loginServer().received.length;
  await withGame(optionsFor(kSharedKey), async (game) => {
    const guest = await loginAsGuest(game);
    const reply = await game.waitForLine(/^\[info\] token: reply of /, { from: guest.index, what: 'with the server\'s reply' });
    assert.equal(game.find(/tokenError/, guest.index), null);
    const forms = loginServer().received.slice(seen);
    assert.equal(forms.length, 1, 'the server did not get exactly one form');
    assert.equal(forms[0].complaint, '');
    assert.equal(forms[0].fields.find(([n]) => n === 'appId')[1], '1028');
    assert.equal(await startFromMenu(game, { from: reply.index }), 'Guide');
    assert.deepEqual(game.errors, []);
  });
});

test('a login signed with another key is refused and the player stays at the login', async () => {
  const seen = loginServer().received.length;
  await withGame(optionsFor(kOtherKey), async (game) => {
    const guest = await loginAsGuest(game);
    await game.waitForLine(/tokenError: code 3/, { from: guest.index, what: 'refusing the login' });
    const forms = loginServer().received.slice(seen);
    assert.equal(forms.length, 1);
    assert.equal(forms[0].complaint, 'bad sign');
    await game.frames(30);
    assert.equal(game.find(/\[LoginCheck\] offline|start round/, guest.index), null, 'a refused player got past the login');
  });
});

test('a browser that does not trust the certificate reaches no check', async () => {
  const seen = loginServer().received.length;
  await withGame(optionsFor(kSharedKey, false), async (game) => {
    const guest = await loginAsGuest(game);
    // The fetch fails before a form is sent; the game keeps the player at the login.
    await game.waitForLine(/\[error\]|\[warning\]|tokenError|failed/i, { from: guest.index, what: 'saying the check failed' });
    await game.frames(30);
    assert.equal(loginServer().received.length, seen, 'a form reached the server over an untrusted certificate');
    assert.equal(game.find(/^\[info\] token: reply of /, guest.index), null);
  });
});
