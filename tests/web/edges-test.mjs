// The page at its edges, with real pages in Debian's chromium (run by `make web-test`):
//   1. the first visit asks for every file once (the server's request log), precompressed files
//      go out with the right headers, and the progress bar neither overshoots nor falls back;
//   2. two tabs on one origin: the second takes the save over, the first saves, stops and says
//      "playing in another tab", and coming back never writes over the newer progress (with the
//      Web Locks API, and without it);
//   3. a storage filled to its quota: said on screen once, the last good save intact, everything
//      saved once there is room again;
//   4. a damaged entry: said on screen, every other entry kept; a save code carried back;
//   5. a new build against a server that sends Cache-Control: max-age reaches the player;
//   6. a phone turned sideways is asked to turn back; the page has a description; no audio
//      context before the first touch; the persistent-storage answer is in the page's state;
//   7. a start at 4x CPU throttling on a slow link (a loose check; `make web-bench` measures).
//
//   node tests/web/edges-test.mjs build-web
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, unlinkSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { check, failed, launch, open, phone, serve, state, until, waitForGame } from './page-kit.mjs';

const pageDir = path.resolve(process.argv[2] || 'build-web');
const temp = mkdtempSync(path.join(os.tmpdir(), 'scrapworks-edges-'));

function get(url, encoding) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (response) => {
      const parts = [];
      response.on('data', (p) => parts.push(p));
      response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

async function pressG(page) {
  const before = (await state(page)).gold;
  await page.keyboard.press('g');
  return until(page, () => Module.gameState(), (s) => s.gold === before + 2000 && s.saving === 1, 30);
}

// The save's text as the storage holds it, from any page of the origin.
const savedText = (page) => page.evaluate(() => localStorage.getItem('scrapworks.save'));

async function firstVisit(browser) {
  const logFile = path.join(temp, 'requests.log');
  const { server, url } = await serve(pageDir, ['--log', logFile]);
  try {
    const raw = readFileSync(path.join(pageDir, 'scrapworks.wasm'));
    const coded = [
      ['br', 'br', (b) => zlib.brotliDecompressSync(b)],
      ['gzip, deflate', 'gzip', (b) => zlib.gunzipSync(b)],
      ['gzip;q=0, identity', undefined, (b) => b],
      ['', undefined, (b) => b],
    ];
    for (const [asked, coding, decode] of coded) {
      const r = await get(url + 'scrapworks.wasm', asked);
      check(r.headers['content-encoding'] === coding && r.headers.vary === 'Accept-Encoding' &&
            Number(r.headers['content-length']) === r.body.length && decode(r.body).equals(raw),
            `the wasm asked with "${asked}" comes ${coding || 'as it is'} (${r.body.length} bytes), Vary: Accept-Encoding`);
    }
    writeFileSync(logFile, '');  // only the browser's requests from here
    const context = await browser.newContext(phone);
    const log = [];
    const page = await open(context, url, log);
    check(await waitForGame(page) !== null, 'the first visit starts the game');
    const settled = await until(page, () => Module.gameState(), (s) => s.offlineCopy === 'registered', 30);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(1500);  // the worker installs and takes over
    const s = await state(page);
    check(s.progressMax <= 1 && s.progressMax >= 0.9 && !s.progressWentBack,
          `the progress bar counts what arrives (up to ${s.progressMax}, never back) over a brotli server`);
    const requests = readFileSync(logFile, 'utf8').trim().split('\n').map((l) => l.split(' ')[1].split('?')[0]);
    const counts = {};
    for (const r of requests) counts[r] = (counts[r] || 0) + 1;
    const once = ['/', '/scrapworks.js', '/scrapworks.wasm', '/sw.js'].every((f) => counts[f] === 1);
    const noIcons = !requests.some((r) => /icon/.test(r));
    const onlyKnown = requests.every((r) => ['/', '/scrapworks.js', '/scrapworks.wasm', '/sw.js', '/manifest.webmanifest'].includes(r));
    check(settled !== null && once && noIcons && onlyKnown && (counts['/manifest.webmanifest'] || 0) <= 1,
          `the first visit asks for each file once, no icons (${JSON.stringify(counts)})`);
    const copy = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      const files = [];
      for (const f of ['./', 'scrapworks.js', 'scrapworks.wasm']) {
        const hit = await cache.match(f);
        files.push(hit ? (await hit.arrayBuffer()).byteLength : 0);
      }
      return { names, files };
    });
    check(copy.names.length === 1 && copy.files.every((n) => n > 0) &&
          copy.files[2] === raw.length, `the offline copy holds what the page downloaded (${JSON.stringify(copy)})`);
    const description = await page.evaluate(() => (document.querySelector('meta[name=description]') || {}).content || '');
    check(description.length > 40, `the page has a description ("${description}")`);
    check(typeof s.persisted === 'boolean', `the page asked for storage that lasts (granted: ${s.persisted})`);
    check(!log.some((l) => /AudioContext/.test(l)), 'no audio context is made before the first touch');
    await context.close();
  } finally {
    server.kill();
  }
}

