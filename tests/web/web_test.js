// The web build in a real browser: Debian's chromium, headless, WebGL on SwiftShader, driven
// over the DevTools protocol. Run by scripts/web.sh test, which builds the pages first; ends
// with "N passed, N failed" and a non-zero status on any failure.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const {openBrowser, openPage, canvasBox, screenCanvas, decodePng, poll, webDir} = require('./browser.js');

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
// canvas alone at the program's size, sharp, and nothing is logged. The README's picture of
// the page, docs/web.png (scripts/web.sh screenshot), is that frame too.
async function demoShowsItsFrame(session) {
  const {tab, console, errors} = await openPage(session, 'kestrova.html');
  const picture = await poll(() => canvasHas(kCyan)(tab), kLoadMs);
  check(picture, 'the demo drew no cyan pixel');
  const wrong = differences(picture, demoFrame());
  check(wrong === null, wrong);
  const shot = differences(decodePng(fs.readFileSync(path.join(__dirname, '../../docs/web.png'))),
                           demoFrame());
  check(shot === null, `docs/web.png is not the demo's frame: ${shot}`);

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

// The input example's frame, as its code draws it: black; the square's outline (the corners
// `half` pixels from its centre, (x, y) from the middle of the screen) in palette colour
// `colour`, and a second one 4 pixels inside while a button is held; `bars` white bars along
// the bottom; the 10 × 10 lamp top left, green while text input is on.
const kPalette = [0xffc800, 0x28dc50, 0x285adc, 0xdc28c8];
const kWhite = 0xffffff;
const kLampOn = 0x28dc50;
const kLampOff = 0x6e6e6e;
function inputFrame({x, y, colour = 0, held = false, bars = 0, lamp = true}) {
  const cx = kWidth / 2 + x, cy = kHeight / 2 + y;
  const onSquare = (px, py, half) =>
    ((px === cx - half || px === cx + half) && py >= cy - half && py <= cy + half) ||
    ((py === cy - half || py === cy + half) && px >= cx - half && px <= cx + half);
  return (px, py) => {
    if (px >= 10 && px <= 19 && py >= 10 && py <= 19) return lamp ? kLampOn : kLampOff;
    if (py >= 458 && py <= 470 && px >= 10 && (px - 10) % 6 === 0 && (px - 10) / 6 < bars) return kWhite;
    return onSquare(px, py, 40) || (held && onSquare(px, py, 36)) ? kPalette[colour] : kBlack;
  };
}

// Where the input example's square is, from the middle of the screen: its top-left corner is
// the first pixel of a palette colour outside the lamp. Null when there is none.
function squareOf(picture) {
  for (let y = 0; y < kHeight; ++y)
    for (let x = 0; x < kWidth; ++x)
      if ((x > 19 || y > 19) && kPalette.includes(picture.at(x, y)))
        return {x: x + 40 - kWidth / 2, y: y + 40 - kHeight / 2};
  return null;
}

// Once the square has stopped (in the same place in two frames 200 ms apart), the frame
// `frame(position)` expects with it there: resolves to that position, or throws what differs.
async function squareSettles(tab, frame, what) {
  let wrong = 'no square';
  const position = await poll(async () => {
    const before = squareOf(await screenCanvas(tab));
    await new Promise((resolve) => setTimeout(resolve, 200));
    const picture = await screenCanvas(tab);
    const after = squareOf(picture);
    if (!before || !after || before.x !== after.x || before.y !== after.y) return null;
    wrong = differences(picture, frame(after));
    return wrong === null ? after : null;
  }, kFrameMs);
  check(position, `${what}: ${wrong}`);
  return position;
}

// Real key presses and clicks through the DevTools protocol reach the input example: a held
// arrow key or WASD letter moves its square 4 pixels a frame and stops with the key's release,
// the letter typed adds a bar, and the mouse buttons recolour it; every frame is exactly what
// its code draws, and the clicks start the page's sound. Runs when the input example is part of
// the build (examples/input).
async function keysReachTheInputExample(session) {
  const {tab, console, errors} = await openPage(session, 'input.html', {width: 1400, height: 1000});
  let wrong = null;
  const first = await poll(async () => {
    wrong = differences(await screenCanvas(tab), inputFrame({x: 0, y: 0}));
    return wrong === null;
  }, kLoadMs);
  check(first, `the input example's first frame: ${wrong}`);
  await tab.focus('#canvas');

  // Right arrow held until the square is 40 pixels on: it moved right only, whole steps.
  await tab.keyboard.down('ArrowRight');
  const moved = await poll(async () => {
    const square = squareOf(await screenCanvas(tab));
    return square && square.x >= 40;
  }, kFrameMs);
  await tab.keyboard.up('ArrowRight');
  check(moved, 'the square did not move right while the right arrow was held');
  const right = await squareSettles(tab, (at) => inputFrame(at), 'after the right arrow');
  check(right.y === 0 && right.x % 4 === 0, `the right arrow took the square to (${right.x}, ${right.y})`);

  // S held: down, and the "s" typed is a bar.
  await tab.keyboard.down('KeyS');
  const down = await poll(async () => {
    const square = squareOf(await screenCanvas(tab));
    return square && square.y >= 40;
  }, kFrameMs);
  await tab.keyboard.up('KeyS');
  check(down, 'the square did not move down while S was held');
  const after = await squareSettles(tab, (at) => inputFrame({...at, bars: 1}), 'after S');
  check(after.x === right.x && after.y % 4 === 0, `S took the square from (${right.x}, 0) to (${after.x}, ${after.y})`);

  // The left button: a second outline while it is held, the next colour once clicked; the
  // right button: the colour before.
  const box = await canvasBox(tab);
  const expectFrame = async (frame, what) => {
    let differs = null;
    check(await poll(async () => (differs = differences(await screenCanvas(tab), frame)) === null, kFrameMs),
          `${what}: ${differs}`);
  };
  await tab.mouse.move(box.x + 100, box.y + 300);
  await tab.mouse.down();
  await expectFrame(inputFrame({...after, bars: 1, colour: 1, held: true}), 'the left button held');
  await tab.mouse.up();
  await expectFrame(inputFrame({...after, bars: 1, colour: 1}), 'after a left click');
  await tab.mouse.click(box.x + 100, box.y + 300, {button: 'right'});
  await expectFrame(inputFrame({...after, bars: 1, colour: 0}), 'after a right click');
  // The clicks sound: the page's audio opened, and runs once the page has had a click.
  const audio = await tab.evaluate(() => {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    return context ? context.state : 'no audio context';
  });
  check(audio === 'running', `the page's audio is ${audio}, not running`);
  check(console.length === 0 && errors.length === 0,
        `the page logged: ${JSON.stringify([...console, ...errors])}`);
  await tab.close();
}

// --- the other examples ---------------------------------------------------------------------

// A native frame of docs/ (written by scripts/pictures.sh from the native program) as a
// function of (x, y).
function docsFrame(name) {
  const picture = decodePng(fs.readFileSync(path.join(__dirname, '../../docs', name)));
  return (x, y) => picture.at(x, y);
}

// Opens `page` and waits until `compare(picture)` finds nothing wrong with its canvas (it
// returns null or what differs); nothing may be logged, so a file the program could not open
// fails the test.
async function pageShows(session, page, compare) {
  const {tab, console, errors} = await openPage(session, page);
  let wrong = 'nothing drawn';
  const same = await poll(async () => (wrong = compare(await screenCanvas(tab))) === null, kLoadMs);
  check(same, wrong);
  check(console.length === 0 && errors.length === 0,
        `the page logged: ${JSON.stringify([...console, ...errors])}`);
  await tab.close();
}

// The shapes example draws the same frame every time: exactly the native one, docs/shapes.png.
async function shapesShowTheNativeFrame(session) {
  const native = docsFrame('shapes.png');
  await pageShows(session, 'shapes.html', (picture) => differences(picture, native));
}

// The text example: the built-in font's table and lines exactly as the native frame
// (docs/font.png) has them, and below them the DejaVu line through SDL_ttf and FreeType, the
// font packed with the page at its path on the build machine. That line's glyphs are FreeType's
// as natively, but the web build's SDL_ttf places them with FreeType's kerning where the native
// one shapes with HarfBuzz: the same rows of ink, the same first column, glyphs up to a column
// apart. So below kTrueTypeTop the ink is compared, not each pixel.
const kTextBackground = 0x101420;
const kTextColour = 0xe6ebf5;
const kTrueTypeTop = 344;  // the line's top: its code's table, lines and gaps
function textCompare(native) {
  // Rows with ink, first and last ink columns, and the amount of ink (in 1/255 of a full pixel)
  // below kTrueTypeTop.
  const ink = (at) => {
    const rows = [];
    let first = kWidth, last = -1, amount = 0;
    for (let y = kTrueTypeTop; y < kHeight; ++y) {
      let any = false;
      for (let x = 0; x < kWidth; ++x) {
        const colour = at(x, y);
        if (colour === kTextBackground) continue;
        any = true;
        first = Math.min(first, x);
        last = Math.max(last, x);
        amount += ((colour >> 8) & 0xff) - ((kTextBackground >> 8) & 0xff);
      }
      if (any) rows.push(y);
    }
    return {rows: rows.join(), first, last, amount};
  };
  const want = ink(native);
  return (picture) => {
    const above = differences(picture, (x, y) => (y < kTrueTypeTop ? native(x, y) : picture.at(x, y)));
    if (above !== null) return `above the TrueType line ${above}`;
    const got = ink((x, y) => picture.at(x, y));
    if (got.rows !== want.rows) return `the TrueType line has ink on rows ${got.rows}, not ${want.rows}`;
    if (got.first !== want.first || Math.abs(got.last - want.last) > 2)
      return `the TrueType line spans columns ${got.first} to ${got.last}, not ${want.first} to ${want.last}`;
    if (Math.abs(got.amount - want.amount) > 0.02 * want.amount)
      return `the TrueType line has ${got.amount} of ink, not about ${want.amount}`;
    let full = false;
    for (let y = kTrueTypeTop; y < kHeight && !full; ++y)
      for (let x = 0; x < kWidth && !full; ++x) full = picture.at(x, y) === kTextColour;
    return full ? null : 'the TrueType line has no pixel of the text colour';
  };
}

async function textShowsTheNativeFrame(session) {
  await pageShows(session, 'text.html', textCompare(docsFrame('font.png')));
}

// The sprites example loads its PNG files from the "sprites" folder packed with the page: where
// nothing moves over the tiled background (between the ships' rows and the balls' columns),
// every pixel is the tile's, tile.png as the build wrote it; the title's white letters are
// there; the picture moves on; nothing is logged.
async function spritesShowTheirPictures(session) {
  const {tab, console, errors} = await openPage(session, 'sprites.html');
  const tile = decodePng(fs.readFileSync(path.join(webDir, 'sprites', 'tile.png')));
  let wrong = 'nothing drawn';
  const shown = await poll(async () => {
    const picture = await screenCanvas(tab);
    let differ = 0, white = 0;
    for (let y = 90; y < 150; ++y)
      for (let x = 70; x < 130; ++x)
        if (picture.at(x, y) !== tile.at(x % tile.width, y % tile.height)) ++differ;
    for (let y = 16; y < 32; ++y)
      for (let x = 16; x < 16 + 33 * 16; ++x) white += picture.at(x, y) === kWhite;
    wrong = `${differ} background pixels are not the tile's, ${white} white title pixels`;
    return differ === 0 && white > 500;
  }, kLoadMs);
  check(shown, wrong);
  // The frame limiter's pauses (SDL_Delay through Asyncify) leave the page running: the ships
  // move on.
  const first = await screenCanvas(tab);
  const moving = await poll(async () => Buffer.compare((await screenCanvas(tab)).rgb, first.rgb) !== 0, kFrameMs);
  check(moving, 'the sprites stand still');
  check(console.length === 0 && errors.length === 0,
        `the page logged: ${JSON.stringify([...console, ...errors])}`);
  await tab.close();
}

// The breakout page: the framebuffer shown at twice its size, as natively; its wall in the
// named colours, and the glass ball from the "sprites" folder packed with the page resting on
// the paddle's middle; nothing is logged (a font or a picture it could not load would say so).
async function breakoutShowsItsWallAndBall(session) {
  const {tab, console, errors} = await openPage(session, 'breakout.html');
  const kRows = [0xff0000, 0xffa500, 0xffff00, 0x00ff00];
  let wrong = 'nothing drawn';
  const shown = await poll(async () => {
    const picture = await screenCanvas(tab);
    const at = (x, y) => picture.at(2 * x, 2 * y);
    const wall = kRows.every((colour, row) => at(16, 44 + 12 * row) === colour && at(16, 45 + 12 * row) === colour);
    const highlight = at(158, 215) === 0xe0ffe0;
    wrong = `the wall ${wall ? 'is' : 'is not'} there, the ball's highlight ${highlight ? 'is' : 'is not'}`;
    return wall && highlight;
  }, kLoadMs);
  check(shown, wrong);
  check(console.length === 0 && errors.length === 0,
        `the page logged: ${JSON.stringify([...console, ...errors])}`);
  await tab.close();
}

// The image check's page (tests/web/image_check.cpp) loads every file of tests/data/images
// and tests/data/hostile, packed with it, through CImage::Load: PNG through libspng, JPEG
// through TurboJPEG (CMYK among them), BMP and QOI through the toolkit's own decoders, all
// built for WebAssembly. Its console holds exactly the lines the native build's program prints
// for the same folders, line for line: each image's size and pixel hash, each refusal's reason
// in the same words, the decoders' own included, and the count.
const kImageFolders = ['images', 'hostile'].map((name) => path.join(__dirname, '../data', name));
const kNativeImageCheck = path.join(__dirname, '../../build/test/tests/web/kestrova_image_check');

async function imagesLoadAsNatively(session) {
  check(fs.existsSync(kNativeImageCheck),
        `no native ${path.relative(process.cwd(), kNativeImageCheck)} to compare with: build the tests first (./test.sh)`);
  const run = childProcess.spawnSync(kNativeImageCheck, kImageFolders, {encoding: 'utf8', timeout: 60000});
  check(run.status === 0, `the native image check ended with ${run.status}: ${run.stderr}`);
  const native = run.stdout.split('\n').slice(0, -1);
  const files = kImageFolders.reduce(
      (sum, folder) => sum + fs.readdirSync(folder, {withFileTypes: true}).filter((entry) => !entry.isDirectory()).length, 0);
  check(native[native.length - 1] === `done ${files}`,
        `the native image check ends with "${native[native.length - 1]}", not "done ${files}"`);

  const {tab, console, errors} = await openPage(session, 'image_check.html');
  const done = await poll(() => console.some((message) => message.text.startsWith('done ')), kLoadMs);
  check(done, `the page printed no "done" line: ${JSON.stringify(console.slice(-3))}`);
  check(errors.length === 0, `uncaught errors: ${errors.join('; ')}`);
  const other = console.filter((message) => message.type !== 'log');
  check(other.length === 0, `the page wrote besides its lines: ${JSON.stringify(other)}`);
  const page = console.map((message) => message.text);
  const quoted = (line) => (line === undefined ? 'no line' : `"${line}"`);
  const wrong = [];
  for (let i = 0; i < Math.max(page.length, native.length); ++i)
    if (page[i] !== native[i]) wrong.push(`line ${i + 1}: the page ${quoted(page[i])}, natively ${quoted(native[i])}`);
  check(wrong.length === 0, `${wrong.length} lines differ: ${wrong.slice(0, 5).join('; ')}`);
  await tab.close();
  const loaded = native.filter((line) => !line.includes(' refused: ')).length - 1;
  return `${loaded} images and ${files - loaded} refusals as natively`;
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
  {name: 'keys move the input square, clicks recolour it', run: keysReachTheInputExample},
  {name: 'the shapes page shows the native frame pixel for pixel', run: shapesShowTheNativeFrame},
  {name: 'the text page shows the native frame, its TrueType line as FreeType draws it', run: textShowsTheNativeFrame},
  {name: 'the sprites page shows its PNG pictures and its title', run: spritesShowTheirPictures},
  {name: 'the breakout page shows its wall and the glass ball', run: breakoutShowsItsWallAndBall},
  {name: 'the image check page loads every test image as natively, refusals word for word', run: imagesLoadAsNatively},
  {name: 'without WebGL the console shows the failure line alone', run: failureLineWithoutWebGL, own: true},
];

async function main() {
  // Nothing here may hang a CI run.
  const watchdog = setTimeout(() => {
    console.log('the browser tests took longer than 4 minutes');
    console.log('0 passed, 1 failed');
    process.exit(1);
  }, 240000);
  let passed = 0, failed = 0;
  const session = await openBrowser();
  try {
    for (const test of kTests) {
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
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
}

main().catch((error) => {
  console.log(`the browser tests could not run: ${error.stack || error}`);
  console.log('0 passed, 1 failed');
  process.exit(1);
});
