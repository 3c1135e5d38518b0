// The web build in a real browser: Debian's chromium, headless, WebGL on SwiftShader, driven
// over the DevTools protocol. Run by scripts/web.sh test, which builds the pages first; ends
// with "N passed, N failed" (and the skipped count) and a non-zero status on any failure.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const {openBrowser, openPage, canvasBox, screenCanvas, poll, webDir} = require('./browser.js');

const kWidth = 640;
const kHeight = 480;
const kBlack = 0x000000;
const kCyan = 0x00ffff;    // the demo's outline
const kOrange = 0xffc800;  // the follow example's arrow
const kLoadMs = 30000;     // a first load compiles the WebAssembly on the CPU
const kFrameMs = 5000;     // the programs draw about fifty frames a second

// --- what the programs draw -----------------------------------------------------------------

// The pixels of the line from (x0, y0) to (x1, y1) as the toolkit's rasteriser promises them:
// both end points, and pixel k of the M + 1 pixels floor((2·k·m + M) / (2·M)) minor steps
// from the first end point (M the major length, m the minor one).
function linePixels(x0, y0, x1, y1) {
  const dx = Math.abs(x1 - x0), dy = Math.abs(y1 - y0);
  const sx = Math.sign(x1 - x0), sy = Math.sign(y1 - y0);
  const major = Math.max(dx, dy), minor = Math.min(dx, dy);
  const pixels = [];
  for (let k = 0; k <= major; ++k) {
    const f = Math.floor((2 * k * minor + major) / (2 * major));
    pixels.push(dx >= dy ? [x0 + sx * k, y0 + sy * f] : [x0 + sx * f, y0 + sy * k]);
  }
  return pixels;
}

// The demo's frame, the same every frame: black, and its triangle's three closed edges in cyan.
function demoFrame() {
  const cyan = new Set();
  for (const [x0, y0, x1, y1] of [[300, 260, 300, 220], [300, 220, 350, 260], [350, 260, 300, 260]])
    for (const [x, y] of linePixels(x0, y0, x1, y1)) cyan.add(y * kWidth + x);
  return (x, y) => (cyan.has(y * kWidth + x) ? kCyan : kBlack);
}

// Compares a picture with `expected(x, y)` at `scale` picture pixels per frame pixel: every
// picture pixel must be its frame pixel's colour. Returns null, or what differs.
function differences(picture, expected, scale = 1) {
  if (picture.width !== kWidth * scale || picture.height !== kHeight * scale)
    return `the canvas shows ${picture.width} × ${picture.height}, not ${kWidth * scale} × ${kHeight * scale}`;
  const wrong = [];
  let count = 0;
  for (let y = 0; y < picture.height; ++y) {
    for (let x = 0; x < picture.width; ++x) {
      const want = expected(Math.floor(x / scale), Math.floor(y / scale));
      const got = picture.at(x, y);
      if (got !== want && count++ < 5) wrong.push(`(${x}, ${y}) is ${hex(got)}, not ${hex(want)}`);
    }
  }
  return count === 0 ? null : `${count} pixels differ: ${wrong.join('; ')}`;
}

function hex(colour) {
  return '#' + colour.toString(16).padStart(6, '0');
}

// Whether the follow example's arrow sits at (px, py) in frame pixels: the frame is black and
// orange only, and its orange outline (a tip 45 pixels ahead, barbs 28 pixels behind) lies
// around the pointer: every orange pixel within 46 pixels of it, and the outline long enough
// to be the whole arrow. `scale` picture pixels make one frame pixel.
function arrowAt(picture, px, py, scale = 1) {
  let orange = 0;
  for (let y = 0; y < kHeight; ++y) {
    for (let x = 0; x < kWidth; ++x) {
      const colour = picture.at(x * scale, y * scale);
      if (colour === kBlack) continue;
      if (colour !== kOrange) return false;
      if (Math.hypot(x - px, y - py) > 46.5) return false;
      ++orange;
    }
  }
  return orange >= 100;
}

