// Serves the web build (a static folder) over HTTP, gzip-compressed like a real
// host, with validators so a reload asks "changed?" rather than fetching again.
//   node scripts/web_server.mjs build/web [port]
// The browser tests import startServer() to stop and start it; `onRequest`, if
// given, hears the path of every request that reaches the server.
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import url from 'node:url';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

export function startServer(root, port, host = '0.0.0.0', { onRequest = null } = {}) {
  root = path.resolve(root);
  const compressed = new Map();  // file -> {key, body}: each file is compressed once a version
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (onRequest) onRequest(name);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const etag = `"${stat.size.toString(16)}-${stat.mtimeMs.toString(16)}"`;
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'ETag': etag,
        'Vary': 'Accept-Encoding',
      };
      if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, headers).end();
        return;
      }
      let body = fs.readFileSync(file);
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && path.extname(file) !== '.png') {
        let entry = compressed.get(file);
        if (!entry || entry.key !== etag) {
          entry = { key: etag, body: zlib.gzipSync(body, { level: 9 }) };
          compressed.set(file, entry);
        }
        body = entry.body;
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] === url.fileURLToPath(import.meta.url)) {
  const [root = 'build/web', port = '8080'] = process.argv.slice(2);
  const server = await startServer(root, Number(port));
  const actual = server.address().port;
  console.log(`Serving ${root} at http://localhost:${actual}/`);
  for (const nets of Object.values(os.networkInterfaces())) {
    for (const net of nets || []) {
      if (net.family === 'IPv4' && !net.internal) console.log(`  on the network: http://${net.address}:${actual}/`);
    }
  }
  console.log('(Offline play and installing need https or localhost; Ctrl-C stops.)');
}
