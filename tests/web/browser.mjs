// What every part of the browser tests shares (tests/web/test-web.mjs and the parts beside it):
// Chromium launched on a fresh profile, a page that records its console errors, the game's own
// state dump and object positions, taps and drags, screenshots, and the checks with their tally.
// A part is an async function; withPage() runs it on a fresh browser and one page, and closes the
// browser whatever happens.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// The build's address and where screenshots go, set once by setUp().
export const ctx = { url: null, shotDir: null };
export const failures = [];
export const report = {};
const tempDirs = [];

export const kDesktop = { width: 1280, height: 720 };
// A phone held sideways: touch, 3 device pixels per CSS pixel.
export const kPhone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

export function setUp(url, shotDir) {
  ctx.url = url;
  ctx.shotDir = shotDir;
  fs.mkdirSync(shotDir, { recursive: true });
}

// The browsers' profiles, removed at the end of the run.
export function cleanUp() {
  for (const d of tempDirs) fs.rmSync(d, { recursive: true, force: true });
}

export function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function launch() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tidyrooms-chromium-'));
  tempDirs.push(userDataDir);
  const args = ['--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-default-apps', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir, args });
}

// A page that records every console error and uncaught exception.
export async function newPage(browser, viewport) {
  const page = await browser.newPage();
  page.errors = [];
  page.warnings = [];
  page.on('console', (m) => {
    if (m.type() === 'error') page.errors.push(m.text());
    if (m.type() === 'warn' || m.type() === 'warning') page.warnings.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(String(e && e.message || e)));
  await page.setViewport(viewport);
  return page;
}

export async function open(page, where = ctx.url) {
  await page.goto(where, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.tidyRoomsPage && (window.tidyRoomsPage.firstFrameMs !== null || window.tidyRoomsPage.failed),
                             { timeout: 60000 });
  return page.evaluate(() => ({ firstFrameMs: window.tidyRoomsPage.firstFrameMs, failed: window.tidyRoomsPage.failed }));
}

export async function dump(page) {
  return JSON.parse(await page.evaluate(() => UTF8ToString(Module._tr_state_dump())));
}

export async function waitFor(page, what, predicate, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let state = {};
  while (Date.now() < end) {
    state = await dump(page);
    if (predicate(state)) return state;
    await pause(50);
  }
  throw new Error(`timed out waiting for ${what}; last state: scene ${state.scene}, tutorial phase ${state['Tutorial.TutorialPhase']}`);
}

export async function locate(page, target) {
  const at = await page.evaluate((t) => Module.ccall('tr_locate', 'string', ['string'], [t]), target);
  if (!at) throw new Error(`no scene object ${target} on the canvas`);
  const [x, y] = at.split(',').map(Number);
  return { x, y };
}

export async function tap(page, target, touch) {
  const p = await locate(page, target);
  if (touch) await page.touchscreen.tap(p.x, p.y);
  else await page.mouse.click(p.x, p.y);
}

// Press, move over about half a second of frames, release.
export async function drag(page, from, to, touch) {
  const a = await locate(page, from);
  const b = await locate(page, to);
  const steps = 20;
  if (touch) await page.touchscreen.touchStart(a.x, a.y);
  else {
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
  }
  for (let i = 1; i <= steps; ++i) {
    const x = a.x + (b.x - a.x) * i / steps, y = a.y + (b.y - a.y) * i / steps;
    if (touch) await page.touchscreen.touchMove(x, y);
    else await page.mouse.move(x, y);
    await pause(25);
  }
  await pause(100);
  if (touch) await page.touchscreen.touchEnd();
  else await page.mouse.up();
}

export async function shot(page, name) {
  const file = path.join(ctx.shotDir, `${name}.png`);
  await page.screenshot({ path: file });
  console.log(`     screenshot ${file}`);
}

export async function until(what, test, timeoutMs = 5000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await pause(50);
  }
}

// Runs `body(browser)` on a fresh browser, closed after whatever happens.
export async function withBrowser(body) {
  const browser = await launch();
  try {
    return await body(browser);
  } finally {
    await browser.close();
  }
}

// Runs `body(page, browser)` on a fresh browser with one page at `viewport`; `after` (if given)
// runs when the body is done, however it ended, before the browser closes.
export async function withPage(viewport, body, { after } = {}) {
  return withBrowser(async (browser) => {
    try {
      return await body(await newPage(browser, viewport), browser);
    } finally {
      if (after) await after();
    }
  });
}

// The test server's switches (tests/web/serve.mjs).
export const serverSays = (what) => fetch(new URL(what, new URL('/__test/', ctx.url)));