function canvasHas(colour) {
  return async (tab) => {
    const picture = await screenCanvas(tab);
    for (let y = 0; y < picture.height; ++y)
      for (let x = 0; x < picture.width; ++x)
        if (picture.at(x, y) === colour) return picture;
    return null;
  };
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// --- the tests ------------------------------------------------------------------------------

// The demo's page: the canvas shows the demo's frame pixel for pixel, the page holds the
// canvas alone at the program's size, sharp, and nothing is logged.
async function demoShowsItsFrame(session) {
  const {tab, console, errors} = await openPage(session, 'kestrova.html');
  const picture = await poll(() => canvasHas(kCyan)(tab), kLoadMs);
  check(picture, 'the demo drew no cyan pixel');
  const wrong = differences(picture, demoFrame());
  check(wrong === null, wrong);

  const page = await tab.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const shown = [...document.body.querySelectorAll('*')].filter(
        (element) => element.tagName !== 'SCRIPT' && element.getClientRects().length > 0);
    return {
      size: [canvas.width, canvas.height],
      box: [box.width, box.height],
      rendering: getComputedStyle(canvas).imageRendering,
      shown: shown.map((element) => element.tagName),
      text: document.body.innerText.trim(),
    };
  });
  check(page.size.join() === `${kWidth},${kHeight}`, `the canvas is ${page.size.join(' × ')}`);
  check(page.box.join() === `${kWidth},${kHeight}`, `the canvas is shown at ${page.box.join(' × ')}`);
  check(page.rendering === 'pixelated', `the canvas is scaled with ${page.rendering}`);
  check(page.shown.join() === 'CANVAS', `the page shows ${page.shown.join(', ')}`);
  check(page.text === '', `the page shows the text "${page.text}"`);
  check(console.length === 0 && errors.length === 0,
        `the page logged: ${JSON.stringify([...console, ...errors])}`);
  await tab.close();
}

// Scaled by the page to twice its size, the canvas shows every pixel as a sharp 2 × 2 block.
async function scaledDemoStaysSharp(session) {
  const {tab} = await openPage(session, 'kestrova.html', {width: 1400, height: 1000});
  check(await poll(() => canvasHas(kCyan)(tab), kLoadMs), 'the demo drew no cyan pixel');
  await tab.$eval('#canvas', (canvas) => {
    canvas.style.width = `${2 * canvas.width}px`;
    canvas.style.height = `${2 * canvas.height}px`;
  });
  // The page may show a frame or two at the old size first.
  let wrong = null;
  const same = await poll(async () => {
    wrong = differences(await screenCanvas(tab), demoFrame(), 2);
    return wrong === null;
  }, kFrameMs);
  check(same, wrong);
  await tab.close();
}

// Pointer moves sent through the DevTools protocol reach gSystem in framebuffer pixels: the
// follow example's arrow goes to the pointer, on the canvas at its size and scaled by the page.
async function followArrowGoesToThePointer(session) {
  const {tab} = await openPage(session, 'follow.html', {width: 1400, height: 1000});
  check(await poll(() => canvasHas(kOrange)(tab), kLoadMs), 'the follow example drew no arrow');
  const box = await canvasBox(tab);
  for (const [x, y] of [[400, 180], [150, 350], [600, 40]]) {
    await tab.mouse.move(box.x + x + 0.5, box.y + y + 0.5);
    const there = await poll(async () => arrowAt(await screenCanvas(tab), x, y), kFrameMs);
    check(there, `the arrow did not come to the pointer at (${x}, ${y})`);
  }

  // Twice the size on the page: the pointer at page offset (2x, 2y) is frame pixel (x, y).
  await tab.$eval('#canvas', (canvas) => {
    canvas.style.width = `${2 * canvas.width}px`;
    canvas.style.height = `${2 * canvas.height}px`;
  });
  const scaled = await canvasBox(tab);
  for (const [x, y] of [[250, 120], [500, 400]]) {
    await tab.mouse.move(scaled.x + 2 * x + 1, scaled.y + 2 * y + 1);
    const there = await poll(async () => arrowAt(await screenCanvas(tab), x, y, 2), kFrameMs);
    check(there, `on the scaled canvas the arrow did not come to frame pixel (${x}, ${y})`);
  }
  await tab.close();
}

