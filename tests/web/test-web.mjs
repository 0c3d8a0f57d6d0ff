// Plays the browser build in Chromium, as a desktop and as a phone, through the page and the game's
// own exported functions (the state dump the headless runner prints, and where scene objects are on
// the canvas). Run by tools/test-web, which serves build/web and passes its address.
//
//   node test-web.mjs URL SCREENSHOT-FOLDER
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [url, shotDir] = process.argv.slice(2);
if (!url || !shotDir) {
  console.error('usage: node test-web.mjs URL SCREENSHOT-FOLDER');
  process.exit(2);
}
fs.mkdirSync(shotDir, { recursive: true });

const kFirstFrameLimitMs = 5000;
const failures = [];
const report = {};
const tempDirs = [];

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function launch() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tidyrooms-chromium-'));
  tempDirs.push(userDataDir);
  const args = ['--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-default-apps', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir, args });
}

// A page that records every console error and uncaught exception.
async function newPage(browser, viewport) {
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

async function open(page, where = url) {
  await page.goto(where, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.tidyRoomsPage && (window.tidyRoomsPage.firstFrameMs !== null || window.tidyRoomsPage.failed),
                             { timeout: 60000 });
  return page.evaluate(() => ({ firstFrameMs: window.tidyRoomsPage.firstFrameMs, failed: window.tidyRoomsPage.failed }));
}

async function dump(page) {
  return JSON.parse(await page.evaluate(() => UTF8ToString(Module._tr_state_dump())));
}

async function waitFor(page, what, predicate, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let state = {};
  while (Date.now() < end) {
    state = await dump(page);
    if (predicate(state)) return state;
    await pause(50);
  }
  throw new Error(`timed out waiting for ${what}; last state: scene ${state.scene}, tutorial phase ${state['Tutorial.TutorialPhase']}`);
}

async function locate(page, target) {
  const at = await page.evaluate((t) => Module.ccall('tr_locate', 'string', ['string'], [t]), target);
  if (!at) throw new Error(`no scene object ${target} on the canvas`);
  const [x, y] = at.split(',').map(Number);
  return { x, y };
}

async function tap(page, target, touch) {
  const p = await locate(page, target);
  if (touch) await page.touchscreen.tap(p.x, p.y);
  else await page.mouse.click(p.x, p.y);
}

// Press, move over about half a second of frames, release.
async function drag(page, from, to, touch) {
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

async function shot(page, name) {
  const file = path.join(shotDir, `${name}.png`);
  await page.screenshot({ path: file });
  console.log(`     screenshot ${file}`);
}

const phase = (s) => s['Tutorial.TutorialPhase'];

async function homeToRoomOne(page, touch, tag) {
  await waitFor(page, 'the home screen', (s) => s.scene === 'Home');
  await pause(300);  // the home screen's buttons settle
  await shot(page, `${tag}-home`);
  await tap(page, 'btnPlay', touch);
  await waitFor(page, 'the map', (s) => s.scene === 'Map');
  await pause(400);
  await shot(page, `${tag}-map`);
  await tap(page, 'ButtonPlayRoom1', touch);
  return waitFor(page, 'room 1', (s) => s.scene === 'Room' && s['GameData.CurrentLevel'] === 1);
}

// The tutorial of room 1: clean with the duster, tap the changing item, drag the moving item to its
// goal (the task counter rises), press the hint button; then the tutorial is recorded as seen.
async function playTutorial(page, touch, tag, { toTheEnd }) {
  await waitFor(page, 'the duster step', (s) => phase(s) === 2);
  await pause(800);  // the duster glides back to its slot first
  await drag(page, 'Tutorial.F1Start', 'Tutorial.F1End', touch);
  let s = await waitFor(page, 'the dirt cleaned', (st) => phase(st) >= 3 && st['GameData.CompletedTasks'] >= 1);
  check(s['GameData.CompletedTasks'] === 1, `${tag}: the duster cleans the dirt (task counter ${s['GameData.CompletedTasks']})`);
  await waitFor(page, 'the tap step', (st) => phase(st) === 4);
  await pause(300);
  await tap(page, 'Tutorial.F2Start', touch);
  await waitFor(page, 'the change done', (st) => phase(st) >= 5);
  s = await waitFor(page, 'the drag step', (st) => phase(st) === 7);
  await pause(300);
  const before = s['GameData.CompletedTasks'];
  await drag(page, 'Tutorial.F3Start', 'Tutorial.F3End', touch);
  s = await waitFor(page, 'the item at its goal', (st) => st['GameData.CompletedTasks'] > before);
  check(s['GameData.CompletedTasks'] === before + 1 && String(s['RoomScene.txtCompletedTasks']).startsWith(String(before + 1)),
        `${tag}: dragging the item to its goal raises the task counter (${before} -> ${s['GameData.CompletedTasks']}, shown "${s['RoomScene.txtCompletedTasks']}")`);
  await pause(300);
  await shot(page, `${tag}-room1-item-placed`);
  if (!toTheEnd) return s;
  await waitFor(page, 'the hint step', (st) => phase(st) === 9);
  await pause(300);
  await tap(page, 'RoomScene.btnHintsLeft', touch);
  s = await waitFor(page, 'the tutorial recorded as seen', (st) => st.prefs.TUTORIAL === 1, 30000);
  return s;
}

async function framesPerSecond(page, ms) {
  const a = await page.evaluate(() => [Module._tr_frames(), performance.now()]);
  await pause(ms);
  const b = await page.evaluate(() => [Module._tr_frames(), performance.now()]);
  return (b[0] - a[0]) * 1000 / (b[1] - a[1]);
}

async function desktop() {
  console.log('== desktop, 1280x720');
  const browser = await launch();
  try {
    const page = await newPage(browser, { width: 1280, height: 720 });
    const first = await open(page);
    report.desktopFirstFrameMs = Math.round(first.firstFrameMs);
    check(!first.failed, `the page starts (${first.failed || 'no failure shown'})`);
    check(first.firstFrameMs !== null && first.firstFrameMs <= kFirstFrameLimitMs, `first frame within 5 s (${report.desktopFirstFrameMs} ms)`);
    await homeToRoomOne(page, false, 'desktop');
    await playTutorial(page, false, 'desktop', { toTheEnd: true });
    check(true, 'desktop: the tutorial ran to its end and was saved');
    report.desktopFps = Math.round(await framesPerSecond(page, 3000) * 10) / 10;
    console.log(`     frame rate in room 1: ${report.desktopFps} frames/s`);

    await page.reload({ waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.tidyRoomsPage && window.tidyRoomsPage.firstFrameMs !== null, { timeout: 60000 });
    let s = await waitFor(page, 'the home screen after the reload', (st) => st.scene === 'Home');
    check(s.prefs.TUTORIAL === 1 && s['GameData.TutorialShown'] === 1, `after a reload the tutorial flag is still set (TUTORIAL ${s.prefs.TUTORIAL})`);
    s = await homeToRoomOne(page, false, 'desktop-reloaded');
    check(s['Tutorial.bTutorial'] === false, 'room 1 runs without the tutorial once it has been seen');
    await waitFor(page, 'the room start hold over', (st) => st['RoomScene.bPause'] === false);
    await page.keyboard.press('Escape');
    s = await waitFor(page, 'the pause pop-up', (st) => st['RoomScene.bPause'] === true && st.openPopUps.length > 0, 5000);
    check(s.openPopUps.some((p) => /Pause/i.test(p)), `Escape pauses the room (${JSON.stringify(s.openPopUps)})`);
    await pause(600);
    await shot(page, 'desktop-paused');
    check(page.errors.length === 0, `no console error on the desktop (${page.errors.slice(0, 3).join(' | ')})`);
  } finally {
    await browser.close();
  }
}

async function phone() {
  console.log('== phone, 844x390 landscape, touch, 3 device pixels per CSS pixel');
  const browser = await launch();
  try {
    const page = await newPage(browser, { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
    const first = await open(page);
    report.phoneFirstFrameMs = Math.round(first.firstFrameMs);
    check(!first.failed && first.firstFrameMs <= kFirstFrameLimitMs, `phone: first frame within 5 s (${report.phoneFirstFrameMs} ms)`);
    const size = () => page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    let [w, h] = await size();
    // Drawn at the device's 3 device pixels per CSS pixel, or lower (to no fewer than 2) where the
    // frames did not keep up.
    const fills = (cw, ch) => cw >= 844 * 2 && cw <= 844 * 3 && Math.abs(ch * 844 - cw * 390) <= 2 * 844;
    check(fills(w, h), `the canvas fills the page at 2 to 3 device pixels per CSS pixel (${w}x${h})`);
    await homeToRoomOne(page, true, 'phone');
    await playTutorial(page, true, 'phone', { toTheEnd: false });
    report.phoneFps = Math.round(await framesPerSecond(page, 3000) * 10) / 10;
    console.log(`     frame rate in room 1: ${report.phoneFps} frames/s`);

    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false });
    await pause(400);
    const rotateShown = await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display !== 'none');
    check(rotateShown, 'a portrait phone is asked to turn');
    await shot(page, 'phone-portrait');
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
    await page.waitForFunction(() => document.getElementById('canvas').height < document.getElementById('canvas').width, { timeout: 5000 }).catch(() => {});
    [w, h] = await size();
    const rotateGone = await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display === 'none');
    check(rotateGone && fills(w, h), `turned back: no overlay, the canvas follows (${w}x${h})`);
    check(page.errors.length === 0, `no console error on the phone (${page.errors.slice(0, 3).join(' | ')})`);
  } finally {
    await browser.close();
  }
}

// The page's full-screen button lies on none of the game's controls: a tap at each control's centre
// reaches the game, on a small 16:9 screen and on a phone.
async function pageButtonClear() {
  const screens = {
    Home: ['btnPlay', 'btnHelp', 'btnPrivacy', 'btnRate', 'btnMoreGames', 'btnSettings', 'btnSound'],
    Map: ['btnBack', 'btnSound', 'btnMoreGames', 'btnHeart', 'btnResetProgress', 'btnPrevRoom', 'btnNextRoom', 'ButtonPlayRoom1'],
    Room: ['btnPause', 'btnMenu', 'RoomScene.btnHintsLeft', 'btnAddTime', 'Tool01', 'Tool02', 'Tool03'],
  };
  for (const viewport of [{ width: 640, height: 360 }, { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true }]) {
    console.log(`== the full-screen button at ${viewport.width}x${viewport.height}`);
    const browser = await launch();
    try {
      for (const [scene, targets] of Object.entries(screens)) {
        const page = await newPage(browser, viewport);
        await open(page, `${url}?scene=${scene}&room=8`);
        await waitFor(page, scene, (s) => s.scene === scene);
        await pause(400);
        for (const target of targets) {
          const p = await locate(page, target);
          const hit = await page.evaluate((x, y) => { const el = document.elementFromPoint(x, y); return el ? el.id : ''; }, p.x, p.y);
          check(hit === 'canvas', `${viewport.width}x${viewport.height} ${scene}: a tap on ${target} (${Math.round(p.x)}, ${Math.round(p.y)}) reaches the game (${hit || 'nothing'})`);
        }
        await shot(page, `page-button-${scene.toLowerCase()}-${viewport.width}x${viewport.height}`);
        await page.close();
      }
    } finally {
      await browser.close();
    }
  }
}

// Private browsing: IndexedDB refused. The game plays on the defaults with one warning.
async function refusedStorage() {
  console.log('== IndexedDB refused');
  const browser = await launch();
  try {
    const page = await newPage(browser, { width: 1280, height: 720 });
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('The user denied permission', 'SecurityError'); } });
    });
    const first = await open(page);
    check(!first.failed, 'the game starts without IndexedDB');
    await waitFor(page, 'the home screen', (s) => s.scene === 'Home');
    const warnings = page.warnings.filter((t) => /saved preferences/.test(t));
    check(warnings.length === 1, `one warning (${warnings.length}: ${warnings[0] || ''})`);
    const shown = await page.evaluate(() => document.getElementById('notices').textContent);
    check(/nothing will be saved/.test(shown), `the page says progress is not saved ("${shown.slice(0, 80)}")`);
    await shot(page, 'no-storage');
    check(page.errors.length === 0, `no console error without IndexedDB (${page.errors.slice(0, 3).join(' | ')})`);
  } finally {
    await browser.close();
  }
}

