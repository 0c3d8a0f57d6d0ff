// Plays the browser build in Chromium, as a desktop and as a phone, through the page and the game's
// own exported functions (the state dump the headless runner prints, and where scene objects are on
// the canvas). Run by tools/test-web, which serves build/web (tests/web/serve.mjs) and passes its
// address; "tools/test-web --bench" runs only the measured first starts, three times (--bench),
// and with TR_REFERENCE_URL set also the frame cost against the build served there; "--frames"
// only that frame cost.
//
//   node test-web.mjs URL SCREENSHOT-FOLDER [--bench|--frames]
//
// What the parts share (launching Chromium, opening the game, the state dump, taps, checks) is in
// browser.mjs.
import http from 'node:http';
import {
  check, cleanUp, drag, dump, failures, kDesktop, kPhone, locate, newPage, open, pause, report, serverSays, setUp, shot, tap,
  until, waitFor, withBrowser, withPage,
} from './browser.mjs';
import { gamepad } from './pads.mjs';

const [url, shotDir, mode] = process.argv.slice(2);
const bench = mode === '--bench';
const framesOnly = mode === '--frames';
if (!url || !shotDir) {
  console.error('usage: node test-web.mjs URL SCREENSHOT-FOLDER');
  process.exit(2);
}
setUp(url, shotDir);

const kFirstFrameLimitMs = 5000;
const kOfflineStartLimitMs = 1000;
// A phone on a mobile network, as Chromium's DevTools emulate one.
const kPhoneNetwork = { offline: false, latency: 170, downloadThroughput: 9e6 / 8, uploadThroughput: 2e6 / 8 };
const kPhoneCpuSlowdown = 4;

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

// The preferences file as IndexedDB holds it (the game's /save folder), parsed; null when absent.
async function storedPrefs(page) {
  const text = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
      const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get('/save/prefs.json');
      get.onerror = () => reject(get.error);
      get.onsuccess = () => { db.close(); resolve(get.result ? new TextDecoder().decode(get.result.contents) : null); };
    };
  }));
  return text === null ? null : JSON.parse(text);
}

// The page hidden for real (another tab in front), as when the phone is locked or the player
// switches apps; then shown again.
async function hide(browser) {
  const other = await browser.newPage();
  await other.bringToFront();
  return other;
}
async function show(page, other) {
  await page.bringToFront();
  await other.close();
  await page.waitForFunction(() => document.visibilityState === 'visible', { timeout: 5000 });
}
const sound = (page) => page.evaluate(() => {
  const ctx = Module.SDL2 && Module.SDL2.audioContext;
  return ctx ? { state: ctx.state, time: ctx.currentTime } : { state: 'none', time: 0 };
});

// Hidden at the home screen: the daily-reward calendar's quit moment reaches IndexedDB while the
// page is away. Hidden in a room: the clock does not move, the sound is suspended and nothing
// plays, and both come back where they were.
async function pageLife(browser, page) {
  const home = await waitFor(page, 'the home screen', (st) => st.scene === 'Home');
  await pause(1100);  // the stored moment counts seconds: the next one differs
  const before = (await storedPrefs(page) || {}).VremeQuit;
  let other = await hide(browser);
  const stored = await until('the quit moment in IndexedDB', async () => {
    const p = await storedPrefs(page);
    return p && p.VremeQuit && p.VremeQuit !== before ? p : null;
  }).catch(() => null);
  check(stored !== null, `hidden at home: the quit moment reaches IndexedDB ("${before}" -> "${stored && stored.VremeQuit}")`);
  await show(page, other);
  check(home.scene === 'Home', 'the home screen is back');

  let s = await homeToRoomOne(page, false, 'desktop-reloaded');
  check(s['Tutorial.bTutorial'] === false, 'room 1 runs without the tutorial once it has been seen');
  await waitFor(page, 'the room start hold over', (st) => st['RoomScene.bPause'] === false);
  await pause(1500);
  const playing = await sound(page);
  other = await hide(browser);
  const hiddenAt = await dump(page);
  const a = await sound(page);
  await pause(3000);
  const b = await sound(page);
  const stillHidden = await dump(page);
  const savedWhileHidden = await storedPrefs(page);
  await show(page, other);
  await pause(300);
  const back = await dump(page);
  const resumed = await sound(page);
  check(stillHidden['GameData.TimeLeft'] === hiddenAt['GameData.TimeLeft'] && hiddenAt['GameData.TimeLeft'] - back['GameData.TimeLeft'] <= 1,
        `hidden for 3 s in a room: the clock stops (${hiddenAt['GameData.TimeLeft']} s left when hidden, ${back['GameData.TimeLeft']} s after)`);
  check(a.state === 'suspended' && b.time === a.time,
        `hidden: the sound is suspended and nothing plays (${playing.state} -> ${a.state}, sound clock ${a.time.toFixed(2)} -> ${b.time.toFixed(2)})`);
  check(resumed.state === playing.state, `shown again: the sound is as it was (${resumed.state})`);
  check(savedWhileHidden !== null && JSON.stringify(savedWhileHidden) === JSON.stringify(hiddenAt.prefs),
        'hidden: IndexedDB holds the game\'s preferences as they were');
  return back;
}

