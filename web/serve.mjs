// SPDX-License-Identifier: Apache-2.0
// node web/serve.mjs [PORT]: serves the built page (web/dist) on localhost:
// only the files below its root (links followed to their real place, and
// served only when that is below the root too), a malformed request answered
// with 400, the page's security policy and caching on every answer, gzip
// where the client takes it, and ETag and Last-Modified for asking again.
import { readFile, realpath, stat } from "node:fs/promises";
import { createServer } from "node:http";
import { dirname, extname, relative, resolve, sep, isAbsolute } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8", ".wasm": "application/wasm", ".png": "image/png",
  ".svg": "image/svg+xml", ".json": "application/json" };

// The page runs its own scripts and WebAssembly and nothing else.
export const contentSecurityPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "
  + "style-src 'self'; img-src 'self'; connect-src 'self'; object-src 'none'; base-uri 'none'; "
  + "form-action 'none'; frame-ancestors 'none'";

const headers = (type) => ({
  "content-type": type,
  "content-security-policy": contentSecurityPolicy,
  "x-content-type-options": "nosniff",
  "referrer-policy": "no-referrer",
  // Small files that change with each build: kept, but asked after each time.
  "cache-control": "no-cache",
});

// The file below root that the request's path names, or null when it names
// none: a path that cannot be decoded, or one that leaves root.
export function fileOf(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, "http://localhost").pathname);
  } catch {
    return null;
  }
  if (path.includes("\0")) return null;
  const file = resolve(root, `.${path.endsWith("/") ? `${path}index.html` : path}`);
  return below(root, file) ? file : null;
}

// Compared on whole path parts: root/../dist-other is no part of root.
function below(root, file) {
  const inside = relative(root, file);
  return inside !== "" && inside.split(sep)[0] !== ".." && !isAbsolute(inside);
}

// The answer's body, gzipped when the client takes it and it pays.
const compressible = new Set([".html", ".js", ".css", ".svg", ".json", ".wasm"]);
function encoded(request, file, body) {
  const accepts = /\bgzip\b/.test(request.headers["accept-encoding"] ?? "");
  if (!accepts || !compressible.has(extname(file)) || body.length < 256) return { body, encoding: null };
  return { body: gzipSync(body), encoding: "gzip" };
}

// A static server for the files below root; resolves once it listens. A
// client whose headers take longer than headersTimeout milliseconds (sent
// a byte at a time, say) is answered 408 and its connection closed.
export function serve(root, port = 0, { headersTimeout = 10000 } = {}) {
  root = resolve(root);
  const realRoot = realpath(root);
  // An address may carry a long console line: up to what a browser sends.
  const options = { maxHeaderSize: 1 << 22, headersTimeout, requestTimeout: headersTimeout * 3,
    connectionsCheckingInterval: Math.min(1000, headersTimeout) };
  const server = createServer(options, async (request, response) => {
    try {
      if (request.method !== "GET" && request.method !== "HEAD") {
        response.writeHead(405, { ...headers("text/plain"), allow: "GET, HEAD" }).end();
        return;
      }
      const named = fileOf(root, request.url);
      if (named === null) {
        response.writeHead(400, headers("text/plain")).end("bad request\n");
        return;
      }
      // Where the file really is: a link that leads out of the root is not followed.
      const file = await realpath(named).catch(() => null);
      const found = file !== null && below(await realRoot, file) ? await stat(file).catch(() => null) : null;
      if (found === null || !found.isFile()) {
        response.writeHead(404, headers("text/plain")).end("not found\n");
        return;
      }
      const tag = `"${found.size.toString(16)}-${Math.floor(found.mtimeMs).toString(16)}"`;
      const modified = new Date(Math.floor(found.mtimeMs / 1000) * 1000);
      const validators = { etag: tag, "last-modified": modified.toUTCString(), vary: "Accept-Encoding" };
      const since = Date.parse(request.headers["if-modified-since"] ?? "");
      const unchanged = request.headers["if-none-match"] !== undefined
        ? request.headers["if-none-match"].split(",").some((t) => t.trim() === "*" || t.trim().replace(/^W\//, "") === tag)
        : !Number.isNaN(since) && modified.getTime() <= since;
      const type = types[extname(named)] ?? "application/octet-stream";
      if (unchanged) {
        response.writeHead(304, { ...headers(type), ...validators }).end();
        return;
      }
      const { body, encoding } = encoded(request, named, await readFile(file));
      response.writeHead(200, { ...headers(type), ...validators, "content-length": body.length,
        ...(encoding ? { "content-encoding": encoding } : {}) });
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      if (!response.headersSent) response.writeHead(500, headers("text/plain"));
      response.end();
    }
  });
  // A request the HTTP parser itself cannot read.
  server.on("clientError", (error, socket) => {
    const timedOut = error.code === "ERR_HTTP_REQUEST_TIMEOUT";
    if (socket.writable) socket.end(`HTTP/1.1 ${timedOut ? "408 Request Timeout" : "400 Bad Request"}\r\nConnection: close\r\n\r\n`);
    else socket.destroy();
  });
  return new Promise((done, failed) => {
    server.once("error", failed);
    server.listen(port, "127.0.0.1", () => {
      server.off("error", failed);
      done(server);
    });
  });
}

// The port of the command line: a whole number from 0 to 65535, or null.
export function portOf(text) {
  return /^[0-9]{1,5}$/.test(text) && Number(text) <= 65535 ? Number(text) : null;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = resolve(dirname(fileURLToPath(import.meta.url)), "dist");
  const port = portOf(process.argv[2] ?? "8000");
  if (port === null) {
    console.error(`serve.mjs: the port must be a number from 0 to 65535, not '${process.argv[2]}'`);
    process.exit(64);
  }
  try {
    const server = await serve(root, port);
    console.log(`serving ${root} at http://127.0.0.1:${server.address().port}/`);
  } catch (error) {
    const why = error.code === "EADDRINUSE" ? "is in use" : error.code === "EACCES" ? "may not be used"
      : `cannot be listened on (${error.code ?? error.message})`;
    console.error(`serve.mjs: port ${port} ${why}; give another: node web/serve.mjs PORT`);
    process.exit(69);
  }
}
