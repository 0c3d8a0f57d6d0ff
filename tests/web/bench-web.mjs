// The browser's idle cost, as a phone or laptop player who leaves the game open meets it: the
// main thread's task time per second in Chromium (the DevTools protocol's TaskDuration) while the
// title screen is left alone, against a bare SDL page that clears and presents every display frame
// (web/bare_sdl_web.cpp). Run by tools/bench-web, which serves build/web and passes its address.
//
//   node bench-web.mjs URL [SECONDS] [ROUNDS]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [url, secondsArg, roundsArg] = process.argv.slice(2);
if (!url) {
  console.error('usage: node bench-web.mjs URL [SECONDS] [ROUNDS]');
  process.exit(2);
}
const seconds = Number(secondsArg || 10);
const rounds = Number(roundsArg || 3);
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function launch(userDataDir) {
  const args = ['--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-default-apps', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir, args });
}

// Main-thread task seconds per second over `seconds`, once the page has settled.
async function taskTime(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const read = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const a = await read();
  const t0 = Date.now();
  await pause(seconds * 1000);
  const b = await read();
  return (b - a) * 1000 / ((Date.now() - t0) / 1000);  // ms per s
}

async function measure(browser, where, ready) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(where, { waitUntil: 'domcontentloaded' });
  await ready(page);
  await pause(3000);
  const ms = await taskTime(page);
  await page.close();
  return ms;
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tidyrooms-bench-'));
const browser = await launch(dir);
const game = [], bare = [];
try {
  for (let i = 0; i < rounds; ++i) {
    game.push(await measure(browser, url + '?scene=Home', async (page) => {
      await page.waitForFunction(() => window.tidyRoomsPage && window.tidyRoomsPage.firstFrameMs !== null, { timeout: 60000 });
    }));
    bare.push(await measure(browser, url + 'bare.html', async (page) => {
      await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, { timeout: 60000 });
    }));
  }
} finally {
  await browser.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
// The drawing resolution a phone gets: the first room with its tutorial (which moves every frame)
// on a device of 3, 2.5 and 2 device pixels per CSS pixel, the frame rate at the device's ratio and
// after the page chose its own.
const phone = [];
{
  const browser2 = await launch(fs.mkdtempSync(path.join(os.tmpdir(), 'tidyrooms-bench-')));
  try {
    for (const ratio of [3, 2.5, 2]) {
      const page = await browser2.newPage();
      await page.setViewport({ width: 844, height: 390, deviceScaleFactor: ratio, isMobile: true, hasTouch: true, isLandscape: true });
      await page.goto(url + '?scene=Room&room=1', { waitUntil: 'domcontentloaded' });
      await page.waitForFunction(() => window.tidyRoomsPage && window.tidyRoomsPage.firstFrameMs !== null, { timeout: 60000 });
      await pause(2500);  // the room's opening
      const fps = async () => {
        const a = await page.evaluate(() => [Module._tr_frames(), performance.now()]);
        await pause(3000);
        const b = await page.evaluate(() => [Module._tr_frames(), performance.now()]);
        return (b[0] - a[0]) * 1000 / (b[1] - a[1]);
      };
      const canvasRatio = () => page.evaluate(() => document.getElementById('canvas').width / document.getElementById('canvas').clientWidth);
      const first = await fps(), firstRatio = await canvasRatio();
      await pause(3000);
      const chosen = await canvasRatio(), after = await fps();
      phone.push({ ratio, first, firstRatio, chosen, after });
      await page.close();
    }
  } finally {
    await browser2.close();
  }
}
for (const p of phone) {
  console.log(`phone at ${p.ratio} device px per CSS px: ${p.first.toFixed(1)} frames/s while drawn at ${p.firstRatio.toFixed(2)}; ` +
              `drawn at ${p.chosen.toFixed(2)} then: ${p.after.toFixed(1)} frames/s`);
}
const g = median(game), b = median(bare);
console.log(`main-thread task time, Home left alone: ${g.toFixed(1)} ms/s (rounds: ${game.map((x) => x.toFixed(1)).join(', ')})`);
console.log(`main-thread task time, bare SDL page:   ${b.toFixed(1)} ms/s (rounds: ${bare.map((x) => x.toFixed(1)).join(', ')})`);
console.log(`ratio: ${(g / b).toFixed(2)}x`);
