// Figures of the browser page, for notes and reports (not a test: nothing is judged),
// all in headless Chromium as a 390x844 phone at 3 pixels per point:
// - the download: each file raw, gzip- and Brotli-compressed, and the bytes the server
//   really wrote (headers and bodies) for a cold load until the game is playable, and
//   with the service worker's copy of the build;
// - the time from navigation to the first frame and to "playable" (the first touch
//   accepted: the page is tapped every 40 ms until a run starts), cold (a new
//   profile each time) and from the service worker's cache (a reload of the game's
//   tab, and a new visit in a new tab once the game's tab is closed);
// - frames per second during a run, against a bare WebGL2 clear of the same canvas
//   size in the same browser (and the scene's resolution the game chose).
// - where the time of a start goes: the page's and the game's steps ("tavrik:" marks,
//   from the navigation to the first touch taken), medians over the runs.
//   node tests/browser/measure.mjs          (after building the web preset)
//     --runs N       cold loads and reloads to take the medians of (3)
//     --timeline     every run's steps and game log lines, in order
//     --loads-only   the loads alone, no frame rates
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { ARTEFACTS, PHONE, SITE, launch, startServer, openGame, gameLog, hasLine, probe } from "./harness.mjs";

function sizes() {
  const rows = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else if (!/\.(gz|br)$/.test(e.name)) {
        const raw = fs.readFileSync(p);
        const copy = (suffix) => fs.statSync(p + suffix, { throwIfNoEntry: false });
        rows.push({ file: path.relative(SITE, p), raw: raw.length,
          gzip: copy(".gz") ? copy(".gz").size : zlib.gzipSync(raw, { level: 9 }).length,
          br: copy(".br") ? copy(".br").size : raw.length });
      }
    }
  };
  walk(SITE);
  rows.sort((a, b) => b.raw - a.raw);
  return rows;
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Taps the play field every 40 ms until a run starts; the time (ms since navigation)
// the game took the touch. The start is heard on the console, so that the taps keep
// their pace: a question to the page between two taps would wait for a frame of its
// own, and at 3 pixels per point in a software renderer that is a tap missed.
async function untilPlayable(page, timeout = 60000) {
  let started = false;
  const hear = (m) => { if (m.text().includes("GA -> OnStartGame")) started = true; };
  page.on("console", hear);
  try {
    const end = Date.now() + timeout;
    while (!started) {
      if (Date.now() > end) throw new Error("never playable");
      await page.touchscreen.tap(195, 600).catch(() => {});
      await page.waitForTimeout(40);
    }
  } finally {
    page.off("console", hear);
  }
  const hit = (await gameLog(page)).find((e) => e.line.includes("GA -> OnStartGame"));
  if (!hit) throw new Error("the start was heard but is not in the game's log");
  return hit.time;
}

// Where the time of one start went: the page's marks ("tavrik:STEP") and the game's
// log lines, each with its time since navigation, up to the first touch taken.
async function timeline(page) {
  return page.evaluate(() => {
    const steps = performance.getEntriesByType("mark").filter((m) => m.name.startsWith("tavrik:"))
      .map((m) => ({ time: m.startTime, step: m.name.slice(7) }));
    const nav = performance.getEntriesByType("navigation")[0];
    if (nav) steps.push({ time: nav.responseEnd, step: "page received" });
    const log = (window.Module && Module.tavrik && Module.tavrik.log) || [];
    for (const e of log) {
      steps.push({ time: e.time, step: e.line });
      if (e.line.includes("GA -> OnStartGame")) break;
    }
    return steps.sort((a, b) => a.time - b.time);
  });
}

const showTimeline = process.argv.includes("--timeline");
const loadsOnly = process.argv.includes("--loads-only");
function printTimeline(title, steps) {
  console.log(title);
  for (const s of steps) console.log(`  ${s.time.toFixed(0).padStart(6)} ms  ${s.step}`);
}

// The steps of a start the breakdown shows; a step's name may go on with its figure in
// parentheses ("Game built (21.5 ms)").
const STEPS = ["page received", "page script", "runner.wasm downloaded", "downloads done",
  "wasm ready", "main", "first frame", "Game preparing", "Game prepared", "Game loading",
  "Game building", "Game built", "first touch taken"];