async function twoTabs(browser, url) {
  const context = await browser.newContext(phone);
  const first = await open(context, url);
  check(await waitForGame(first) !== null, 'the first tab plays');
  await pressG(first);
  const second = await open(context, url);
  const taken = await waitForGame(second);
  const away = await until(first, () => ({ s: Module.gameState(), text: document.getElementById('status').textContent,
                                            shown: getComputedStyle(document.getElementById('cover')).display }),
                           (v) => v.s.handedOver, 20);
  check(taken !== null && taken.gold === 2000 && taken.saveOwner,
        `a second tab takes the save over with the first one's progress (gold ${taken && taken.gold})`);
  check(away !== null && /playing in another tab/.test(away.text) && away.shown === 'flex',
        `the first tab stops and says so ("${away && away.text}")`);
  await pressG(second);
  const newer = await savedText(second);
  // The first tab comes back into sight: it must not write its older progress.
  await first.bringToFront();
  await first.evaluate(() => { document.dispatchEvent(new Event('visibilitychange')); window.dispatchEvent(new Event('pagehide')); });
  const frames = (await state(first)).frames;
  await first.waitForTimeout(1000);
  const later = await savedText(first);
  const framesLater = (await state(first)).frames;
  // The second tab plays on and may save more; the first one's gold (2000) must never come back.
  check(newer.includes('\ngold=4000 ') && later.includes('\ngold=4000 ') && framesLater === frames,
        `the first tab, back in sight, runs no frames and never writes over the newer progress (frames ${frames} -> ${framesLater})`);
  // "Play here" takes it back, with the second tab's progress.
  await first.click('#retry');
  const back = await waitForGame(first);
  const left = await until(second, () => Module.gameState(), (s) => s.handedOver, 20);
  check(back !== null && back.gold === 4000 && left !== null, `"Play here" takes the save back (gold ${back && back.gold})`);
  await context.close();
}

// Browsers without the Web Locks API: the claim written to the storage hands the save over, and
// the tab that sees another write the save stops before it can write over it.
async function twoTabsWithoutLocks(browser, url) {
  const context = await browser.newContext(phone);
  await context.addInitScript(() => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined }));
  const first = await open(context, url);
  const a = await waitForGame(first);
  await pressG(first);
  const second = await open(context, url);
  const b = await waitForGame(second);
  const away = await until(first, () => Module.gameState(), (s) => s.handedOver, 20);
  check(a !== null && a.ownership === 'storage' && b !== null && b.gold === 2000 && away !== null,
        `without Web Locks a second tab takes the save over by its claim (gold ${b && b.gold})`);
  await pressG(second);
  const newer = await savedText(second);
  await first.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  await first.waitForTimeout(500);
  check(newer.includes('\ngold=4000 ') && (await savedText(first)).includes('\ngold=4000 '),
        'and the first tab never writes over the newer progress');
  await context.close();
}