async function desktop() {
  console.log('== desktop, 1280x720');
  await withPage(kDesktop, async (page, browser) => {
    const first = await open(page);
    report.desktopFirstFrameMs = Math.round(first.firstFrameMs);
    check(!first.failed, `the page starts (${first.failed || 'no failure shown'})`);
    check(first.firstFrameMs !== null && first.firstFrameMs <= kFirstFrameLimitMs, `first frame within 5 s (${report.desktopFirstFrameMs} ms)`);
    await homeToRoomOne(page, false, 'desktop');
    await playTutorial(page, false, 'desktop', { toTheEnd: true });
    check(true, 'desktop: the tutorial ran to its end and was saved');
    report.desktopFps = Math.round(await framesPerSecond(page, 3000) * 10) / 10;
    console.log(`     frame rate in room 1: ${report.desktopFps} frames/s`);

    // Keys reach the game through the page's SDL too: the first shows the focus cursor, 2 takes
    // the brush, and Escape puts it back without pausing.
    await page.keyboard.press('ArrowRight');
    await pause(200);
    await page.keyboard.press('2');
    let k = await waitFor(page, 'the brush taken with its key', (st) => st['CleaningTool.activeToolNo'] === 2, 5000);
    await pause(300);
    await shot(page, 'desktop-keys-brush');
    await page.keyboard.press('Escape');
    k = await waitFor(page, 'the brush put back', (st) => st['CleaningTool.activeToolNo'] === 0, 5000);
    check(k['RoomScene.bPause'] === false, 'desktop: 2 takes the brush and Escape puts it back without pausing');

    await page.reload({ waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.tidyRoomsPage && window.tidyRoomsPage.firstFrameMs !== null, { timeout: 60000 });
    let s = await waitFor(page, 'the home screen after the reload', (st) => st.scene === 'Home');
    check(s.prefs.TUTORIAL === 1 && s['GameData.TutorialShown'] === 1, `after a reload the tutorial flag is still set (TUTORIAL ${s.prefs.TUTORIAL})`);
    await pageLife(browser, page);
    await page.keyboard.press('Escape');
    s = await waitFor(page, 'the pause pop-up', (st) => st['RoomScene.bPause'] === true && st.openPopUps.length > 0, 5000);
    check(s.openPopUps.some((p) => /Pause/i.test(p)), `Escape pauses the room (${JSON.stringify(s.openPopUps)})`);
    await pause(600);
    await shot(page, 'desktop-paused');
    check(page.errors.length === 0, `no console error on the desktop (${page.errors.slice(0, 3).join(' | ')})`);
  });
}

async function phone() {
  console.log('== phone, 844x390 landscape, touch, 3 device pixels per CSS pixel');
  await withPage(kPhone, async (page, browser) => {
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
    await page.setViewport(kPhone);
    await page.waitForFunction(() => document.getElementById('canvas').height < document.getElementById('canvas').width, { timeout: 5000 }).catch(() => {});
    [w, h] = await size();
    const rotateGone = await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display === 'none');
    check(rotateGone && fills(w, h), `turned back: no overlay, the canvas follows (${w}x${h})`);
    check(page.errors.length === 0, `no console error on the phone (${page.errors.slice(0, 3).join(' | ')})`);
  });
}

