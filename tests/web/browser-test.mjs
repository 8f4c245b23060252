// The web page in a real browser (Debian's chromium, software WebGL 2) at a phone's size, played
// by touch only, the way a player meets it:
//   1. the page loads, WebGL 2 starts and the picture is not blank;
//   2. touch drags walk the worker into the yard to a pile; lifting the finger there breaks it;
//      walking over the parts collects them; the HUD counter shows the wallet;
//   3. the developer keys work from a keyboard, and one tap on the F1 panel's button runs its
//      action exactly once (a synthesised mouse event would run it twice);
//   4. a reload brings the wallet back from the browser's storage;
//   5. the mouse works as the finger in a desktop browser; ?bot=1 plays by itself until the
//      first car is built;
//   6. a browser without WebGL 2 gets a readable message, not a blank page.
// Also measures the game's frame time in the page and prints it beside the native one.
//
//   node tests/web/browser-test.mjs build-web [native-game]     (the page's folder; the desktop game)
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, serve } from './page-kit.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const pageDir = path.resolve(process.argv[2] || 'build-web');
const nativeGame = process.argv[3] ? path.resolve(process.argv[3]) : '';
// The page after play; `make web-test SCREENSHOT=docs/screenshots/web-phone.png` refreshes the docs' copy.
const screenshotPath = path.resolve(process.env.SCRAPWORKS_WEB_SCREENSHOT || path.join(pageDir, 'screenshots/web-phone.png'));
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// Software WebGL draws a phone-sized frame in a few hundred milliseconds: fast-forward keeps the
// game moving (fixed game frames per drawn frame) while the test steers.
const PLAY_FAST_FORWARD = 12;
const BOT_FAST_FORWARD = 40;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}
function fatal(what) {
  check(false, what);
  throw new Error(what);
}

// ---- the static server and the browser ----

async function open(context, url, log) {
  const page = await context.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  await page.goto(url);
  await waitForGame(page, log);
  return page;
}

async function waitForGame(page, log) {
  try {
    await page.waitForFunction(() => window.Module && Module.gameState && Module.gameState().ready &&
                                     Module.gameState().engineParts !== undefined, null, { timeout: 90000 });
  } catch (e) {
    const cover = await page.locator('#status').textContent().catch(() => '');
    fatal(`the game did not start: "${cover}"; console: ${log.slice(-5).join(' | ')}`);
  }
}

const state = (page) => page.evaluate(() => Module.gameState());

// Waits until test(state) holds; false after `seconds` of wall time.
async function until(page, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state(page);
    if (test(s)) return s;
    if (Date.now() > end) return null;
    await page.waitForTimeout(100);
  }
}

// ---- looking at the picture ----

// Distinct colours among a grid of samples, and the share of the most common one: a blank or a
// cleared canvas is one colour.
async function pictureStats(context, png) {
  const page = await context.newPage();
  const stats = await page.evaluate(async (dataUrl) => {
    const image = new Image();
    image.src = dataUrl;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const counts = new Map();
    let samples = 0;
    for (let y = 0; y < image.height; y += 16) {
      for (let x = 0; x < image.width; x += 16) {
        const [r, gr, b] = g.getImageData(x, y, 1, 1).data;
        const key = (r >> 4) * 256 + (gr >> 4) * 16 + (b >> 4);
        counts.set(key, (counts.get(key) || 0) + 1);
        samples++;
      }
    }
    return { colours: counts.size, commonest: Math.max(...counts.values()) / samples };
  }, 'data:image/png;base64,' + png.toString('base64'));
  await page.close();
  return stats;
}

// ---- touch through the DevTools protocol ----

class Finger {
  constructor(cdp) { this.cdp = cdp; this.down = false; }
  async press(x, y) { await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] }); this.down = true; }
  async move(x, y) { await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] }); }
  async lift() { if (this.down) await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }); this.down = false; }
  async tap(x, y) { await this.press(x, y); await this.lift(); }
}

