// The viewer in a real browser (Debian's Chromium, headless, driven by playwright-core):
// kestrum serve on a package, the viewer at / opens its collection and shows the first
// page's image; a search for words of a title lists the hit and highlights its line on
// the page; no script fails and nothing is fetched from anywhere but the server.
//
// usage: node viewer_test.mjs KESTRUM PACKAGE TITLE_WORDS [SCREENSHOT.png]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const require = createRequire(import.meta.url);
const { chromium } = require(process.env.KESTRUM_PLAYWRIGHT || 'playwright-core');

const [kestrum, pkg, words, screenshot] = process.argv.slice(2);
const STEP_MS = 20000;  // the longest any one step may take
const REACT_WARNING = /was removed in React \d+|is deprecated/;
const failures = [];
const fail = (message) => failures.push(message);

function startServer() {
  const server = spawn(kestrum, ['serve', pkg, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const address = out.match(/at (http:\/\/\S+)/);
      if (address) resolve({ server, address: address[1] });
    });
    server.on('exit', (code) => reject(new Error(`kestrum serve exited with ${code}`)));
  });
}

// The box of the overlay's highlight, in screen pixels, and its colour: Mirador draws
// search hits on a canvas of its own over the page.
async function highlightBox(page) {
  return page.evaluate(() => {
    for (const canvas of document.querySelectorAll('.openseadragon-canvas canvas')) {
      const context = canvas.getContext('2d');
      if (!context || canvas.width === 0) continue;
      const { data, width, height } = context.getImageData(0, 0, canvas.width, canvas.height);
      let left = width, top = height, right = -1, bottom = -1;
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
          const at = (y * width + x) * 4;
          // The selected hit is filled yellow, partly transparent (the page's own canvas is
          // opaque, and its photos may hold yellow).
          if (data[at + 3] > 0 && data[at + 3] < 255 && data[at] > 200 && data[at + 1] > 200 && data[at + 2] < 80) {
            left = Math.min(left, x); right = Math.max(right, x);
            top = Math.min(top, y); bottom = Math.max(bottom, y);
          }
        }
      }
      if (right >= 0) return { w: right - left + 1, h: bottom - top + 1 };
    }
    return null;
  });
}

const started = Date.now();
const { server, address } = await startServer();
const profile = mkdtempSync(join(tmpdir(), 'kestrum-chromium-'));
// A fresh profile of our own; playwright hands it to Chromium as --user-data-dir.
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  viewport: { width: 1280, height: 900 },
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const page = browser.pages()[0] ?? await browser.newPage();
  page.setDefaultTimeout(STEP_MS);
  page.on('pageerror', (error) => fail(`script error: ${error.message}`));
  page.on('console', (message) => {
    // Mirador's React warns of its own deprecated calls on the console; anything else is a fault.
    if (message.type() === 'error' && !REACT_WARNING.test(message.text())) fail(`console error: ${message.text()}`);
  });
  await page.route('**/*', (route) => {
    if (route.request().url().startsWith(address)) return route.continue();
    fail(`fetched from outside the server: ${route.request().url()}`);
    return route.abort();
  });

  // The collection's first edition, its first page drawn.
  const collection = await (await fetch(`${address}collection.json`)).json();
  const manifest = await (await fetch(collection.items[0].id)).json();
  const image = manifest.items[0].items[0].items[0].body;
  const imageService = image.service[0].id;
  const tile = page.waitForResponse((r) => r.url().startsWith(imageService + '/') && r.url().endsWith('.jpg') && r.ok());
  await page.goto(address);
  await tile;
  await page.waitForFunction(() => {
    const canvas = document.querySelector('.openseadragon-canvas canvas');
    if (!canvas || canvas.width === 0) return false;
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    for (let i = 0; i < data.length; i += 4) if (data[i + 3] > 0 && data[i] < 128) return true;  // ink
    return false;
  });

  // A search for the title's words: the hit listed, its line highlighted on the page.
  const box = page.getByLabel(/search terms/i);
  await box.fill(words);
  await box.press('Enter');
  const hit = page.locator('li', { hasText: words }).first();
  await hit.waitFor();
  let highlight = null;
  for (const deadline = Date.now() + STEP_MS; !highlight && Date.now() < deadline;) {
    highlight = await highlightBox(page);
    if (!highlight) await page.waitForTimeout(100);
  }
  // The highlight has the shape of the line the search service answered with.
  const answer = await (await fetch(`${manifest.service[0].id}?q=${encodeURIComponent(words)}`)).json();
  const [, , lineW, lineH] = answer.items[0].target.split('#xywh=')[1].split(',').map(Number);
  if (!highlight) {
    fail('no highlighted hit on the page');
  } else if (Math.abs(Math.log((highlight.w / highlight.h) / (lineW / lineH))) > Math.log(1.3)) {
    fail(`the highlight (${highlight.w}x${highlight.h} px) is not the shape of the hit's line (${lineW}x${lineH})`);
  }
  if (screenshot) await page.screenshot({ path: screenshot });
  console.log(`viewer: page shown, hit listed${highlight ? `, highlight ${highlight.w}x${highlight.h} px` : ''}`);
} catch (error) {
  fail(error.message);
  if (screenshot) await browser.pages()[0]?.screenshot({ path: screenshot }).catch(() => {});
} finally {
  await browser.close();
  server.kill('SIGTERM');
  rmSync(profile, { recursive: true, force: true });
}
console.log(`viewer: ${((Date.now() - started) / 1000).toFixed(1)} s`);
if (failures.length) {
  for (const failure of failures) console.error(`viewer: ${failure}`);
  process.exit(1);
}