const pageState = (page) => page.evaluate(() => ({ offline: window.tidyRoomsPage.offline, updateReady: !!window.tidyRoomsPage.updateReady,
                                                   notices: document.getElementById('notices').textContent }));
const cacheNames = (page) => page.evaluate(() => caches.keys());

// Installed and offline: the browser finds the app installable; with the network cut (DevTools'
// offline mode and the server gone) the second start reaches the title within a second and every
// room plays. Then updates: one whose files do not all arrive is never used; a good one is said
// once and used at the next start, with only its own files kept.
async function installedAndOffline() {
  console.log('== installable, offline second start, updates');
  await withPage(kDesktop, async (page, browser) => {
    const first = await open(page);
    check(!first.failed, `the page starts from ${new URL(url).pathname} (${first.failed || 'no failure shown'})`);
    await until('the files kept for offline play', async () => (await pageState(page)).offline !== 'pending', 60000);
    let st = await pageState(page);
    check(st.offline === 'kept', `the game is kept for offline play (${st.offline})`);
    const cdp = await page.createCDPSession();
    const installErrors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors;
    const manifest = await cdp.send('Page.getAppManifest');
    const parsed = JSON.parse(manifest.data || '{}');
    const worker = await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).active.scriptURL);
    report.manifest = manifest.url;
    report.serviceWorker = worker;
    check(installErrors.length === 0, `Chromium finds it installable (${installErrors.map((e) => e.errorId).join(', ') || 'no installability error'})`);
    check(manifest.errors.length === 0 && parsed.display === 'fullscreen' && parsed.orientation === 'landscape' &&
          parsed.icons.some((i) => i.purpose === 'maskable') && parsed.icons.some((i) => i.sizes === '192x192'),
          `the manifest ${manifest.url} (display ${parsed.display}, ${parsed.orientation}, ${(parsed.icons || []).length} icons), the worker ${worker}`);

    await serverSays('down?on=1');
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'domcontentloaded' });
    const again = await page.waitForFunction(() => window.tidyRoomsPage && (window.tidyRoomsPage.firstFrameAt || window.tidyRoomsPage.failed),
                                             { timeout: 20000 }).then(() => page.evaluate(() => window.tidyRoomsPage));
    report.offlineStartMs = Math.round(again.firstFrameAt || -1);
    check(!again.failed && again.firstFrameAt <= kOfflineStartLimitMs,
          `network cut: the second start shows the title within 1 s (${report.offlineStartMs} ms)`);
    await waitFor(page, 'the home screen offline', (x) => x.scene === 'Home');
    const rooms = [];
    for (let room = 1; room <= 8; ++room) {
      const started = await open(page, `${url}?scene=Room&room=${room}`);
      if (started.failed) continue;
      const s = await waitFor(page, `room ${room} offline`, (x) => x.scene === 'Room' && x['GameData.CurrentLevel'] === room &&
                              x['GameData.TotalTasks'] > 0, 30000).catch(() => null);
      if (s) rooms.push(room);
    }
    check(rooms.length === 8, `network cut: every room plays (${rooms.join(', ')})`);
    await shot(page, 'offline-room8');
    check(page.errors.length === 0, `no console error offline (${page.errors.slice(0, 3).join(' | ')})`);
    await page.setOfflineMode(false);
    await serverSays('down?on=0');

    // An update that never arrives whole.
    await serverSays('worker?as=broken');
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await open(page);
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update().catch(() => {}));
    await pause(2000);
    st = await pageState(page);
    const afterBroken = await cacheNames(page);
    check(!st.updateReady && !/new version/.test(st.notices) && afterBroken.length === 1 && !afterBroken.some((n) => /broken/.test(n)),
          `an update whose files do not all arrive is never used (caches: ${afterBroken.join(', ')})`);
    // A good update: said once, used at the next start. A second tab runs the old version meanwhile.
    const oldTab = await newPage(browser, kDesktop);
    await open(oldTab);
    await serverSays('worker?as=next');
    await page.bringToFront();  // a tab behind another draws no frame
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await open(page);
    // The check the browser makes on its own schedule, made now.
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update().catch(() => {}));
    await until('the new version downloaded', async () => (await pageState(page)).updateReady, 30000).catch(() => null);
    st = await pageState(page);
    const said = (st.notices.match(/new version/g) || []).length;
    check(st.updateReady && said === 1, `a new version is downloaded in the background and said once (${said} notice)`);
    // The next start runs the new version, while a second tab still runs the old one: that tab's
    // files stay kept (the network is gone meanwhile), and go once it is closed.
    await page.bringToFront();
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.tidyRoomsPage && window.tidyRoomsPage.firstFrameAt, { timeout: 20000 }).catch(() => {});
    const running = await until('the new version running', async () => {
      const reg = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        return { active: r.active && r.active.state, waiting: !!r.waiting, onNew: !!window.tidyRoomsPage.startedOnNewVersion };
      });
      return reg.active === 'activated' && !reg.waiting ? reg : null;
    }, 15000).catch(() => null);
    st = await pageState(page);
    check(running !== null && running.onNew && !/new version/.test(st.notices),
          `the next start runs the new version at once, the first start after it arrived (${JSON.stringify(running)})`);
    let names = await cacheNames(page);
    await serverSays('down?on=1');
    // Every file with a hash in its name that the old tab loaded, asked for again.
    const oldFiles = await oldTab.evaluate(async () => {
      const files = performance.getEntriesByType('resource').map((e) => e.name).filter((n) => /\.[0-9a-f]{10}\.[a-z]+$/.test(n));
      const got = [];
      for (const f of files) got.push((await fetch(f).then((r) => r.ok, () => false)));
      return got;
    }).catch((e) => [String(e)]);
    await serverSays('down?on=0');
    check(names.length === 2 && oldFiles.length >= 4 && oldFiles.every((ok) => ok === true),
          `a tab still on the old version keeps its files across the update, network gone (caches ${names.join(', ')}; ${JSON.stringify(oldFiles)})`);
    await oldTab.close();
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.tidyRoomsPage && window.tidyRoomsPage.firstFrameAt, { timeout: 20000 }).catch(() => {});
    names = await until('the old files gone', async () => {
      const n = await cacheNames(page).catch(() => []);
      return n.length === 1 ? n : null;
    }, 10000).catch(() => cacheNames(page));
    check(names.length === 1 && /-next$/.test(names[0]), `with the old tab closed, only the new version's files are kept (${names.join(', ')})`);
    await serverSays('worker?as=built');
  }, { after: async () => {
    await serverSays('down?on=0').catch(() => {});
    await serverSays('worker?as=built').catch(() => {});
  } });
}