async function fullStorage(browser, url) {
  const context = await browser.newContext(phone);
  const page = await open(context, url);
  await waitForGame(page);
  await pressG(page);
  const filled = await page.evaluate(() => {
    let size = 1 << 20, n = 0;
    while (size >= 16) {
      try { localStorage.setItem('filler-' + n, 'x'.repeat(size)); n++; } catch (e) { size >>= 1; }
    }
    return n;
  });
  const good = await savedText(page);
  await page.keyboard.press('g');
  const told = await until(page, () => Module.gameState(), (s) => s.saveProblem === 'full', 20);
  await page.keyboard.press('g');
  await page.waitForTimeout(500);
  const text = await page.evaluate(() => document.getElementById('noticeText').textContent);
  check(filled > 0 && told !== null && /storage for this site is full/.test(text) && /keeps trying/.test(text),
        `a full storage is said on screen with what to do ("${text.slice(0, 70)}…")`);
  // A write that fits (the same length) may still land; whatever is stored is a whole save.
  const kept = await savedText(page);
  const entries = Object.fromEntries(kept.split('\n').slice(1, -1).map((l) => l.split(' ')[0].split('=')));
  check(good.length > 0 && saveText(entries) === kept && Number(entries.gold) >= 2000,
        `while full, the stored save stays whole (gold ${entries.gold})`);
  await page.evaluate(() => { for (const k of Object.keys(localStorage)) if (k.startsWith('filler-')) localStorage.removeItem(k); });
  const works = await until(page, () => Module.gameState(), (s) => s.saveProblem === '' && s.saving === 1, 20);
  check(works !== null && /Saving works again/.test(works.notice), 'once there is room everything is saved, and said');
  await page.reload();
  const back = await waitForGame(page);
  check(back !== null && back.gold === 6000, `the progress made while full came back after a reload (gold ${back && back.gold})`);
  await context.close();
}

// A save text as engine/store/TextSave.cpp writes it (version 2: a check on every line).
function saveText(entries) {
  const fnv = (text) => {
    let hash = 0x811c9dc5;
    for (const c of Buffer.from(text, 'latin1')) hash = Math.imul(hash ^ c, 16777619) >>> 0;
    return hash.toString(16).toUpperCase().padStart(8, '0');
  };
  const body = Object.keys(entries).sort().map((k) => `${k}=${entries[k]} ${fnv(`${k}=${entries[k]}`)}\n`).join('');
  return `kvstore 2 ${Object.keys(entries).length} ${fnv(body)}\n${body}`;
}

async function damagedSave(browser, url) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const text = saveText({ gold: 2000, enginePartCount: 7, FirstCarBuilt: 1 });
  const damaged = text.replace('enginePartCount=7', 'enginePartCount=8');
  await page.goto(url + 'manifest.webmanifest');  // a page of the origin without the game
  await page.evaluate((t) => localStorage.setItem('scrapworks.save', t), text);
  await page.goto(url);
  const good = await waitForGame(page);
  check(good !== null && good.gold === 2000 && good.engineParts === 7 && !good.saveDamaged,
        'a save written by the test\'s own encoder reads whole');
  await page.goto(url + 'manifest.webmanifest');
  await page.evaluate((t) => localStorage.setItem('scrapworks.save', t), damaged);
  await page.goto(url);
  const s = await waitForGame(page);
  check(s !== null && s.gold === 2000 && s.engineParts === 0 && s.saveDamaged && s.saveDamaged.recovered === 2 &&
        s.saveDamaged.total === 3 && /damaged/.test(s.notice),
        `a damaged entry is said on screen and every other entry is kept (${s && JSON.stringify(s.saveDamaged)}, gold ${s && s.gold})`);
  check((await page.evaluate(() => localStorage.getItem('scrapworks.save.corrupt-1'))) === damaged, 'the damaged save is kept aside');

  // A save code carried away and back through the page's menu.
  await page.click('#noticeAction');
  await page.click('#menuButton');
  await page.click('#exportCode');
  const code = await page.inputValue('#code');
  await page.click('#menuClose');
  await pressG(page);
  await page.click('#menuButton');
  await page.fill('#code', 'not a save');
  await page.click('#importCode');
  const refused = await page.textContent('#menuStatus');
  await page.fill('#code', code);
  await Promise.all([page.waitForNavigation(), page.click('#importCode')]);
  const back = await waitForGame(page);
  check(/Not loaded/.test(refused) && back !== null && back.gold === 2000,
        `a save code brings the save back (gold 4000 -> ${back && back.gold}); a wrong one is refused ("${refused}")`);
  await context.close();
}

