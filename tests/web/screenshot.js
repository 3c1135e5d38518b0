// Writes a screenshot of the demo's page in headless chromium, as a visitor sees it: the
// window of the browser exactly as large as the canvas. Run by scripts/web.sh screenshot.
//
//   node tests/web/screenshot.js OUTPUT.png
'use strict';
const fs = require('fs');
const path = require('path');
const {openBrowser, openPage, screenCanvas, poll} = require('./browser.js');

async function main() {
  const output = process.argv[2];
  if (!output) throw new Error('usage: node tests/web/screenshot.js OUTPUT.png');
  const session = await openBrowser();
  try {
    const {tab} = await openPage(session, 'kestrova.html', {width: 640, height: 480});
    // Drawn once the first cyan pixel is there.
    const drawn = await poll(async () => {
      const picture = await screenCanvas(tab);
      for (let i = 0; i < picture.rgb.length; i += 3)
        if (picture.rgb[i] === 0 && picture.rgb[i + 1] === 255 && picture.rgb[i + 2] === 255) return true;
      return null;
    }, 30000);
    if (!drawn) throw new Error('the demo drew nothing');
    fs.mkdirSync(path.dirname(path.resolve(output)), {recursive: true});
    await tab.screenshot({path: output, type: 'png'});
    console.log(`wrote ${output}`);
  } finally {
    await session.close();
  }
}

main().catch((error) => {
  console.error(error.message || error);
  process.exit(1);
});
