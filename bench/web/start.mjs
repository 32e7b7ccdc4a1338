// The browser's start, beside the desktop's: from the page's navigation to the first frame
// the player can use (the login panel over the menu, as a fresh page shows it): a new
// browser's first load, then loads with the site's files in its cache and the art's rasters
// kept in the page's storage by the first.
// Run after the site is built:
//
//   node bench/web/start.mjs [loads]      (the site: BM_WEB_SITE or build-web/site)
//
// It prints the median and the spread in ms; compare with bench_StartBench's
// BM_GameStartToLoginPanel (the same frame on the desktop) from the same minutes.
import { launchBrowser } from '../../tests/web/lib/chromium.mjs';
import { pageUrl } from '../../tests/web/lib/hooks.mjs';
import { siteDir } from '../../tests/web/lib/setup.mjs';
import { serveSite } from '../../tests/web/lib/site.mjs';

const loads = Number(process.argv[2] || 7);
const site = await serveSite(siteDir());

// Navigation to the frame after the menu first showed, by the page's own clock. With
// `keep`, what the load wrote (the art's rasters) is written out before the page goes, as
// a player's page does at its next save or when hidden: the later loads find the art kept,
// as the desktop's later starts do.
async function timeOneLoad(context, { keep = false } = {}) {
  const page = await context.newPage();
  await page.goto(pageUrl(site.url, { args: ['--clock', '2024-06-12T10:00'] }), { waitUntil: 'commit' });
  await page.waitForFunction(() => globalThis.Module && globalThis.Module.menuShown === true, null, {
    timeout: 60_000,
    polling: 'raf',
  });
  const ms = await page.evaluate(() => performance.now());
  if (keep) await page.evaluate(() => new Promise((done) => globalThis.FS.syncfs(false, done)));
  await page.close();
  return ms;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

try {
  const cold = await launchBrowser();
  const first = await timeOneLoad(cold, { keep: true });
  const warm = [];
  for (let i = 0; i < loads; ++i) warm.push(await timeOneLoad(cold));
  await cold.close();
  console.log(`browser start to the menu's first frame: median ${median(warm).toFixed(0)} ms over ${loads} loads ` +
              `(${Math.min(...warm).toFixed(0)} to ${Math.max(...warm).toFixed(0)}), files cached, art kept; ` +
              `first load of a new browser ${first.toFixed(0)} ms`);
} finally {
  await site.close();
}