function breakdown(title, timelines) {
  console.log(`${title} (medians of ${timelines.length}; ms since navigation, and since the step before)`);
  const rows = [];
  for (const name of STEPS) {
    const hits = timelines.map((t) => t.find((s) => s.step === name || s.step.startsWith(name + " (")))
      .filter(Boolean);
    if (!hits.length) continue;
    const figures = hits.map((h) => /\(([\d.]+) ms/.exec(h.step)).filter(Boolean).map((f) => Number(f[1]));
    rows.push({ name: name + (figures.length ? ` (${median(figures).toFixed(1)} ms)` : ""),
      at: median(hits.map((h) => h.time)) });
  }
  // In the order they came in (the game scene's preparation starts before the first frame).
  rows.sort((a, b) => a.at - b.at);
  let before = 0;
  for (const r of rows) {
    console.log(`  ${r.name.padEnd(40)} ${r.at.toFixed(0).padStart(6)} ms  +${(r.at - before).toFixed(0)}`);
    before = r.at;
  }
}

async function loads(browser, runs) {
  const cold = { first: [], playable: [], bytes: [], withWorker: [] };
  const cached = { first: [], playable: [] };
  const visit = { first: [], playable: [] };
  const steps = { cold: [], cached: [], visit: [] };
  for (let i = 0; i < runs; i++) {
    const server = await startServer(SITE);
    const context = await browser.newContext(PHONE);
    const { page } = await openGame(context, server.url + "runner.html");
    cold.playable.push(await untilPlayable(page));
    cold.first.push(await page.evaluate(() => tavrikPage.firstFrameMs));
    cold.bytes.push(server.bytesSent());
    steps.cold.push(await timeline(page));
    if (showTimeline) printTimeline(`cold load ${i + 1}:`, steps.cold[i]);
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 20000 });
    await page.waitForTimeout(500);
    cold.withWorker.push(server.bytesSent());
    await page.reload({ waitUntil: "commit" });
    cached.playable.push(await untilPlayable(page));
    cached.first.push(await page.evaluate(() => tavrikPage.firstFrameMs));
    steps.cached.push(await timeline(page));
    if (showTimeline) printTimeline(`from the cache ${i + 1}:`, steps.cached[i]);
    // A later visit, as a player opens the installed game again: the game's tab is
    // closed first, and a new one starts from the worker's copy with nothing to unload.
    await page.close();
    const again = await context.newPage();
    await again.goto(server.url + "runner.html", { waitUntil: "commit" });
    visit.playable.push(await untilPlayable(again));
    visit.first.push(await again.evaluate(() => tavrikPage.firstFrameMs));
    steps.visit.push(await timeline(again));
    if (showTimeline) printTimeline(`a new visit from the cache ${i + 1}:`, steps.visit[i]);
    await context.close();
    await server.close();
  }
  const m = (o) => Object.fromEntries(Object.entries(o).map(([k, v]) => [k, median(v)]));
  return { cold: m(cold), cached: m(cached), visit: m(visit), runs, steps };
}

async function framesPerSecond(page, seconds) {
  const f0 = await page.evaluate(() => window.tavrikPage ? tavrikPage.frames : window.clearFrames);
  const t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const f1 = await page.evaluate(() => window.tavrikPage ? tavrikPage.frames : window.clearFrames);
  return (f1 - f0) / ((Date.now() - t0) / 1000);
}

// Playable is the level's view waiting for its first touch; the run (the character
// moving) starts at a touch on it.
async function untilRunning(page, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await hasLine(page, "OnLevelRunStarted")) return;
    if (Date.now() > end) throw new Error("the run never started");
    await page.touchscreen.tap(195, 600).catch(() => {});
    await page.waitForTimeout(100);
  }
}

// A run: the first touch, four seconds for the resolution to settle, then six measured.
async function gameRate(browser, url) {
  const context = await browser.newContext(PHONE);
  const { page } = await openGame(context, url);
  await untilPlayable(page);
  await untilRunning(page);
  await page.waitForTimeout(4000);
  const fps = await framesPerSecond(page, 6);
  const state = await probe(page, "state");
  await page.screenshot({ path: path.join(ARTEFACTS, "run-measured-1170x2532.png") });
  await context.close();
  return { fps, sceneRatio: state.sceneRatio, bufferRatio: state.bufferRatio, width: state.width,
    height: state.height };
}