// The data behind the title: a room whose pictures are still downloading waits behind the loading
// bar, never an error or a half-drawn room, and plays once they are there; a pack that arrives
// damaged is never unpacked, said once, and asked for again. Desktop and phone sizes.
async function laterData() {
  for (const viewport of [kDesktop, kPhone]) {
    const tag = `${viewport.width}x${viewport.height}`;
    console.log(`== a room still downloading, ${tag}`);
    await withPage(viewport, async (page, browser) => {
      await serverSays('hold?on=1');
      // The first answer for room 3's pack is cut short.
      let cut = 0;
      await page.setRequestInterception(true);
      page.on('request', (r) => {
        if (/later-room3\./.test(r.url()) && cut++ === 0) return r.respond({ status: 200, contentType: 'application/octet-stream', body: 'cut' });
        return r.continue();
      });
      const first = await open(page, `${url}?scene=Room&room=3`);
      check(!first.failed, `${tag}: a start in room 3 before its pictures (${first.failed || 'no failure shown'})`);
      let s = await waitFor(page, 'the loading bar', (x) => x.scene === 'Splash');
      await pause(1500);
      s = await dump(page);
      const arrived = await page.evaluate(() => window.tidyRoomsPage.laterArrived);
      check(s.scene === 'Splash' && arrived === 0, `${tag}: the room waits behind the loading bar while its pictures are held back (${s.scene})`);
      await shot(page, `later-loading-${tag}`);
      await serverSays('hold?on=0');
      const said = await until('the notice', async () => {
        const n = await page.evaluate(() => document.getElementById('notices').textContent);
        return (n.match(/could not be downloaded/g) || []).length || null;
      }, 10000).catch(() => 0);
      s = await waitFor(page, 'room 3', (x) => x.scene === 'Room' && x['GameData.CurrentLevel'] === 3 && x['GameData.TotalTasks'] > 0, 30000);
      const notices = await page.evaluate(() => document.getElementById('notices').textContent);
      check(cut >= 2 && said === 1 && !/could not be downloaded/.test(notices),
            `${tag}: a pack cut short is not used, said once, fetched again, and the notice goes (${cut} requests)`);
      await until('every later pack', () => page.evaluate(() => window.tidyRoomsPage.laterArrived === window.tidyRoomsPage.laterPacks), 30000);
      await pause(800);
      const drawn = await page.evaluate(() => Module.ccall('tr_locate', 'string', ['string'], ['RoomScene.btnHintsLeft']));
      check(s.scene === 'Room' && drawn !== '', `${tag}: room 3 plays once its pictures are there (${s['GameData.TotalTasks']} tasks)`);
      await shot(page, `later-room3-${tag}`);
      check(page.errors.length === 0, `${tag}: no console error (${page.errors.slice(0, 3).join(' | ')})`);
    }, { after: async () => {
      await serverSays('hold?on=0').catch(() => {});
    } });
  }
}

