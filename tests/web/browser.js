// What the browser tests and the page screenshot share: Debian's chromium, headless, driven
// over the DevTools protocol by puppeteer-core; the pages served from 127.0.0.1; the canvas
// read back as the screen shows it.
//
// Set by scripts/web.sh: KESTROVA_WEB_DIR (the pages), KESTROVA_CHROMIUM (the browser), and
// NODE_PATH with the folder puppeteer-core was installed into.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const {startServer} = require('../../scripts/web_server.js');

const webDir = process.env.KESTROVA_WEB_DIR || path.join(__dirname, '../../build/web');
const chromium = process.env.KESTROVA_CHROMIUM || '/usr/bin/chromium';

// A quiet, fresh browser: no background traffic, no first-run pages, a new profile each time.
// WebGL runs on the CPU, on SwiftShader through ANGLE (this chromium wants the opt-in flag for
// it). The GPU process stays on: turning it off would turn WebGL off too. Colours go to the
// screenshot as the page drew them.
const kFlags = [
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
  '--no-first-run',
  '--no-default-browser-check',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--force-color-profile=srgb',
];

// Opens chromium with kFlags and `flags`. Resolves to {browser, url(page), close()}; close
// ends the browser and removes its profile and the server.
async function openBrowser(flags = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrova-chromium-'));
  const args = [...kFlags, ...flags];
  // Chromium's sandbox will not start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const server = await startServer(webDir, 0);
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: chromium,
      headless: true,
      userDataDir: profile,
      args,
      defaultViewport: {width: 800, height: 600, deviceScaleFactor: 1},
    });
  } catch (error) {
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
    throw error;
  }
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser,
    url: (page) => base + page,
    close: async () => {
      await browser.close();
      server.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Opens `page` (a file of the web folder) in a new tab of `session`. Everything the page
// logs is collected in `console` ({type, text}), uncaught errors in `errors`.
// What chromium itself writes on a page's console, not the program: SDL 2 plays sound in the
// page through a ScriptProcessorNode, which chromium calls deprecated once a page.
const kBrowserNotices = ['The ScriptProcessorNode is deprecated.'];

async function openPage(session, page, viewport) {
  const tab = await session.browser.newPage();
  if (viewport) await tab.setViewport({...viewport, deviceScaleFactor: 1});
  const console = [];
  const errors = [];
  tab.on('console', (message) => {
    if (!kBrowserNotices.some((notice) => message.text().startsWith(notice)))
      console.push({type: message.type(), text: message.text()});
  });
  tab.on('pageerror', (error) => errors.push(String(error.message || error)));
  await tab.goto(session.url(page), {waitUntil: 'load'});
  return {tab, console, errors};
}

// The canvas's box on the page, in CSS pixels.
function canvasBox(tab) {
  return tab.$eval('#canvas', (canvas) => {
    const box = canvas.getBoundingClientRect();
    return {x: box.x, y: box.y, width: box.width, height: box.height};
  });
}

// An RGB picture: at(x, y) is 0xRRGGBB.
class Picture {
  constructor(width, height, rgb) {
    this.width = width;
    this.height = height;
    this.rgb = rgb;  // 3 bytes a pixel, row by row
  }
  at(x, y) {
    const i = 3 * (y * this.width + x);
    return (this.rgb[i] << 16) | (this.rgb[i + 1] << 8) | this.rgb[i + 2];
  }
}

// Decodes the 8-bit RGB or RGBA, non-interlaced PNG files that chromium's screenshots are.
function decodePng(png) {
  if (png.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      channels = {2: 3, 6: 4}[colour];
      if (depth !== 8 || !channels || interlace !== 0)
        throw new Error(`unexpected PNG layout: depth ${depth}, colour type ${colour}`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`unknown PNG filter ${filter}`);
      out[i] = (line[i] + predictor) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let p = 0; p < width * height; ++p) rows.copy(rgb, 3 * p, channels * p, channels * p + 3);
  return new Picture(width, height, rgb);
}

// The canvas as the page shows it, one picture pixel per CSS pixel: a screenshot of its box.
async function screenCanvas(tab) {
  const clip = await canvasBox(tab);
  const png = await tab.screenshot({type: 'png', clip, captureBeyondViewport: false});
  return decodePng(Buffer.from(png));
}

// Polls `probe` (async, returns a value or null) every 50 ms until it gives a value or
// `ms` milliseconds have passed; resolves to the last value (null on time-out).
async function poll(probe, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value !== null && value !== undefined && value !== false) return value;
    if (Date.now() > end) return null;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

module.exports = {openBrowser, openPage, canvasBox, screenCanvas, decodePng, poll, Picture, webDir};
