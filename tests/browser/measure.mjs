// Figures of the browser page, for notes and reports (not a test: nothing is judged):
// the download (each file raw and gzip-compressed), the time from navigation to the
// first frame and to the game scene (PLAYING), and the frames per second over ten
// seconds of a run in headless Chromium, as a 390x844 phone at 3 and at 1 pixel per point.
//   node tests/browser/measure.mjs          (after building the web preset)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { ARTEFACTS, PHONE, SITE, launch, startServer, openGame, waitForLine } from "./harness.mjs";

function sizes() {
  const rows = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else {
        const raw = fs.readFileSync(p);
        rows.push({ file: path.relative(SITE, p), raw: raw.length,
          gzip: zlib.gzipSync(raw, { level: 9 }).length });
      }
    }
  };
  walk(SITE);
  rows.sort((a, b) => b.raw - a.raw);
  return rows;
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

async function loadTimes(browser, url, runs) {
  const first = [], playing = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext(PHONE);
    const { page } = await openGame(context, url);
    const e = await waitForLine(page, "GameMotor.SetState: PLAYING", 60000);
    first.push(await page.evaluate(() => tavrikPage.firstFrameMs));
    playing.push(e.time);
    await context.close();
  }
  return { firstFrameMs: median(first), playingMs: median(playing), runs };
}

async function fps(browser, url, ratio) {
  const context = await browser.newContext({ ...PHONE, deviceScaleFactor: ratio });
  const { page } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING", 60000);
  await page.touchscreen.tap(195, 600);  // the run starts
  await page.waitForTimeout(1000);
  const f0 = await page.evaluate(() => tavrikPage.frames);
  const t0 = Date.now();
  await page.waitForTimeout(10000);
  const f1 = await page.evaluate(() => tavrikPage.frames);
  const seconds = (Date.now() - t0) / 1000;
  await page.screenshot({ path: path.join(ARTEFACTS, `run-${ratio}x-390x844.png`), scale: "css" });
  await context.close();
  return { ratio, frames: f1 - f0, seconds, fps: (f1 - f0) / seconds };
}

const browser = await launch();
const server = await startServer(SITE);
const url = server.url + "runner.html";
try {
  const files = sizes();
  const total = files.reduce((a, r) => ({ raw: a.raw + r.raw, gzip: a.gzip + r.gzip }),
    { raw: 0, gzip: 0 });
  console.log("file                         raw bytes   gzip bytes");
  for (const r of files)
    console.log(`${r.file.padEnd(26)} ${String(r.raw).padStart(11)} ${String(r.gzip).padStart(12)}`);
  console.log(`${"total".padEnd(26)} ${String(total.raw).padStart(11)} ${String(total.gzip).padStart(12)}`);
  const times = await loadTimes(browser, url, 3);
  console.log(`navigation -> first frame ${times.firstFrameMs.toFixed(0)} ms, -> PLAYING ` +
    `${times.playingMs.toFixed(0)} ms (median of ${times.runs} cold loads, 3 px/pt)`);
  const rates = [];
  for (const ratio of [3, 1]) {
    const r = await fps(browser, url, ratio);
    rates.push(r);
    console.log(`${r.fps.toFixed(1)} frames per second over ${r.seconds.toFixed(1)} s of a run ` +
      `at ${ratio} px/pt (${r.frames} frames)`);
  }
  fs.mkdirSync(ARTEFACTS, { recursive: true });
  fs.writeFileSync(path.join(ARTEFACTS, "measurements.json"),
    JSON.stringify({ files, total, times, rates }, null, 2));
} finally {
  await browser.close();
  await server.close();
}
