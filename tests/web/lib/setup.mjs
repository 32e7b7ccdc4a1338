// What every test file shares: the site it plays, served for the file's tests, and a
// fresh browser per test.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from './chromium.mjs';
import { GamePage } from './game.mjs';
import { serveSite } from './site.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '../../..');

// The built site: BM_WEB_SITE, else build-web/site in the repository.
export function siteDir() {
  const dir = path.resolve(process.env.BM_WEB_SITE || path.join(repoRoot, 'build-web/site'));
  if (!fs.existsSync(path.join(dir, 'index.html')))
    throw new Error(`no site at ${dir} (build it with scripts/web/test-web.sh, or set BM_WEB_SITE)`);
  return dir;
}

// Serves the site until `after` runs; returns a getter of its address.
export function servedSite({ before, after }) {
  let site = null;
  before(async () => {
    site = await serveSite(siteDir());
  });
  after(async () => {
    await site?.close();
  });
  return () => site.url;
}

// A test body with a new browser (closed after, whatever happens) and the game opened in it.
export async function withGame(options, body) {
  const { device, trustSpki, siteUrl, args = [], env = {} } = options;
  const context = await launchBrowser({ device, trustSpki });
  try {
    const game = await GamePage.open(context, siteUrl, { args, env });
    await body(game, context);
  } finally {
    await context.close();
  }
}

// The starts a test plays all begin on this local time, whatever the day it runs.
export const kClock = '2024-06-12T10:00';
