// Serves the browser build as a web server should (tools/test-web and tools/bench-web start it):
// under a sub-path, with the precompressed .br or .gz copy when the browser accepts it, .wasm as
// application/wasm, the hashed files cached for good and the rest checked on every start.
//
//   node serve.mjs FOLDER [SUB-PATH]      prints "serving http://127.0.0.1:PORT/SUB-PATH/"
//
// For the tests, two switches under /__test/: "down?on=1" answers every game request with 503 (the
// network is gone), "worker?as=KIND" serves sw.js as a newer version ("next": the same files,
// "broken": one of its files never arrives) or as built ("built"), and "hold?on=1" keeps every
// request for a later pack (later-*.data) waiting until "hold?on=0".
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const [folder, subPathArg = 'games/tidyrooms'] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node serve.mjs FOLDER [SUB-PATH]');
  process.exit(2);
}
const root = path.resolve(folder);
const prefix = '/' + subPathArg.replace(/^\/+|\/+$/g, '') + '/';
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
};
let down = false;
let worker = 'built';
let hold = false;
let held = [];

function workerText() {
  const built = fs.readFileSync(path.join(root, 'sw.js'), 'utf8');
  if (worker === 'built') return built;
  const text = built.replace(/const VERSION = '([^']*)';/, (m, v) => `const VERSION = '${v}-${worker}';`);
  if (worker !== 'broken') return text;
  return text.replace(/const FILES = \[/, 'const FILES = [["never-arrives.bin", 1000], ');
}

const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://localhost');
  if (url.pathname.startsWith('/__test/')) {
    if (url.pathname === '/__test/down') down = url.searchParams.get('on') === '1';
    else if (url.pathname === '/__test/worker') worker = url.searchParams.get('as') || 'built';
    else if (url.pathname === '/__test/hold') {
      hold = url.searchParams.get('on') === '1';
      if (!hold) {
        for (const go of held) go();
        held = [];
      }
    }
    res.writeHead(204).end();
    return;
  }
  if (down) {
    res.writeHead(503).end();
    return;
  }
  if (url.pathname === prefix.slice(0, -1)) {
    res.writeHead(301, { Location: prefix }).end();
    return;
  }
  if (!url.pathname.startsWith(prefix)) {
    res.writeHead(404).end();
    return;
  }
  let name = decodeURIComponent(url.pathname.slice(prefix.length)) || 'index.html';
  if (hold && /^later-/.test(name)) {
    held.push(() => server.emit('request', req, res));
    return;
  }
  const file = path.join(root, name);
  if (!file.startsWith(root + path.sep) || name.includes('\0')) {
    res.writeHead(404).end();
    return;
  }
  const ext = path.extname(file);
  const headers = { 'Content-Type': types[ext] || 'application/octet-stream', Vary: 'Accept-Encoding' };
  // A name with its content hash in it never changes; the page, its worker and manifest may.
  headers['Cache-Control'] = /\.[0-9a-f]{10}\./.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache';
  let body;
  if (name === 'sw.js') {
    body = Buffer.from(workerText());
  } else {
    const accepts = String(req.headers['accept-encoding'] || '');
    for (const [enc, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (accepts.includes(enc) && fs.existsSync(file + suffix)) {
        body = fs.readFileSync(file + suffix);
        headers['Content-Encoding'] = enc;
        break;
      }
    }
    if (!body) {
      if (!fs.existsSync(file) || !fs.statSync(file).isFile()) {
        res.writeHead(404).end();
        return;
      }
      body = fs.readFileSync(file);
    }
  }
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
});

server.listen(0, '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}${prefix}`);
});
