// SPDX-License-Identifier: Apache-2.0
// The page offline after its first visit: its few files are kept, and each
// is asked for afresh when the network answers. A navigation that the
// network cannot answer gets the kept page, whatever its query (?line=...).
const CACHE = "tfo-page-7";
const FILES = ["./", "index.html", "as_file.js", "start.js", "library.js", "heap.js", "page.js", "address.js", "configurator.js", "long_line.js", "answer.js",
  "matrix_view.js", "grid_keys.js", "batch_view.js", "network_view.js", "batch_worker.js", "network_worker.js", "palette.css", "style.css",
  "tfo.js", "tfo.wasm",
  "favicon.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name)))));
});

async function kept(request) {
  const cache = await caches.open(CACHE);
  if (request.mode === "navigate") {
    return (await cache.match(request, { ignoreSearch: true })) ?? cache.match("index.html");
  }
  return cache.match(request);
}

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(fetch(event.request).then((response) => {
    // A page's address with its query is kept under the page's own name.
    if (response.ok) {
      const copy = response.clone();
      const key = event.request.mode === "navigate" ? new URL("./", event.request.url).href : event.request;
      caches.open(CACHE).then((cache) => cache.put(key, copy));
    }
    return response;
  }).catch(() => kept(event.request)));
});
