// A game pad in the browser: the page's Gamepad API is replaced by a fake standard-mapping pad that
// the test plugs in after the game has started, presses A on, pushes the stick of, holds, and
// unplugs; the game's view of its pads (Module._tr_pads) must follow each step, and a held stick
// must keep frames coming on a screen that otherwise rests.

import { check, kDesktop, open, pause, report, waitFor, withPage } from './browser.mjs';

// Runs in the page before its own scripts: navigator.getGamepads answers with window.fakePads,
// and window.fakePad drives the one pad.
function installFakeGamepads() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'Fake standard pad', index: 0, connected: true, mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0], buttons };
  window.fakePads = [];
  Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true, value: () => window.fakePads });
  const tell = (type) => {
    const e = new Event(type);
    Object.defineProperty(e, 'gamepad', { value: pad });
    window.dispatchEvent(e);
  };
  window.fakePad = {
    plug() { pad.connected = true; window.fakePads = [pad]; tell('gamepadconnected'); },
    unplug() { pad.connected = false; window.fakePads = []; tell('gamepaddisconnected'); },
    button(i, down) { buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp += 1; },
    stick(x, y) { pad.axes[0] = x; pad.axes[1] = y; pad.timestamp += 1; },
  };
}

export async function gamepad() {
  console.log('== a game pad through the Gamepad API');
  report.gamepadFramesPerSecond = await withPage(kDesktop, async (page) => {
    await page.evaluateOnNewDocument(installFakeGamepads);
    await open(page);
    await waitFor(page, 'the home screen', (st) => st.scene === 'Home');
    const pads = async () => JSON.parse(await page.evaluate(() => UTF8ToString(Module._tr_pads())));
    const until = async (what, test, timeoutMs = 5000) => {
      const end = Date.now() + timeoutMs;
      let s = await pads();
      while (!test(s) && Date.now() < end) {
        await pause(50);
        s = await pads();
      }
      check(test(s), `${what} (${JSON.stringify(s)})`);
      return s;
    };
    const frames = async (ms) => {
      const a = await page.evaluate(() => Module._tr_frames());
      await pause(ms);
      return (await page.evaluate(() => Module._tr_frames())) - a;
    };

    check((await pads()).pads.length === 0, 'no pad before one is plugged in');
    await page.evaluate(() => window.fakePad.plug());
    const plugged = await until('the pad plugged in after the start is seen', (s) => s.pads.length === 1);
    const id = plugged.pads[0];

    await page.evaluate(() => window.fakePad.button(0, true));  // A, the lower face button
    await until('A held on it puts it in charge', (s) => s.activePad === id && s.held.includes('a') && s.lastDevice === 'pad');
    await page.evaluate(() => { window.fakePad.button(0, false); window.fakePad.button(14, true); });  // the d-pad's left
    await until('A let go, the d-pad held', (s) => !s.held.includes('a') && s.held.includes('left'));
    await page.evaluate(() => window.fakePad.button(14, false));

    // A trembling stick at rest sends nothing and wakes nothing; pushed, it reads with y up, and
    // frames keep coming while it is held.
    await page.evaluate(() => window.fakePad.stick(0.05, -0.04));
    await pause(300);
    const resting = await frames(1000);
    const rest = await pads();
    check(rest.stick[0] === 0 && rest.stick[1] === 0, `a stick inside its dead zone reads 0 (${rest.stick})`);
    await page.evaluate(() => window.fakePad.stick(0.7, -0.5));
    const pushed = await until('the stick pushed right and up', (s) => s.stick[0] > 0.6 && s.stick[1] > 0.4);
    const held = await frames(1000);
    check(held >= 10 && held > 3 * resting + 5, `frames keep coming while the stick is held: ${held} a second, ${resting} at rest`);
    check(Math.abs(Math.hypot(pushed.stick[0], pushed.stick[1]) - 0.88) < 0.02, `past the dead zone, rescaled (${pushed.stick})`);
    await page.evaluate(() => window.fakePad.stick(0, 0));
    await until('the stick back at rest', (s) => s.stick[0] === 0 && s.stick[1] === 0);

    await page.evaluate(() => window.fakePad.unplug());
    await until('unplugged, the pad is gone', (s) => s.pads.length === 0 && s.activePad === -1);
    check(page.errors.length === 0, `no console error (${page.errors.slice(0, 3).join(' | ')})`);
    return { resting, held };
  });
}
