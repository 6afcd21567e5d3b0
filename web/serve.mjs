// SPDX-License-Identifier: Apache-2.0
// node web/serve.mjs [PORT]: serves the built page (web/dist) on localhost:
// only the files below its root, a malformed request answered with 400, and
// the page's security policy and caching on every answer.
import { readFile, stat } from "node:fs/promises";
import { createServer } from "node:http";
import { dirname, extname, relative, resolve, sep, isAbsolute } from "node:path";
import { fileURLToPath } from "node:url";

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
  const inside = relative(root, file);
  // Compared on whole path parts: root/../dist-other is no part of root.
  if (inside === "" || inside.split(sep)[0] === ".." || isAbsolute(inside)) return null;
  return file;
}

// A static server for the files below root; resolves once it listens.
export function serve(root, port = 0) {
  root = resolve(root);
  const server = createServer(async (request, response) => {
    try {
      if (request.method !== "GET" && request.method !== "HEAD") {
        response.writeHead(405, { ...headers("text/plain"), allow: "GET, HEAD" }).end();
        return;
      }
      const file = fileOf(root, request.url);
      if (file === null) {
        response.writeHead(400, headers("text/plain")).end("bad request\n");
        return;
      }
      const found = await stat(file).catch(() => null);
      if (found === null || !found.isFile()) {
        response.writeHead(404, headers("text/plain")).end("not found\n");
        return;
      }
      const body = await readFile(file);
      response.writeHead(200, headers(types[extname(file)] ?? "application/octet-stream"));
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      if (!response.headersSent) response.writeHead(500, headers("text/plain"));
      response.end();
    }
  });
  // A request the HTTP parser itself cannot read.
  server.on("clientError", (error, socket) => {
    if (socket.writable) socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
    else socket.destroy();
  });
  return new Promise((done) => server.listen(port, "127.0.0.1", () => done(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = resolve(dirname(fileURLToPath(import.meta.url)), "dist");
  const server = await serve(root, Number(process.argv[2] ?? 8000));
  console.log(`serving ${root} at http://127.0.0.1:${server.address().port}/`);
}
