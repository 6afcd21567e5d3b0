// SPDX-License-Identifier: Apache-2.0
// The page offline after its first visit: its few files are kept, and each
// is asked for afresh when the network answers.
const CACHE = "tfo-page-1";
const FILES = ["./", "index.html", "app.js", "style.css", "tfo.js", "tfo.wasm", "favicon.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(fetch(event.request).then((response) => {
    const copy = response.clone();
    caches.open(CACHE).then((cache) => cache.put(event.request, copy));
    return response;
  }).catch(() => caches.match(event.request)));
});
