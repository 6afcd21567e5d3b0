// SPDX-License-Identifier: Apache-2.0
// The page's server against malformed and traversing requests: each gets an
// answer (400 or 404), nothing outside its root is served, and it keeps
// serving. node serve.test.mjs
import assert from "node:assert/strict";
import { mkdtemp, mkdir, writeFile } from "node:fs/promises";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve, contentSecurityPolicy } from "../serve.mjs";

const base = await mkdtemp(join(tmpdir(), "tfo-serve-"));
await mkdir(join(base, "dist"));
await mkdir(join(base, "dist-other"));
await writeFile(join(base, "dist", "index.html"), "<html>page</html>");
await writeFile(join(base, "dist-other", "secret.txt"), "secret");
await writeFile(join(base, "outside.txt"), "outside");
const server = await serve(join(base, "dist"));
const port = server.address().port;

// One raw request, as a client may send it; the status line of the answer.
function raw(target) {
  return new Promise((done, failed) => {
    const socket = connect(port, "127.0.0.1", () =>
      socket.write(`GET ${target} HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n`));
    let answer = "";
    socket.on("data", (data) => { answer += data; });
    socket.on("end", () => done(answer));
    socket.on("error", failed);
  });
}
const status = (answer) => Number(answer.split(" ")[1]);

let checks = 0;
const cases = [
  ["/", 200], ["/index.html", 200], ["/missing.js", 404],
  ["/%", 400], ["/%zz", 400], ["/%00", 400], ["http://[::1", 400],
  ["/..%2fdist-other%2fsecret.txt", 400], ["/../dist-other/secret.txt", 200],
  ["/%2e%2e/outside.txt", 404], ["/..%2f..%2foutside.txt", 400], ["//etc/passwd", 404],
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
const page = await raw("/");
assert.ok(page.toLowerCase().includes(`content-security-policy: ${contentSecurityPolicy.toLowerCase()}`));
assert.ok(page.toLowerCase().includes("cache-control: no-cache"));
checks += 2;
// After all of it, the server still serves.
assert.equal(status(await raw("/")), 200);
checks += 1;
server.close();
console.log(`server tests passed: ${checks} checks`);
