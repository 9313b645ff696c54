// The service worker of the game's page: keeps this build's files so the game starts
// and plays with no network after the first visit. Each build has its own cache,
// named by the build's hash; a new build's worker fills its cache, takes over and
// deletes the old one, so the next visit plays the new build.
"use strict";
var BUILD = "@TAVRIK_BUILD@";
var PREFIX = "tavrik-runner-";
var CACHE = PREFIX + BUILD;
var PAGE = "runner.html";
var FILES = [
  PAGE,
  "runner.js?v=" + BUILD,
  "runner.wasm?v=" + BUILD,
  "runner.data?v=" + BUILD,
  "manifest.webmanifest",
  "icons/icon-180.png",
  "icons/icon-192.png",
  "icons/icon-512.png",
  "icons/icon-maskable-192.png",
  "icons/icon-maskable-512.png"
];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Checked with the server (a file the page just loaded costs a "not modified"),
    // never taken unchecked from the browser's HTTP cache.
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: "no-cache"}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf(PREFIX) === 0 && n !== CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () {
    // The browser asks the network for the page while this worker is still starting,
    // instead of after: a visit no longer waits for the two one after the other.
    if (self.registration.navigationPreload) return self.registration.navigationPreload.enable();
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    // The page from the network when there is one (it names the newest build's
    // files), asked for by the browser as the worker starts (navigation preload) where
    // it can; this build's page when there is none.
    event.respondWith(Promise.resolve(event.preloadResponse).then(function (preloaded) {
      return preloaded || fetch(request);
    }).catch(function () {
      return caches.open(CACHE).then(function (cache) { return cache.match(PAGE); });
    }));
    return;
  }
  // Everything else is named by its build: the cached copy is the right one.
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request).then(function (hit) { return hit || fetch(request); });
  }));
});