// Damaged records in the game's IndexedDB store (a file record with no contents, a record marked as
// a folder where the preferences file is) are set aside like a corrupt file, with one warning, and
// the game saves again; the page does not blame the browser, which let the game store everything.
async function putRecord(page, key, record) {
  await page.evaluate((k, rec) => new Promise((resolve, reject) => {
    const req = indexedDB.open('/save', 21);
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const db = req.result;
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put(Object.assign({ timestamp: new Date() }, rec), k);
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), key, record);
}

// Every key of the store, and the preferences file's text ("" when it holds none).
async function storedRecords(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open('/save', 21);
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const db = req.result;
      const store = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
      const keys = store.getAllKeys();
      const prefs = store.get('/save/prefs.json');
      prefs.onsuccess = () => {
        const c = prefs.result && prefs.result.contents;
        db.close();
        resolve({ keys: keys.result.map(String), prefs: c && ArrayBuffer.isView(c) ? new TextDecoder().decode(c) : '' });
      };
    };
  }));
}

async function damagedStorage() {
  console.log('== damaged IndexedDB records');
  const browser = await launch();
  try {
    const page = await newPage(browser, { width: 1280, height: 720 });
    await open(page);
    await waitFor(page, 'the home screen', (s) => s.scene === 'Home');
    const cases = [['a file record with no contents', { mode: 0o100666 }], ['a record marked as a folder', { mode: 0o40777 }]];
    for (const [what, record] of cases) {
      await putRecord(page, '/save/prefs.json', record);
      page.warnings.length = 0;
      page.errors.length = 0;
      await page.reload({ waitUntil: 'domcontentloaded' });
      await page.waitForFunction(() => window.tidyRoomsPage && (window.tidyRoomsPage.firstFrameMs !== null || window.tidyRoomsPage.failed),
                                 { timeout: 60000 });
      await waitFor(page, 'the home screen', (s) => s.scene === 'Home');
      const notice = await page.evaluate(() => document.getElementById('notices').textContent);
      check(!/nothing will be saved/.test(notice), `${what}: the browser is not blamed ("${notice.slice(0, 60)}")`);
      const aside = page.warnings.filter((t) => /set it aside/.test(t));
      check(aside.length === 1 && !page.warnings.some((t) => /does not let/.test(t)), `${what}: one warning (${aside[0] || page.warnings.join(' | ')})`);
      let stored = { keys: [], prefs: '' };
      for (let i = 0; i < 100 && !/"SoundOn": 1/.test(stored.prefs); ++i) {
        await pause(50);
        stored = await storedRecords(page);
      }
      check(/"SoundOn": 1/.test(stored.prefs), `${what}: the game saves again ("${stored.prefs.replace(/\s+/g, ' ')}")`);
      check(stored.keys.filter((k) => /^\/save\/prefs\.json\.corrupt-\d+$/.test(k)).length === cases.indexOf(cases.find((c) => c[0] === what)) + 1,
            `${what}: the damaged record is kept aside (${stored.keys.join(', ')})`);
      check(page.errors.length === 0, `${what}: no console error (${page.errors.slice(0, 3).join(' | ')})`);
    }
  } finally {
    await browser.close();
  }
}