// Steers the worker to a ground point with a drag: the finger goes down in the middle of the
// screen and leans towards the goal (screen right is world +x, screen up is world +z). True
// once within `near` metres; false when it makes no headway for a while.
async function walkTo(page, finger, goal, near) {
  const anchor = { x: 195, y: 560 };
  const lean = 120;  // CSS pixels: about a third of full speed, easy to stop in time
  let best = Infinity, stuckSince = Date.now();
  await finger.press(anchor.x, anchor.y);
  for (;;) {
    const s = await state(page);
    const dx = goal.x - s.workerX, dz = goal.z - s.workerZ;
    const distance = Math.hypot(dx, dz);
    if (distance < near) { await finger.lift(); return true; }
    if (distance < best - 0.05) { best = distance; stuckSince = Date.now(); }
    if (Date.now() - stuckSince > 8000) { await finger.lift(); return false; }
    await finger.move(anchor.x + lean * dx / distance, anchor.y - lean * dz / distance);
    await page.waitForTimeout(60);
  }
}

const nearest = (from, points) => points.reduce((a, p) =>
  (!a || Math.hypot(p.x - from.x, p.z - from.z) < Math.hypot(a.x - from.x, a.z - from.z) ? p : a), null);

// ---- the phases ----

async function playByTouch(browser, url) {
  const context = await browser.newContext(phone);
  const log = [];
  const page = await open(context, `${url}?ff=${PLAY_FAST_FORWARD}`, log);
  const first = await state(page);
  check(first.screenWidth >= 700 && first.screenWidth <= 800, `the canvas draws at a capped pixel ratio (${first.screenWidth}x${first.screenHeight} pixels for 390x844)`);
  const picture = await pictureStats(context, await page.screenshot());
  check(picture.colours >= 12 && picture.commonest < 0.8,
        `the page shows the game (${picture.colours} colours, the commonest covers ${(picture.commonest * 100).toFixed(0)}%)`);

  const finger = new Finger(await context.newCDPSession(page));
  // Into the yard through its gate (straight up from the start), then to the nearest pile.
  check(await walkTo(page, finger, { x: -8, z: -18.6 }, 0.8), 'a drag walks the worker through the yard gate');
  const pile = nearest({ x: (await state(page)).workerX, z: (await state(page)).workerZ }, (await state(page)).piles);
  await walkTo(page, finger, pile, 1.6);  // stops against the pile if not before
  const broken = await until(page, (s) => !s.piles.some((p) => p.x === pile.x && p.z === pile.z), 90);
  check(broken !== null, `lifting the finger next to the pile at (${pile.x}, ${pile.z}) breaks it`);
  for (let tries = 0; tries < 12; ++tries) {
    const s = await state(page);
    if (s.parts.length === 0) break;
    await walkTo(page, finger, nearest({ x: s.workerX, z: s.workerZ }, s.parts), 0.3);
    await page.waitForTimeout(300);
  }
  const collected = await until(page, (s) => s.engineParts > 0 && s.parts.length === 0 && s.hudParts === String(s.engineParts), 30);
  check(collected !== null, `walking over the parts collects them and the HUD counter shows them (${JSON.stringify(collected && { engineParts: collected.engineParts, hud: collected.hudParts })})`);

  // A second finger is ignored, its moves and its lift too; a cancelled touch is a lift. (In the
  // DevTools protocol a touch event lists the fingers down after it: a finger left out lifts.)
  const cdp = finger.cdp;
  const beforeFingers = await state(page);
  const a = { x: 195, y: 600, id: 0 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [a] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [a, { x: 300, y: 300, id: 1 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [a, { x: 100, y: 200, id: 1 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [a] });
  const oneFinger = await until(page, (s) => s.frames > beforeFingers.frames + 24, 20);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  const cancelled = await until(page, (s) => s.held === 0, 20);
  const pointerAtA = oneFinger && Math.abs(oneFinger.pointerX - a.x * oneFinger.screenWidth / 390) < 4 &&
                     Math.abs(oneFinger.pointerY - (844 - a.y) * oneFinger.screenHeight / 844) < 4;
  check(oneFinger !== null && oneFinger.held === 1 && oneFinger.presses === beforeFingers.presses + 1 && pointerAtA &&
        cancelled !== null, 'the first finger is the pointer: a second one, its moves and its lift are ignored; a cancel lifts it');

  // Developer keys from a keyboard: G adds 2000 gold; F1 opens the panel.
  const beforeKey = await state(page);
  await page.keyboard.press('g');
  check(await until(page, (s) => s.gold === beforeKey.gold + 2000, 20) !== null, 'the G key adds 2000 gold');
  await page.keyboard.press('F1');
  await page.waitForTimeout(500);
  // One tap on the panel's first button (GiveMoney: +50000 parts and gold), where the panel draws it.
  const before = await state(page);
  const box = await page.locator('#canvas').boundingBox();
  const scaleX = box.width / before.screenWidth, scaleY = box.height / before.screenHeight;
  // The panel starts under the HUD's band (DebugPanel::ButtonBox), as the page reports it.
  const height = 0.045 * before.screenHeight, margin = 0.3 * height, top = before.debugTopClearance || 0;
  await finger.tap(box.x + (margin + 0.2 * before.screenWidth) * scaleX, box.y + (top + margin + height / 2) * scaleY);
  const afterTap = await until(page, (s) => s.gold > before.gold, 20);
  await page.waitForTimeout(1500);  // time for a second, synthesised press to arrive, if any
  const settled = await state(page);
  // Gold, not parts: a part still rolling about may be picked up meanwhile.
  check(afterTap !== null && settled.presses === before.presses + 1 && settled.gold === before.gold + 50000,
        `one tap reaches the game once (presses ${before.presses} -> ${settled.presses}, gold ${before.gold} -> ${settled.gold})`);
  await page.keyboard.press('F1');  // the panel away again for the picture
  await page.waitForTimeout(800);
  await page.screenshot({ path: screenshotPath });

  // Reload: the wallet comes back from the browser's storage. The measure runs at real time.
  const wallet = await until(page, (s) => s.saving === 1, 10);
  await page.goto(`${url}?debug=1`);
  await waitForGame(page, log);
  await page.waitForTimeout(500);
  const back = await state(page);
  check(wallet !== null && back.gold === wallet.gold && back.engineParts === wallet.engineParts &&
        back.hudParts === String(wallet.engineParts),
        `a reload brings the wallet back (gold ${wallet && wallet.gold} -> ${back.gold}, parts ${wallet && wallet.engineParts} -> ${back.engineParts})`);
  // Without a keyboard: ?debug=1's on-page button opens the F1 panel by touch.
  const button = await page.locator('#debug').boundingBox();
  await finger.tap(button.x + button.width / 2, button.y + button.height / 2);
  check(await until(page, (s) => s.debugPanel === 1, 20) !== null, 'the on-page F1 button opens the debug panel by touch');
  // A hidden page (another tab, a locked phone) stops its frames with everything saved, and goes
  // on when it is shown again.
  const setVisibility = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setVisibility(true);
  const hiddenAt = await state(page);
  await page.waitForTimeout(1500);
  const stillHidden = await state(page);
  await setVisibility(false);
  const shownAgain = await until(page, (s) => s.frames > stillHidden.frames + 2, 30);
  check(hiddenAt.saving === 1 && stillHidden.frames === hiddenAt.frames && shownAgain !== null,
        `a hidden page stops its frames, saved, and goes on when shown (frames ${hiddenAt.frames} -> ${stillHidden.frames} hidden)`);
  await page.waitForTimeout(5000);
  const timing = await state(page);

  // Installable: the manifest names the game and its icons, and the icons are real pictures.
  const manifest = await page.evaluate(async () => {
    const m = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    const sizes = [];
    for (const icon of m.icons) {
      const image = new Image();
      image.src = icon.src;
      await image.decode();
      sizes.push(`${image.width}x${image.height}`);
    }
    return { name: m.name, display: m.display, orientation: m.orientation, sizes };
  });
  check(manifest.name === 'Scrapworks' && manifest.orientation === 'portrait' && /standalone|fullscreen/.test(manifest.display) &&
        manifest.sizes.join() === '192x192,512x512', `the manifest makes an app (${JSON.stringify(manifest)})`);
  // Offline: once the service worker has the files, the game starts with no network at all.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.reload();
  await waitForGame(page, log);
  const offline = await state(page);
  check(offline.engineParts === wallet.engineParts, 'with no network the page starts from the service worker\'s copy, save and all');
  await context.setOffline(false);
  await context.close();
  return timing;
}

async function mouseDrags(browser, url) {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 });
  const page = await open(context, url, []);
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + 400);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2, box.y + 300, { steps: 4 });
  const held = await until(page, (s) => s.held === 1, 20);
  await page.mouse.up();
  const released = await until(page, (s) => s.held === 0, 20);
  check(held !== null && released !== null && released.presses === 1 &&
        Math.abs(held.pointerY - (box.height - 300) * held.screenHeight / box.height) < 4,
        'in a desktop browser the mouse is the finger (a drag: one press, followed, released)');
  await context.close();
}

