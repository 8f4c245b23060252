// What the page's tests and its benchmark share: the static server (tools/web-serve.py), Debian's
// chromium, and waiting for the game.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

let failures = 0;
export function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}
export const failed = () => failures;

// Serves `dir` on a free port; `extra`: more web-serve.py arguments (--max-age, --log).
export function serve(dir, extra = []) {
  return new Promise((resolve, reject) => {
    const server = spawn('/usr/bin/python3', [path.join(root, 'tools/web-serve.py'), dir, '--port', '0', '--quiet', ...extra],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.stdout.on('data', (chunk) => {
      const found = /on (http:\/\/[^ ]+\/)/.exec(String(chunk));
      if (found) resolve({ server, url: found[1] });
    });
    setTimeout(() => reject(new Error('the static server did not start')), 10000);
  });
}

export function launch(extraArgs = []) {
  const args = ['--enable-unsafe-swiftshader', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
}

export const state = (page) => page.evaluate(() => Module.gameState());

// Waits until the game has drawn its first frame in the yard; null after `seconds`.
export async function waitForGame(page, seconds = 90) {
  try {
    await page.waitForFunction(() => window.Module && Module.gameState && Module.gameState().ready &&
                                     Module.gameState().gold !== undefined, null, { timeout: seconds * 1000 });
    return await state(page);
  } catch (e) {
    return null;
  }
}

// Waits until test(value of fn) holds; the value, or null after `seconds`.
export async function until(page, fn, test, seconds, arg) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await page.evaluate(fn, arg).catch(() => undefined);
    if (value !== undefined && test(value)) return value;
    if (Date.now() > end) return null;
    await page.waitForTimeout(100);
  }
}

export async function open(context, url, log = []) {
  const page = await context.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  await page.goto(url);
  return page;
}