// The browser's languages choose the game's and the page's; lang= in the address picks one the game
// has, and an unknown one is passed over.
async function languages() {
  console.log('== languages: a browser that asks for Japanese, then lang= in the address');
  const browser = await launch();
  try {
    const page = await newPage(browser, { width: 1280, height: 720 });
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(navigator, 'languages', { get: () => ['fr-CA', 'ja-JP', 'en-US'] });
      Object.defineProperty(navigator, 'language', { get: () => 'fr-CA' });
    });
    const cases = [['', 'fr'], ['?lang=de', 'de'], ['?lang=ja', 'ja'], ['?lang=xx', 'fr']];
    for (const [query, expected] of cases) {
      const first = await open(page, url + query);
      check(!first.failed, `${query || 'no lang='}: the page starts`);
      const s = await waitFor(page, 'the home screen', (st) => st.scene === 'Home');
      const pageLang = await page.evaluate(() => document.documentElement.lang);
      check(s['Language.current'] === expected && pageLang.replace('-', '_') === expected,
            `${query || 'no lang='}: the game speaks ${s['Language.current']}, the page ${pageLang} (want ${expected})`);
    }
    await open(page, url + '?lang=ja');
    await waitFor(page, 'the home screen', (st) => st.scene === 'Home');
    const turn = await page.evaluate(() => document.getElementById('rotate-turn').textContent);
    check(turn === 'スマホを横向きにしてください：', `the page's own texts follow the language ("${turn}")`);
    await pause(300);
    await shot(page, 'ja-home');
    check(page.errors.length === 0, `no console error in other languages (${page.errors.slice(0, 3).join(' | ')})`);
  } finally {
    await browser.close();
  }
}