async function botPlays(browser, url) {
  // A desktop-sized software canvas draws several times faster; the bot needs no phone.
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 });
  const log = [];
  const page = await open(context, `${url}?bot=1&ff=${BOT_FAST_FORWARD}`, log);
  const built = await until(page, (s) => s.botFirstCar >= 0, 240);
  check(built !== null, `?bot=1 plays until the first car is built${built ? ` (game time ${built.botFirstCar.toFixed(1)} s)` : ''}`);
  check(log.some((line) => line === 'CarBuilt0'), 'the page\'s console has the game\'s log line "CarBuilt0"');
  const timing = await state(page);
  await context.close();
  return timing;
}

async function noWebGl(url) {
  const browser = await launch(['--disable-webgl', '--disable-3d-apis']);
  try {
    const page = await (await browser.newContext(phone)).newPage();
    await page.goto(url);
    const text = await page.locator('#status').textContent();
    check(/WebGL 2/.test(text) && await page.locator('#cover').isVisible(), `without WebGL 2 the page says so: "${text}"`);
  } finally {
    await browser.close();
  }
}

function nativeFrameMilliseconds() {
  if (!nativeGame) return null;
  const seconds = 60;
  const started = process.hrtime.bigint();
  const run = spawnSync(nativeGame, ['--headless', '--seconds', String(seconds), '--save', '/tmp/scrapworks-web-test-native.db'],
                        { stdio: 'ignore' });
  const elapsed = Number(process.hrtime.bigint() - started) / 1e6;
  spawnSync('rm', ['-f', '/tmp/scrapworks-web-test-native.db', '/tmp/scrapworks-web-test-native.db-wal',
                   '/tmp/scrapworks-web-test-native.db-shm', '/tmp/analytics.jsonl']);
  return run.status === 0 ? elapsed / (seconds * 60) : null;
}