// Taps as soon as the button is there, and again each second until the game moves on (a slow
// processor may still be bringing the screen in).
async function tapUntil(page, target, what, predicate, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const at = await page.evaluate((t) => Module.ccall('tr_locate', 'string', ['string'], [t]), target);
    if (at) {
      const [x, y] = at.split(',').map(Number);
      await page.touchscreen.tap(x, y);
    }
    const until = Date.now() + 1000;
    while (Date.now() < until) {
      if (predicate(await dump(page))) return;
      await pause(30);
    }
  }
  throw new Error(`timed out waiting for ${what}`);
}

// The first visit as a phone on a mobile network: DevTools throttle the link and the processor.
// Times are from the start of the navigation; the taps are made as soon as each screen is there.
async function throttledFirstStart() {
  return withPage(kPhone, async (page, browser) => {
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', kPhoneNetwork);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: kPhoneCpuSlowdown });
    const sizes = new Map();
    const names = new Map();
    const asked = new Map();  // when each request left, on DevTools' clock
    let navigationAt = null;
    const askedFor = new Map();  // and its address
    cdp.on('Network.requestWillBeSent', (e) => {
      asked.set(e.requestId, e.timestamp);
      askedFor.set(e.requestId, e.request.url);
      if (navigationAt === null && e.type === 'Document') navigationAt = e.timestamp;
    });
    cdp.on('Network.responseReceived', (e) => names.set(e.requestId, e.response.url));
    cdp.on('Network.loadingFinished', (e) => sizes.set(e.requestId, e.encodedDataLength));
    const first = await open(page);
    const title = await page.evaluate(() => window.tidyRoomsPage.firstFrameAt);
    // What was asked for before the title showed: what the player waits for. The later packs are
    // asked for as the title shows (within DevTools' and the page's clocks' difference, at most a
    // few milliseconds); one asked for sooner is a fault.
    const sinceNavigation = (id) => (navigationAt === null ? Infinity : (asked.get(id) - navigationAt) * 1000);
    const isLater = (id) => /\/later-[^/]*$/.test(new URL(askedFor.get(id) || 'unknown:', url).pathname);
    const beforeTitle = new Set([...asked.keys()].filter((id) => sinceNavigation(id) <= title && !isLater(id)));
    const laterTooSoon = [...asked.keys()].filter((id) => isLater(id) && sinceNavigation(id) < title - 50).map((id) => askedFor.get(id));
    const at = () => page.evaluate(() => performance.now());
    await waitFor(page, 'the home screen', (s) => s.scene === 'Home', 60000);
    const homeAt = await at();
    await tapUntil(page, 'btnPlay', 'the map', (s) => s.scene === 'Map');
    await tapUntil(page, 'ButtonPlayRoom1', 'room 1', (s) => s.scene === 'Room' && s['GameData.CurrentLevel'] === 1);
    const roomAt = await at();
    const transfer = {};
    const firstFiles = new Set();
    for (const [id, bytes] of sizes) {
      const name = new URL(names.get(id) || 'unknown:', url).pathname.split('/').pop() || 'index.html';
      transfer[name] = (transfer[name] || 0) + bytes;
      if (beforeTitle.has(id)) firstFiles.add(name);
    }
    return { failed: first.failed, titleMs: Math.round(title), homeMs: Math.round(homeAt), room1Ms: Math.round(roomAt), transfer, firstFiles,
             laterTooSoon };
  });
}

