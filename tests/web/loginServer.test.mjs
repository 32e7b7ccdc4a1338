// The test login server holds the game to the publisher's rules: the desktop game's own
// check (over libcurl, trusting the server's certificate as its CA file) is let in with
// the shared key and refused when signed with another.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';
import { kOtherKey, kSharedKey, servedLoginServer } from './lib/loginServer.mjs';
import { kClock, repoRoot } from './lib/setup.mjs';

const loginServer = servedLoginServer({ before, after });

async function desktopLogin(key) {
  const binary = process.env.BM_DESKTOP_BINARY || path.join(repoRoot, 'build/blockmerge');
  assert.ok(fs.existsSync(binary), `no desktop game at ${binary} (build it, or set BM_DESKTOP_BINARY)`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bm-login-desk-'));
  try {
    const { stderr } = await promisify(execFile)(binary, ['--offscreen', '--play', 'Normal_5', '--frames', '300', '--seed', '3', '--clock', kClock, '--data-dir', dir], {
      env: {
        ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', TZ: 'UTC',
        BM_LOGIN_HOST: loginServer().host, BM_LOGIN_KEY: key, BM_LOGIN_CA_FILE: path.join(loginServer().dir, 'cert.pem'),
      },
      timeout: 120_000,
    });
    return stderr;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('the desktop game\'s check is let in with the shared key and refused with another', async () => {
  const cases = [
    { key: kSharedKey, complaint: '', log: /token: reply of/ },
    { key: kOtherKey, complaint: 'bad sign', log: /tokenError: code 3/ },
  ];
  for (const c of cases) {
    const seen = loginServer().received.length;
    const log = await desktopLogin(c.key);
    const forms = loginServer().received.slice(seen);
    assert.equal(forms.length, 1, `the server got ${forms.length} forms; the game said:\n${log.slice(-2000)}`);
    assert.equal(forms[0].complaint, c.complaint);
    assert.match(log, c.log);
  }
});
