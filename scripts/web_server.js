// Serves a folder of pages on 127.0.0.1, for a person opening them in a browser
// (scripts/web.sh serve) and for the browser tests (tests/web). Only files inside the folder
// are served; nothing is cached, so a rebuilt page is seen on the next reload.
//
//   node scripts/web_server.js FOLDER [PORT]      PORT 0 picks a free one
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Resolves to the listening server; server.address().port is its port.
function startServer(folder, port) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (error) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, name);
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
        return;
      }
      response.writeHead(200, {
        'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = {startServer};

if (require.main === module) {
  const [folder, port = '8000'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node scripts/web_server.js FOLDER [PORT]');
    process.exit(2);
  }
  startServer(folder, Number(port)).then((server) => {
    const address = `http://127.0.0.1:${server.address().port}/`;
    const pages = fs.readdirSync(folder).filter((f) => f.endsWith('.html')).sort();
    console.log(`Serving ${path.resolve(folder)} on ${address} (Ctrl-C ends it):`);
    for (const page of pages) console.log(`  ${address}${page}`);
  }, (error) => {
    console.error(`cannot serve on port ${port}: ${error.message}`);
    process.exit(1);
  });
}
