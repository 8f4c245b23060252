// The page's start and frame on a low-end phone, as Chromium emulates one: CPU throttling (4x and
// 6x) and network emulation, each run a first visit in a fresh profile against tools/web-serve.py
// (brotli). Prints the time from asking for the page to its first game frame, and the CPU of a
// drawn frame (the game's frame and its drawing calls) over the scripted player's first seconds.
// Goals at 6x: first frame <= 1.5 s on a fast link, <= 3 s on slow 4G; frame CPU p95 <= 8 ms.
//
//   node tests/web/web-bench.mjs build-web [runs]
import path from 'node:path';
import { launch, phone, serve, waitForGame } from './page-kit.mjs';

const pageDir = path.resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 3);
// Lighthouse's mobile profile ("slow 4G"): 150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up.
const links = {
  'fast link': null,
  'slow 4G': { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 },
};
const goals = { 'fast link': 1500, 'slow 4G': 3000 };
const PLAY_SECONDS = 12;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function once(browser, url, rate, link, play) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  if (link) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', link);
  }
  await page.goto(url + (play ? '?bot=1' : ''));
  const s = await waitForGame(page, 300);
  if (s === null) throw new Error(`the game did not start at ${rate}x`);
  let cpu = null;
  if (play) {
    await page.waitForTimeout(PLAY_SECONDS * 1000);
    cpu = await page.evaluate(() => Module.gameState());
  }
  await context.close();
  return { firstFrame: s.firstFrameMs, cpu };
}

const { server, url } = await serve(pageDir);
const browser = await launch();
const lines = [];
let met = true;
try {
  for (const rate of [4, 6]) {
    for (const [name, link] of Object.entries(links)) {
      const times = [];
      for (let i = 0; i < runs; i++) times.push((await once(browser, url, rate, link, false)).firstFrame);
      const m = median(times);
      const goal = rate === 6 ? goals[name] : null;
      if (goal !== null && m > goal) met = false;
      lines.push(`first game frame, ${rate}x CPU, ${name}: median ${m} ms of ${times.join(', ')}` +
                 (goal !== null ? ` (goal <= ${goal} ms: ${m <= goal ? 'met' : 'NOT met'})` : ''));
      console.log(lines[lines.length - 1]);
    }
    const { cpu } = await once(browser, url, rate, null, true);
    const goal = rate === 6 ? 8 : null;
    if (goal !== null && cpu.cpuP95Ms > goal) met = false;
    lines.push(`drawn frame CPU (game + drawing calls), ${rate}x CPU, ?bot=1 for ${PLAY_SECONDS} s: median ` +
               `${cpu.cpuMedianMs.toFixed(2)} ms, p95 ${cpu.cpuP95Ms.toFixed(2)} ms (game p95 ${cpu.frameP95Ms.toFixed(2)}, ` +
               `drawing p95 ${cpu.drawP95Ms.toFixed(2)}; ${cpu.cpuSamples} frames)` +
               (goal !== null ? ` (goal p95 <= ${goal} ms: ${cpu.cpuP95Ms <= goal ? 'met' : 'NOT met'})` : ''));
    console.log(lines[lines.length - 1]);
  }
} finally {
  await browser.close();
  server.kill();
}
console.log(met ? 'web bench: every goal met' : 'web bench: some goals NOT met (see above)');