// The cheapest frame there is at the same size: a WebGL2 clear of a full-page canvas.
async function clearRate(browser) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.setContent(`<!doctype html>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; overflow: hidden } canvas { display: block; width: 100%; height: 100% }</style>
<canvas id="c"></canvas>
<script>
  const c = document.getElementById("c");
  c.width = Math.round(c.clientWidth * devicePixelRatio);
  c.height = Math.round(c.clientHeight * devicePixelRatio);
  const gl = c.getContext("webgl2", { antialias: false, alpha: false });
  window.clearFrames = 0;
  const frame = (t) => {
    gl.clearColor((t / 1000) % 1, 0.4, 0.6, 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    clearFrames++;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
</script>`);
  await page.waitForTimeout(1000);
  const fps = await framesPerSecond(page, 6);
  const size = await page.evaluate(() => [c.width, c.height]);
  await context.close();
  return { fps, width: size[0], height: size[1] };
}

const kb = (n) => `${(n / 1000).toFixed(0)} kB`;
const loadAtStart = os.loadavg();
const browser = await launch();
const server = await startServer(SITE);
const url = server.url + "runner.html";
try {
  const files = sizes();
  const total = files.reduce((a, r) => ({ raw: a.raw + r.raw, gzip: a.gzip + r.gzip, br: a.br + r.br }),
    { raw: 0, gzip: 0, br: 0 });
  console.log("file                         raw bytes   gzip bytes  brotli bytes");
  for (const r of [...files, { file: "total", ...total }])
    console.log(`${r.file.padEnd(26)} ${String(r.raw).padStart(11)} ${String(r.gzip).padStart(12)} ` +
      `${String(r.br).padStart(13)}`);
  const runsAt = process.argv.indexOf("--runs");
  const times = await loads(browser, runsAt > 0 ? Math.max(1, Number(process.argv[runsAt + 1]) || 3) : 3);
  console.log(`bytes on the wire, cold load until playable: ${times.cold.bytes} (${kb(times.cold.bytes)}); ` +
    `with the service worker's copy: ${times.cold.withWorker} (${kb(times.cold.withWorker)})`);
  console.log(`cold load: first frame ${times.cold.first.toFixed(0)} ms, playable ` +
    `${times.cold.playable.toFixed(0)} ms after navigation`);
  console.log(`from the service worker's cache, a reload of the game's tab: first frame ` +
    `${times.cached.first.toFixed(0)} ms, playable ${times.cached.playable.toFixed(0)} ms after navigation`);
  console.log(`from the service worker's cache, a new visit: first frame ` +
    `${times.visit.first.toFixed(0)} ms, playable ${times.visit.playable.toFixed(0)} ms after ` +
    `navigation (medians of ${times.runs})`);
  breakdown("where a cold load's time goes", times.steps.cold);
  breakdown("where a reload from the cache spends its time", times.steps.cached);
  breakdown("where a new visit from the cache spends its time", times.steps.visit);
  let game = null, clear = null;
  if (!loadsOnly) {
    game = await gameRate(browser, url);
    clear = await clearRate(browser);
    console.log(`a run: ${game.fps.toFixed(1)} frames per second, drawn at ${game.bufferRatio} pixels ` +
      `per point (${game.width}x${game.height}), the scene at ${game.sceneRatio}; ` +
      `a bare clear of ${clear.width}x${clear.height}: ` +
      `${clear.fps.toFixed(1)}; ratio ${(game.fps / clear.fps).toFixed(2)}`);
  }
  const loads1 = (l) => l.map((x) => x.toFixed(1)).join(" ");
  console.log(`load: ${loads1(loadAtStart)} at the start, ${loads1(os.loadavg())} at the end, ` +
    `on ${os.cpus().length} cores`);
  fs.mkdirSync(ARTEFACTS, { recursive: true });
  fs.writeFileSync(path.join(ARTEFACTS, "measurements.json"),
    JSON.stringify({ files, total, times, game, clear, load: os.loadavg() }, null, 2));
} finally {
  await browser.close();
  await server.close();
}