// ---- main ----

const { server, url } = await serve(pageDir);
let browser;
try {
  mkdirSync(path.dirname(screenshotPath), { recursive: true });
  browser = await launch();
  const timing = await playByTouch(browser, url);
  await mouseDrags(browser, url);
  const botTiming = await botPlays(browser, url);
  await noWebGl(url);
  const native = nativeFrameMilliseconds();
  console.log(`frame time in the page: game frame median ${timing.frameMedianMs.toFixed(3)} ms, p95 ${timing.frameP95Ms.toFixed(3)} ms; ` +
              `drawing calls median ${timing.drawMedianMs.toFixed(3)} ms, p95 ${timing.drawP95Ms.toFixed(3)} ms (${timing.cpuSamples} frames)`);
  console.log(`frame time in the page under ?bot=1&ff=${BOT_FAST_FORWARD}: game frame median ${botTiming.frameMedianMs.toFixed(3)} ms, ` +
              `p95 ${botTiming.frameP95Ms.toFixed(3)} ms (each the mean of ${BOT_FAST_FORWARD} frames; ${botTiming.cpuSamples} samples)`);
  if (native !== null) console.log(`native headless game frame: ${native.toFixed(3)} ms (mean of 3600 frames)`);
} catch (e) {
  if (failures === 0) check(false, e.message);
} finally {
  if (browser) await browser.close();
  server.kill();
}
console.log(failures === 0 ? 'browser test: passed' : `browser test: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