// Calmer motion starts on where the browser asks for less motion, until the player chooses.
async function reducedMotion() {
  console.log('== prefers-reduced-motion');
  const browser = await launch();
  try {
    const page = await newPage(browser, { width: 1280, height: 720 });
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await open(page);
    let s = await waitFor(page, 'the home screen', (st) => st.scene === 'Home');
    check(s['PlayerOptions.ReducedMotion'] === true && s.prefs.ReducedMotion === undefined,
          `Calmer motion is on where the browser asks, with nothing stored (${s['PlayerOptions.ReducedMotion']})`);
    await pause(300);
    await tap(page, 'btnSettings');
    await pause(800);
    await tap(page, 'btnReducedMotion');
    await pause(300);
    s = await dump(page);
    check(s['PlayerOptions.ReducedMotion'] === false && s.prefs.ReducedMotion === 0,
          `the player's choice is stored and wins over the browser's (${s['PlayerOptions.ReducedMotion']}, stored ${s.prefs.ReducedMotion})`);
    check(page.errors.length === 0, `no console error (${page.errors.slice(0, 3).join(' | ')})`);
  } finally {
    await browser.close();
  }
}

// A download that fails shows a message instead of a blank canvas.
async function failedDownload(file, how) {
  console.log(`== ${file}: ${how}`);
  const browser = await launch();
  try {
    const page = await newPage(browser, { width: 1280, height: 720 });
    await page.setRequestInterception(true);
    page.on('request', (r) => {
      if (!r.url().endsWith(file)) return r.continue();
      if (how === 'connection lost') return r.abort('failed');
      return r.respond({ status: 404, contentType: 'text/plain', body: 'Not Found' });
    });
    const first = await open(page);
    const visible = await page.evaluate(() => getComputedStyle(document.getElementById('failed')).display !== 'none');
    check(first.failed !== null && visible, `${file} ${how}: the page says so ("${first.failed}")`);
    await shot(page, `failed-${file.replace(/\W/g, '-')}`);
  } finally {
    await browser.close();
  }
}

try {
  await desktop();
  await phone();
  await pageButtonClear();
  await refusedStorage();
  await damagedStorage();
  await languages();
  await reducedMotion();
  await failedDownload('tidyrooms.data', 'connection lost');
  await failedDownload('tidyrooms.wasm', 'not found');
} catch (e) {
  check(false, `unexpected: ${e && e.stack || e}`);
} finally {
  for (const d of tempDirs) fs.rmSync(d, { recursive: true, force: true });
}
console.log(`report: ${JSON.stringify(report)}`);
if (failures.length) {
  console.log(`test-web: ${failures.length} check(s) failed`);
  process.exit(1);
}
console.log('test-web: all checks passed');