function kindOf(name) {
  if (/\.wasm$/.test(name)) return 'program (wasm)';
  if (/\.data$/.test(name)) return 'data';
  if (/\.js$/.test(name)) return 'script';
  if (/\.(png|svg)$/.test(name)) return 'icons';
  return 'page';
}

// A file's size as the server sends it to a browser that takes gzip only.
function gzipSize(name) {
  return new Promise((resolve, reject) => {
    const req = http.get(new URL(name === 'index.html' ? '' : name, url), { headers: { 'Accept-Encoding': 'gzip' } }, (res) => {
      let n = 0;
      res.on('data', (c) => { n += c.length; });
      res.on('end', () => resolve(n));
    });
    req.on('error', reject);
  });
}

// The transfer by file and kind, as Chromium received it (brotli where the server has it), with
// what was asked for before the title also counted as a gzip-only browser would receive it.
async function printTransfer(transfer, firstFiles) {
  const kinds = {};
  let total = 0, first = 0, firstGzip = 0;
  console.log('     transfer on the first visit, as sent (bytes; * asked for before the title, with its gzip size):');
  for (const [name, bytes] of Object.entries(transfer).sort((a, b) => b[1] - a[1])) {
    const early = firstFiles.has(name);
    const gz = early ? await gzipSize(name) : 0;
    console.log(`       ${(early ? '* ' : '  ') + name.padEnd(34)} ${String(bytes).padStart(9)}${early ? String(gz).padStart(10) + ' gzip' : ''}`);
    kinds[kindOf(name)] = (kinds[kindOf(name)] || 0) + bytes;
    total += bytes;
    if (early) {
      first += bytes;
      firstGzip += gz;
    }
  }
  for (const [kind, bytes] of Object.entries(kinds)) console.log(`       ${('all ' + kind).padEnd(36)} ${String(bytes).padStart(9)}`);
  console.log(`       ${'before the title'.padEnd(36)} ${String(first).padStart(9)}${String(firstGzip).padStart(10)} gzip`);
  console.log(`       ${'total'.padEnd(36)} ${String(total).padStart(9)}`);
  return { beforeTitle: first, beforeTitleGzip: firstGzip, total };
}

async function phoneNetwork(runs) {
  console.log(`== first start on a phone network (${kPhoneNetwork.downloadThroughput * 8 / 1e6} Mbit/s, ${kPhoneNetwork.latency} ms round trip, processor ${kPhoneCpuSlowdown}x slower), ${runs} run(s)`);
  const results = [];
  for (let i = 0; i < runs; ++i) {
    const r = await throttledFirstStart();
    console.log(`     run ${i + 1}: title ${r.titleMs} ms, home screen ${r.homeMs} ms, room 1 ${r.room1Ms} ms${r.failed ? ', FAILED: ' + r.failed : ''}`);
    results.push(r);
  }
  const median = (k) => results.map((r) => r[k]).sort((a, b) => a - b)[Math.floor(results.length / 2)];
  report.phoneNetwork = { titleMs: median('titleMs'), homeMs: median('homeMs'), room1Ms: median('room1Ms') };
  report.firstVisitBytes = await printTransfer(results[0].transfer, results[0].firstFiles);
  check(results.every((r) => !r.failed), 'the throttled first start plays');
  const soon = results.flatMap((r) => r.laterTooSoon);
  check(soon.length === 0, `the later packs are asked for only once the title shows (${soon.join(', ') || 'none sooner'})`);
  console.log(`     median: title ${report.phoneNetwork.titleMs} ms, home screen ${report.phoneNetwork.homeMs} ms, room 1 ${report.phoneNetwork.room1Ms} ms`);
}