// Key presses sent through the DevTools protocol reach the input example: what it draws
// changes with the keys. Runs when the input example is part of the build (examples/input).
async function keysReachTheInputExample(session) {
  const {tab} = await openPage(session, 'input.html', {width: 1400, height: 1000});
  // Drawn once some pixel differs from the top-left one.
  const first = await poll(async () => {
    const picture = await screenCanvas(tab);
    for (let y = 0; y < picture.height; ++y)
      for (let x = 0; x < picture.width; ++x) if (picture.at(x, y) !== picture.at(0, 0)) return picture;
    return null;
  }, kLoadMs);
  check(first, 'the input example drew nothing');
  await tab.focus('#canvas');
  for (const key of ['ArrowRight', 'ArrowRight', 'ArrowDown', 'Space', 'KeyC']) await tab.keyboard.press(key);
  const changed = await poll(async () => {
    const picture = await screenCanvas(tab);
    return Buffer.compare(picture.rgb, first.rgb) !== 0;
  }, kFrameMs);
  check(changed, 'the input example drew the same frame after the key presses');
  await tab.close();
}

// The native demo's failure line when no renderer can be made: SDL's dummy video driver
// without its software renderer. Null when no native build is there to ask.
function nativeFailureLine() {
  const demo = process.env.KESTROVA_NATIVE_DEMO;
  if (!demo || !fs.existsSync(demo)) return null;
  const env = {...process.env, SDL_VIDEODRIVER: 'dummy'};
  delete env.SDL_RENDER_DRIVER;
  const run = childProcess.spawnSync(demo, [], {env, encoding: 'utf8', timeout: 20000});
  check(run.status === 1, `the native demo ended with ${run.status}, not 1`);
  return run.stdout;
}

// Without WebGL no renderer can be made: the page's console shows the demo's one failure line,
// exactly as the native demo prints it on a terminal, and nothing more.
async function failureLineWithoutWebGL() {
  const session = await openBrowser(['--disable-webgl', '--disable-webgl2']);
  try {
    const {console, errors} = await openPage(session, 'kestrova.html');
    check(await poll(() => console.length > 0 || errors.length > 0, kLoadMs), 'the page logged nothing');
    await new Promise((resolve) => setTimeout(resolve, 1500));  // time for anything more
    const lines = console.map((message) => `${message.type}: ${message.text}`);
    check(errors.length === 0, `uncaught errors: ${errors.join('; ')}`);
    check(lines.length === 1, `the console shows ${lines.length} lines: ${JSON.stringify(lines)}`);
    check(/^log: Error in CSDL::CreateRenderer : \S.*$/.test(lines[0]), `the console shows ${lines[0]}`);
    const native = nativeFailureLine();
    if (native === null) return 'no native build here to compare the line with';
    check(native === `${console[0].text}\n`, `the native demo prints ${JSON.stringify(native)}`);
    return 'the same line as the native demo prints';
  } finally {
    await session.close();
  }
}

// --- the run --------------------------------------------------------------------------------

const kTests = [
  {name: 'the demo page shows the demo frame pixel for pixel', run: demoShowsItsFrame},
  {name: 'the demo page scaled twice stays sharp', run: scaledDemoStaysSharp},
  {name: 'pointer moves put the follow arrow at the pointer', run: followArrowGoesToThePointer},
  {
    name: 'key presses reach the input example',
    run: keysReachTheInputExample,
    needs: 'input.html',
  },
  {name: 'without WebGL the console shows the failure line alone', run: failureLineWithoutWebGL, own: true},
];

async function main() {
  // Nothing here may hang a CI run.
  const watchdog = setTimeout(() => {
    console.log('the browser tests took longer than 4 minutes');
    console.log('0 passed, 1 failed');
    process.exit(1);
  }, 240000);
  let passed = 0, failed = 0, skipped = 0;
  const session = await openBrowser();
  try {
    for (const test of kTests) {
      if (test.needs && !fs.existsSync(path.join(webDir, test.needs))) {
        console.log(`skip  ${test.name} (no ${test.needs} in this build)`);
        ++skipped;
        continue;
      }
      const start = Date.now();
      try {
        const note = await (test.own ? test.run() : test.run(session));
        console.log(`ok    ${test.name} (${Date.now() - start} ms${note ? `; ${note}` : ''})`);
        ++passed;
      } catch (error) {
        console.log(`FAIL  ${test.name}: ${error.message}`);
        ++failed;
      }
    }
  } finally {
    await session.close();
    clearTimeout(watchdog);
  }
  console.log(`${passed} passed, ${failed} failed` + (skipped ? `, ${skipped} skipped` : ''));
  process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
}

main().catch((error) => {
  console.log(`the browser tests could not run: ${error.stack || error}`);
  console.log('0 passed, 1 failed');
  process.exit(1);
});
