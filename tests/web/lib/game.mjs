// One page of the game: its console lines as they come, the design space mapped onto
// the canvas, and a finger or a mouse on it.
import { pageUrl } from './hooks.mjs';

export const kDesignWidth = 720;
export const kDesignHeight = 1600;
// Generous: a loaded machine runs the page slowly, and nothing waits longer than it must.
export const kWait = 60_000;

// Lines that say something went wrong: a console error or a script exception.
const isErrorType = (type) => type === 'error';

export class GamePage {
  constructor(page) {
    this.page = page;
    this.lines = []; // every console line of every load of this page, in order
    this.errors = [];
    this.waiters = new Set();
    page.on('console', (msg) => {
      const text = msg.text();
      if (isErrorType(msg.type())) this.errors.push(`console.${msg.type()}: ${text}`);
      this.push(text);
    });
    page.on('pageerror', (e) => {
      this.errors.push(`exception: ${e.message}`);
      this.push(`exception: ${e.message}`);
    });
    page.on('crash', () => this.errors.push('the page crashed'));
  }

  static async open(context, siteUrl, options = {}) {
    const page = await context.newPage();
    const game = new GamePage(page);
    await game.goto(siteUrl, options);
    return game;
  }

  async goto(siteUrl, options = {}) {
    this.loadStart = this.lines.length;
    await this.page.goto(pageUrl(siteUrl, options), { waitUntil: 'load', timeout: kWait });
  }

  push(text) {
    // Emscripten may print several lines as one message.
    for (const line of text.split('\n')) this.lines.push(line);
    for (const w of [...this.waiters]) w();
  }

  // The first line from index `from` on that matches `re`: { line, index, match }.
  find(re, from = 0) {
    for (let i = from; i < this.lines.length; ++i) {
      const match = this.lines[i].match(re);
      if (match) return { line: this.lines[i], index: i, match };
    }
    return null;
  }

  // Waits for a line matching `re` at index `from` or later.
  waitForLine(re, { from = 0, timeout = kWait, what = String(re) } = {}) {
    const found = this.find(re, from);
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const check = () => {
        const f = this.find(re, from);
        if (f) {
          clearTimeout(timer);
          this.waiters.delete(check);
          resolve(f);
        }
      };
      const timer = setTimeout(() => {
        this.waiters.delete(check);
        reject(new Error(`no console line ${what} within ${timeout / 1000} s; the last lines:\n  ${this.lines.slice(-25).join('\n  ')}`));
      }, timeout);
      this.waiters.add(check);
    });
  }

  // Waits until `condition()` (in the page) is truthy, polled on animation frames.
  async waitFor(condition, arg, { timeout = kWait } = {}) {
    const handle = await this.page.waitForFunction(condition, arg, { timeout, polling: 'raf' });
    return handle.jsonValue();
  }

  // Lets the page run `n` animation frames.
  frames(n = 1) {
    return this.page.evaluate(
      (n) => new Promise((resolve) => {
        let left = n;
        const tick = () => (--left <= 0 ? resolve() : requestAnimationFrame(tick));
        requestAnimationFrame(tick);
      }),
      n,
    );
  }

  // The canvas's box in CSS pixels.
  async canvasBox() {
    const box = await this.page.evaluate(() => {
      const c = document.querySelector('canvas');
      if (!c) return null;
      const r = c.getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });
    if (!box || !box.width || !box.height) throw new Error('the page has no canvas on screen');
    return box;
  }

  // A point of the design space (origin at the centre, y up), letterboxed into the
  // canvas as the game lays it out, in CSS pixels of the page.
  async toPage(x, y) {
    const box = await this.canvasBox();
    const s = Math.min(box.width / kDesignWidth, box.height / kDesignHeight);
    const ox = (box.width - kDesignWidth * s) / 2, oy = (box.height - kDesignHeight * s) / 2;
    return { x: box.x + ox + (x + kDesignWidth / 2) * s, y: box.y + oy + (kDesignHeight / 2 - y) * s };
  }

  async cdp() {
    if (!this.session) this.session = await this.page.context().newCDPSession(this.page);
    return this.session;
  }

  // One finger: down at the first design point, along the others, up at the last,
  // `framesPerStep` animation frames between moves so the game follows it.
  async touchPath(points, { framesPerStep = 2, substeps = 6 } = {}) {
    const cdp = await this.cdp();
    const at = [];
    for (const p of points) at.push(await this.toPage(p.x, p.y));
    const touch = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: touch(at[0]) });
    await this.frames(framesPerStep);
    for (let i = 1; i < at.length; ++i) {
      for (let k = 1; k <= substeps; ++k) {
        const t = k / substeps;
        const p = { x: at[i - 1].x + (at[i].x - at[i - 1].x) * t, y: at[i - 1].y + (at[i].y - at[i - 1].y) * t };
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: touch(p) });
        await this.frames(framesPerStep);
      }
    }
    await this.frames(framesPerStep);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await this.frames(framesPerStep);
  }

  tapTouch(x, y) {
    return this.touchPath([{ x, y }]);
  }

  // The same with the mouse's left button.
  async mousePath(points, { framesPerStep = 2, substeps = 6 } = {}) {
    const m = this.page.mouse;
    const at = [];
    for (const p of points) at.push(await this.toPage(p.x, p.y));
    await m.move(at[0].x, at[0].y);
    await m.down();
    await this.frames(framesPerStep);
    for (let i = 1; i < at.length; ++i) {
      for (let k = 1; k <= substeps; ++k) {
        const t = k / substeps;
        await m.move(at[i - 1].x + (at[i].x - at[i - 1].x) * t, at[i - 1].y + (at[i].y - at[i - 1].y) * t);
        await this.frames(framesPerStep);
      }
    }
    await this.frames(framesPerStep);
    await m.up();
    await this.frames(framesPerStep);
  }

  tapMouse(x, y) {
    return this.mousePath([{ x, y }]);
  }
}
