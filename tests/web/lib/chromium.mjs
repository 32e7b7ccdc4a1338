// Debian's chromium, headless, driven through its DevTools protocol. Nothing here
// downloads a browser: the one on PATH (or BM_CHROMIUM) is used.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

export function findChromium() {
  const given = process.env.BM_CHROMIUM;
  if (given) {
    if (!fs.existsSync(given)) throw new Error(`BM_CHROMIUM names ${given}, which is not there`);
    return given;
  }
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir || '.', name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        // not in this folder
      }
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set BM_CHROMIUM to its path)');
}

// The flags that keep the browser off the network it does not have here.
export const kQuietFlags = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
export const kDesktop = { viewport: { width: 450, height: 1000 }, deviceScaleFactor: 1, hasTouch: false, isMobile: false };

// A browser with a new, empty profile; `trustSpki` is the base64 SHA-256 of the one
// test certificate's public key the browser takes without a known authority.
// Returns the context; close() also removes the profile.
export async function launchBrowser({ device = kDesktop, trustSpki = null, extraArgs = [] } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'bm-chromium-'));
  const args = [...kQuietFlags, ...extraArgs];
  if (trustSpki) args.push(`--ignore-certificate-errors-spki-list=${trustSpki}`);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args,
    ...device,
    timezoneId: 'UTC',
    locale: 'zh-CN',
  });
  const close = context.close.bind(context);
  context.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return context;
}