// The main thread's time per frame in the largest room (script, and all its work), from DevTools' own counters,
// for this build and for the reference build at TR_REFERENCE_URL, alternately, in one run.
async function frameCost(where) {
  return withPage(kDesktop, async (page, browser) => {
    const first = await open(page, `${where}?scene=Room&room=8`);
    if (first.failed) throw new Error(`the room does not start: ${first.failed}`);
    await waitFor(page, 'room 8', (s) => s.scene === 'Room' && s['RoomScene.bPause'] === false, 30000);
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const sample = async () => {
      const m = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((x) => [x.name, x.value]));
      return { script: m.ScriptDuration, task: m.TaskDuration, frames: await page.evaluate(() => Module._tr_frames()) };
    };
    const a = await sample();
    await pause(5000);
    const b = await sample();
    const frames = b.frames - a.frames;
    return { scriptMs: (b.script - a.script) * 1000 / frames, taskMs: (b.task - a.task) * 1000 / frames, frames };
  });
}

async function compareFrameCost(reference) {
  console.log('== main-thread time per frame in room 8, 1280x720: this build against the reference, alternately');
  const rows = { 'this build': [], reference: [] };
  for (let round = 0; round < 3; ++round) {
    for (const [name, where] of [['this build', url], ['reference', reference]]) {
      const r = await frameCost(where);
      rows[name].push(r);
      console.log(`     ${name.padEnd(10)} script ${r.scriptMs.toFixed(2)} ms, all work ${r.taskMs.toFixed(2)} ms per frame (${r.frames} frames)`);
    }
  }
  for (const [name, list] of Object.entries(rows)) {
    const med = (k) => list.map((r) => r[k]).sort((x, y) => x - y)[1];
    console.log(`     median ${name}: script ${med('scriptMs').toFixed(2)} ms, all work ${med('taskMs').toFixed(2)} ms per frame`);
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
  for (const viewport of [{ width: 640, height: 360 }, kPhone]) {
    console.log(`== the full-screen button at ${viewport.width}x${viewport.height}`);
    await withBrowser(async (browser) => {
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
    });
  }
}

// A phone with a notch and rounded corners, held sideways: with the safe-area insets emulated
// through DevTools, the canvas (and so every HUD control on it) and the page's own button keep
// inside the safe area.
async function safeArea() {
  const insets = { top: 0, left: 47, right: 47, bottom: 21 };
  const viewport = kPhone;
  console.log(`== the safe area of a phone with a notch, ${viewport.width}x${viewport.height}, insets ${JSON.stringify(insets)}`);
  await withPage(viewport, async (page, browser) => {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    await open(page, `${url}?scene=Room&room=1`);
    await waitFor(page, 'room 1', (s) => s.scene === 'Room');
    await pause(600);
    const rect = (sel) => page.evaluate((q) => { const r = document.querySelector(q).getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; }, sel);
    const canvas = await rect('#canvas');
    const inside = (r) => r.left >= insets.left - 0.5 && r.top >= insets.top - 0.5 && r.right <= viewport.width - insets.right + 0.5 &&
                          r.bottom <= viewport.height - insets.bottom + 0.5;
    check(inside(canvas) && canvas.right - canvas.left >= viewport.width - insets.left - insets.right - 1,
          `the canvas fills the safe area and no more (${JSON.stringify(canvas)})`);
    const button = await rect('#fullscreen');
    check(inside(button), `the full-screen button keeps clear of the notch (${JSON.stringify(button)})`);
    for (const target of ['btnPause', 'btnMenu', 'RoomScene.btnHintsLeft', 'btnAddTime', 'Tool01', 'Tool03']) {
      const p = await locate(page, target);
      const at = { left: canvas.left + p.x, top: canvas.top + p.y, right: canvas.left + p.x, bottom: canvas.top + p.y };
      check(inside(at), `${target} at (${Math.round(at.left)}, ${Math.round(at.top)}) is inside the safe area`);
    }
    await shot(page, 'safe-area-room1-844x390');
    check(page.errors.length === 0, `no console error (${page.errors.slice(0, 3).join(' | ')})`);
  });
}

// Private browsing: IndexedDB refused. The game plays on the defaults with one warning.
async function refusedStorage() {
  console.log('== IndexedDB refused');
  await withPage(kDesktop, async (page, browser) => {
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('The user denied permission', 'SecurityError'); } });
      // A private window may refuse to keep files as well.
      ServiceWorkerContainer.prototype.register = () => Promise.reject(new DOMException('The user denied permission', 'SecurityError'));
    });
    const first = await open(page);
    check(!first.failed, 'the game starts without IndexedDB');
    await waitFor(page, 'the home screen', (s) => s.scene === 'Home');
    const warnings = page.warnings.filter((t) => /saved preferences/.test(t));
    check(warnings.length === 1, `one warning (${warnings.length}: ${warnings[0] || ''})`);
    const shown = await page.evaluate(() => document.getElementById('notices').textContent);
    check(/nothing will be saved/.test(shown), `the page says progress is not saved ("${shown.slice(0, 80)}")`);
    const st = await until('the offline copy refused', async () => { const x = await pageState(page); return x.offline !== 'pending' ? x : null; });
    check(st.offline === 'refused' && (st.notices.match(/offline play/g) || []).length === 1,
          `offline copy refused: the game plays online, said once ("${st.notices.slice(0, 160)}")`);
    await shot(page, 'no-storage');
    check(page.errors.length === 0, `no console error without IndexedDB (${page.errors.slice(0, 3).join(' | ')})`);
  });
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
  await withPage(kDesktop, async (page, browser) => {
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
  });
}