async function updateBehindMaxAge(browser) {
  const site = path.join(temp, 'site');
  cpSync(pageDir, site, { recursive: true, filter: (f) => !f.includes('screenshots') && !f.includes('cmake') });
  const { server, url } = await serve(site, ['--max-age', '3600']);
  try {
    const context = await browser.newContext(phone);
    const page = await open(context, url);
    await waitForGame(page);
    await until(page, () => Module.gameState(), (s) => s.offlineCopy === 'registered', 30);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await until(page, () => !!navigator.serviceWorker.controller, (v) => v, 20);
    // A new build lands on the server.
    const oldVersion = (await state(page)).version;
    const newVersion = 'feedfacefeedface';
    for (const f of readdirSync(site)) if (/\.(br|gz)$/.test(f)) unlinkSync(path.join(site, f));
    for (const f of ['index.html', 'sw.js', 'scrapworks.js']) {
      const file = path.join(site, f);
      let body = readFileSync(file, 'utf8').split(oldVersion).join(newVersion);
      if (f === 'index.html') body = body.replace('</body>', '<!-- the new build --></body>');
      if (f === 'scrapworks.js') body += '\n// the new build\n';
      writeFileSync(file, body);
    }
    await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));  // back in sight: asks
    const offered = await until(page, () => Module.gameState(), (s) => s.updateReady, 60);
    // The old build's cache goes as the new worker finishes taking over.
    await until(page, () => caches.keys(), (names) => names.length === 1, 10);
    const cache = await page.evaluate(async () => {
      const names = await caches.keys();
      const texts = [];
      for (const f of ['./', 'scrapworks.js']) texts.push(await (await caches.match(f)).text());
      const old = names.length > 1 ? await (await caches.open(names.find((n) => !n.endsWith('feedfacefeedface')))).keys() : [];
      return { names, marked: texts.every((t) => t.includes('the new build')), old: old.map((r) => r.url) };
    });
    check(offered !== null && /New version/.test(offered.notice), `the player is offered the new version ("${offered && offered.notice}")`);
    check(cache.names.join() === 'scrapworks-' + newVersion && cache.marked,
          `behind max-age the new worker cached the new files, and only them (${cache.names.join()} ${cache.old.join()})`);
    await Promise.all([page.waitForNavigation(), page.click('#noticeAction')]);
    const next = await waitForGame(page);
    check(next !== null && next.version === newVersion, `the next start is the new build (${next && next.version})`);
    await context.close();
  } finally {
    server.kill();
  }
}

async function phoneEdges(browser, url) {
  const context = await browser.newContext({ ...phone, viewport: { width: 844, height: 390 } });
  // Counts the audio contexts the page makes.
  await context.addInitScript(() => {
    const Made = window.AudioContext;
    window.audioContextsMade = 0;
    window.AudioContext = class extends Made {
      constructor(...args) { super(...args); window.audioContextsMade++; }
    };
  });
  const page = await open(context, url);
  await waitForGame(page);
  await page.waitForTimeout(500);
  const beforeTouch = await page.evaluate(() => window.audioContextsMade);
  const sideways = await page.evaluate(() => ({ shown: getComputedStyle(document.getElementById('turn')).display,
                                                text: document.getElementById('turn').textContent }));
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(300);
  const upright = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
  check(sideways.shown === 'flex' && upright === 'none', `a phone turned sideways is asked to turn back ("${sideways.text}")`);
  await page.touchscreen.tap(195, 600);
  await page.touchscreen.tap(195, 600);
  const afterTouch = await until(page, () => window.audioContextsMade, (n) => n > 0, 5);
  check(beforeTouch === 0 && afterTouch === 1, `the audio context is made at the first touch, once (${beforeTouch} before, ${afterTouch} after)`);
  await context.close();
}

async function throttledStart(browser, url) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
  const start = Date.now();
  await page.goto(url);
  const s = await waitForGame(page, 240);
  check(s !== null, `at 4x CPU throttling on a slow link the game starts (${((Date.now() - start) / 1000).toFixed(1)} s wall, ` +
                    'a loose check: make web-bench measures)');
  await context.close();
}

// SCRAPWORKS_EDGES=twoTabs,fullStorage runs only those (while working on one).
const only = (process.env.SCRAPWORKS_EDGES || '').split(',').filter(Boolean);
const wanted = (name) => only.length === 0 || only.includes(name);
const browser = await launch();
try {
  if (wanted('firstVisit')) await firstVisit(browser);
  const { server, url } = await serve(pageDir);
  try {
    for (const [name, part] of Object.entries({ twoTabs, twoTabsWithoutLocks, fullStorage, damagedSave, phoneEdges, throttledStart })) {
      if (wanted(name)) await part(browser, url);
    }
  } finally {
    server.kill();
  }
  if (wanted('updateBehindMaxAge')) await updateBehindMaxAge(browser);
} catch (e) {
  check(false, 'the edges test ran to its end: ' + e.message);
} finally {
  await browser.close();
  rmSync(temp, { recursive: true, force: true });
}
console.log(failed() === 0 ? 'edges test: passed' : `edges test: ${failed()} failed`);
process.exit(failed() === 0 ? 0 : 1);
