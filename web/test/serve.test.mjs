// SPDX-License-Identifier: Apache-2.0
// The page's server against malformed and traversing requests: each gets an
// answer (400 or 404), nothing outside its root is served, not through links
// either, and it keeps serving; compression, validators, and bad or busy
// ports. node serve.test.mjs
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtemp, mkdir, symlink, writeFile } from "node:fs/promises";
import { connect, createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { gunzipSync } from "node:zlib";
import { serve, contentSecurityPolicy } from "../serve.mjs";

const base = await mkdtemp(join(tmpdir(), "tfo-serve-"));
await mkdir(join(base, "dist"));
await mkdir(join(base, "dist-other"));
const page = `<html>page${" ".repeat(1000)}</html>`;
await writeFile(join(base, "dist", "index.html"), page);
await writeFile(join(base, "dist-other", "secret.txt"), "secret");
await writeFile(join(base, "outside.txt"), "outside");
// Links: one to a file outside the root, one to a folder outside it, one within.
await symlink(join(base, "outside.txt"), join(base, "dist", "out.txt"));
await symlink(join(base, "dist-other"), join(base, "dist", "other"));
await symlink(join(base, "dist", "index.html"), join(base, "dist", "same.html"));
const server = await serve(join(base, "dist"));
const port = server.address().port;

// One raw request, as a client may send it, with more header lines; the
// answer as text, or as bytes.
function raw(target, more = "", bytes = false) {
  return new Promise((done, failed) => {
    const socket = connect(port, "127.0.0.1", () =>
      socket.write(`GET ${target} HTTP/1.1\r\nHost: localhost\r\n${more}Connection: close\r\n\r\n`));
    const parts = [];
    socket.on("data", (data) => { parts.push(data); });
    socket.on("end", () => done(bytes ? Buffer.concat(parts) : Buffer.concat(parts).toString("latin1")));
    socket.on("error", failed);
  });
}
const header = (answer, name) => answer.split("\r\n\r\n")[0].split("\r\n")
  .find((line) => line.toLowerCase().startsWith(`${name}:`))?.slice(name.length + 1).trim();
const status = (answer) => Number(answer.split(" ")[1]);

let checks = 0;
const cases = [
  ["/", 200], ["/index.html", 200], ["/missing.js", 404],
  ["/%", 400], ["/%zz", 400], ["/%00", 400], ["http://[::1", 400],
  ["/..%2fdist-other%2fsecret.txt", 400], ["/../dist-other/secret.txt", 200],
  ["/%2e%2e/outside.txt", 404], ["/..%2f..%2foutside.txt", 400], ["//etc/passwd", 404],
  ["/out.txt", 404], ["/other/secret.txt", 404], ["/same.html", 200],
];
for (const [target, expected] of cases) {
  const answer = await raw(target);
  // "/../x" is made "/x" by URL parsing: the index, not the sibling folder.
  if (target === "/../dist-other/secret.txt") {
    assert.ok(!answer.includes("secret"), `${target} served a file outside the root`);
    assert.equal(status(answer), 404, target);
  } else {
    assert.equal(status(answer), expected, `${target}: ${answer.split("\r\n")[0]}`);
  }
  assert.ok(!answer.includes("secret") && !answer.includes("outside"), `${target} leaked`);
  checks += 1;
}
const first = await raw("/");
assert.ok(first.toLowerCase().includes(`content-security-policy: ${contentSecurityPolicy.toLowerCase()}`));
assert.ok(first.toLowerCase().includes("cache-control: no-cache"));
checks += 2;
// Validators: asked again with either, an unchanged file is 304 without a body.
const tag = header(first, "etag");
const modified = header(first, "last-modified");
assert.ok(tag && modified, "ETag and Last-Modified are sent");
for (const [ask, expected] of [[`If-None-Match: ${tag}\r\n`, 304], [`If-None-Match: W/${tag}, "other"\r\n`, 304],
  ['If-None-Match: "other"\r\n', 200], ["If-None-Match: *\r\n", 304], [`If-Modified-Since: ${modified}\r\n`, 304],
  ["If-Modified-Since: Thu, 01 Jan 1970 00:00:00 GMT\r\n", 200]]) {
  const answer = await raw("/", ask);
  assert.equal(status(answer), expected, ask);
  if (expected === 304) assert.equal(answer.split("\r\n\r\n")[1], "", "a 304 has no body");
  checks += 1;
}
// Compression: gzip when the client takes it, the same bytes once unpacked.
const packed = await raw("/", "Accept-Encoding: br, gzip\r\n", true);
const split = packed.indexOf("\r\n\r\n");
assert.equal(header(packed.subarray(0, split).toString("latin1"), "content-encoding"), "gzip");
assert.equal(gunzipSync(packed.subarray(split + 4)).toString(), page);
assert.equal(header(await raw("/"), "content-encoding"), undefined, "nothing packed unasked");
checks += 2;
// After all of it, the server still serves.
assert.equal(status(await raw("/")), 200);
checks += 1;
server.close();

// A client that trickles its headers, a line every 100 ms, is answered 408 and
// closed once they have taken longer than the timeout, not kept open.
{
  const slow = await serve(join(base, "dist"), 0, { headersTimeout: 600 });
  const started = Date.now();
  const answer = await new Promise((done, failed) => {
    const socket = connect(slow.address().port, "127.0.0.1", () => socket.write("GET / HTTP/1.1\r\nHost: x\r\n"));
    const timer = setInterval(() => { if (socket.writable) socket.write("X-Slow: y\r\n"); }, 100);
    const parts = [];
    socket.on("data", (data) => parts.push(data));
    socket.on("close", () => { clearInterval(timer); done(Buffer.concat(parts).toString("latin1")); });
    socket.on("error", () => {});
    setTimeout(() => { clearInterval(timer); socket.destroy(); failed(new Error("a trickling client was kept open")); }, 5000);
  });
  assert.equal(status(answer), 408, answer);
  assert.ok(Date.now() - started < 3000, "closed soon after the timeout");
  checks += 1;
  slow.close();
}

// The command: a port that is not a number, or is taken, gets one line and a status.
const program = join(dirname(fileURLToPath(import.meta.url)), "..", "serve.mjs");
const taken = createServer();
await new Promise((done) => taken.listen(0, "127.0.0.1", done));
for (const [port, code, words] of [["abc", 64, "must be a number"], ["70000", 64, "must be a number"],
  [String(taken.address().port), 69, "is in use"]]) {
  const run = spawnSync(process.execPath, [program, port], { encoding: "utf8", timeout: 10000 });
  assert.equal(run.status, code, `port ${port}: ${run.stderr}`);
  assert.equal(run.stderr.trim().split("\n").length, 1, `one line for port ${port}: ${run.stderr}`);
  assert.ok(run.stderr.includes(words), run.stderr);
  checks += 1;
}
taken.close();
console.log(`server tests passed: ${checks} checks`);