// The browser's languages choose the game's and the page's; lang= in the address picks one the game
// has, and an unknown one is passed over.
async function languages() {
  console.log('== languages: a browser that asks for Japanese, then lang= in the address');
  await withPage(kDesktop, async (page, browser) => {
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
  });
}

// Calmer motion starts on where the browser asks for less motion, until the player chooses.
async function reducedMotion() {
  console.log('== prefers-reduced-motion');
  await withPage(kDesktop, async (page, browser) => {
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
  });
}

// A download that fails shows a message instead of a blank canvas.
async function failedDownload(file, how) {
  console.log(`== ${file}: ${how}`);
  await withPage(kDesktop, async (page, browser) => {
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
  });
}

try {
  if (framesOnly) {
    if (!process.env.TR_REFERENCE_URL) throw new Error('--frames compares with the build served at TR_REFERENCE_URL');
    await compareFrameCost(process.env.TR_REFERENCE_URL);
  } else if (bench) {
    await phoneNetwork(3);
    if (process.env.TR_REFERENCE_URL) await compareFrameCost(process.env.TR_REFERENCE_URL);
  } else {
    // Each part is an async function (a part in a file of its own exports one, imported above and
    // named here). TR_WEB_ONLY=NAME runs one part (desktop, phone, pageButton, safeArea, offline, network, later, private, damaged,
    // languages, reducedMotion, gamepad, failures).
    const parts = {
      desktop, phone, pageButton: pageButtonClear, safeArea, offline: installedAndOffline, network: () => phoneNetwork(1),
      later: laterData, private: refusedStorage, damaged: damagedStorage, languages, reducedMotion,
      gamepad,
      failures: async () => { await failedDownload('.data', 'connection lost'); await failedDownload('.wasm', 'not found'); },
    };
    const only = process.env.TR_WEB_ONLY;
    if (only && !parts[only]) throw new Error(`TR_WEB_ONLY=${only}: no such part (${Object.keys(parts).join(', ')})`);
    for (const [name, part] of Object.entries(parts)) if (!only || only === name) await part();
  }
} catch (e) {
  check(false, `unexpected: ${e && e.stack || e}`);
} finally {
  cleanUp();
}
console.log(`report: ${JSON.stringify(report)}`);
if (failures.length) {
  console.log(`test-web: ${failures.length} check(s) failed`);
  process.exit(1);
}
console.log('test-web: all checks passed');
