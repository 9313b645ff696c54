// The game's page in headless Chromium as a phone (390x844 points, touch, three
// pixels per point): it loads and shows the boot splash, the game scene reaches
// PLAYING, touches reach the game, the probe's bot plays it, hiding the page pauses
// it, stored progress survives a reload, and a visited page plays with the network off. Screenshots of the splash
// and of the game are checked for the game's colours and kept in ARTEFACTS.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import {
  ARTEFACTS, PHONE, SITE, launch, startServer, openGame, gameLog, waitForLine, hasLine, probe,
  waitForFrames,
} from "./harness.mjs";
import { decodePng, colourStats } from "./png.mjs";
import { acceptedEncodings } from "../../scripts/web-server.mjs";

let browser, server, url;

before(async () => {
  browser = await launch();
  server = await startServer(SITE);
  url = server.url + "runner.html";
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// The boot splash: the game's ink and its gold badge. The game scene: a blue sky
// over a grey-blue road.
const INK = (r, g, b) => Math.abs(r - 23) < 16 && Math.abs(g - 28) < 16 && Math.abs(b - 51) < 16;
const GOLD = (r, g, b) => r > 200 && g > 140 && g < 225 && b < 110;
const SKY = (r, g, b) => b > 200 && b > r + 25 && g > r;
const ROAD = (r, g, b) => Math.abs(r - 67) < 14 && Math.abs(g - 73) < 14 && Math.abs(b - 93) < 14;

async function shot(page, name) {
  // At the page's own 390x844 points.
  const file = path.join(ARTEFACTS, name);
  await page.screenshot({ path: file, scale: "css" });
  const img = decodePng(fs.readFileSync(file));
  assert.equal(img.width, 390);
  assert.equal(img.height, 844);
  return img;
}

async function untilPicture(page, name, want, timeout = 8000) {
  const end = Date.now() + timeout;
  for (;;) {
    const img = await shot(page, name);
    const stats = colourStats(img, { ink: INK, gold: GOLD, sky: SKY, road: ROAD });
    if (want(stats) || Date.now() > end) return stats;
    await page.waitForTimeout(150);
  }
}

async function freshPhone() {
  return browser.newContext(PHONE);
}

test("the page loads with its loading bar, then the game draws its boot splash", async () => {
  const context = await freshPhone();
  // The splash is short: frames come a quarter of a second apart until it has been
  // seen (a frame advances the game by a tenth of a second at most), so screenshots
  // catch it.
  await context.addInitScript(() => {
    const raf = window.requestAnimationFrame.bind(window);
    window.tavrikFrameDelay = 250;
    window.requestAnimationFrame = (cb) => raf(() =>
      setTimeout(() => cb(performance.now()), window.tavrikFrameDelay));
  });
  const { page, errors } = await openGame(context, url);
  assert.equal(await page.title(), "Tavrik Runner");
  assert.match(await page.locator("#percent").textContent(), /^\d+%$/);
  assert.equal(await page.locator('link[rel="manifest"]').count(), 1);
  await waitForFrames(page, 1);
  const loaded = await page.evaluate(() => ({
    progress: tavrikPage.progress,
    failed: tavrikPage.failed,
    width: document.getElementById("canvas").width,
    height: document.getElementById("canvas").height,
  }));
  assert.equal(loaded.failed, null);
  assert.equal(loaded.progress, 100);
  // The canvas draws in device pixels: 390x844 points at three pixels each.
  assert.equal(loaded.width, 1170);
  assert.equal(loaded.height, 2532);
  assert.deepEqual({ w: (await probe(page, "state")).width, h: (await probe(page, "state")).height },
    { w: 1170, h: 2532 });

  // The splash fades in: wait for its gold badge on the game's ink.
  const splash = await untilPicture(page, "splash-390x844.png",
    (s) => s.shares.gold > 0.1 && s.shares.ink > 0.3);
  assert.ok(splash.shares.ink > 0.3, `ink covers ${splash.shares.ink}`);
  assert.ok(splash.shares.gold > 0.1, `the gold badge covers ${splash.shares.gold}`);
  assert.ok(splash.colours > 10, `only ${splash.colours} colours: a blank picture`);
  await page.evaluate(() => { window.tavrikFrameDelay = 0; });
  // The loading cover is gone once the game draws.
  assert.equal(await page.locator("#cover.gone").count(), 1);

  // The phone turns: the drawing buffer follows the element's new size (at the
  // pixels per point the game draws at now: 3, or fewer on a slow machine).
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => {
    const st = JSON.parse(Module.ccall("tavrik_probe", "string", ["string"], ["state"]));
    return document.getElementById("canvas").height === Math.round(390 * st.bufferRatio);
  }, null, { timeout: 10000, polling: 50 });
  await waitForFrames(page, (await page.evaluate(() => tavrikPage.frames)) + 2);
  const turned = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const st = JSON.parse(Module.ccall("tavrik_probe", "string", ["string"], ["state"]));
    return { w: c.width, h: c.height, cssW: c.getBoundingClientRect().width, st };
  });
  assert.equal(turned.w, Math.round(turned.cssW * turned.st.bufferRatio));
  assert.equal(turned.h, Math.round(390 * turned.st.bufferRatio));
  assert.deepEqual([turned.st.width, turned.st.height], [turned.w, turned.h]);
  assert.deepEqual(errors, []);
  await context.close();
});

// A plain GET of the server, as any client would send it: {status, headers, body}.
function get(base, file, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(new URL(file, base), { headers }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers,
        body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
}

test("the server sends the build's compressed copies by what the browser accepts", async () => {
  assert.deepEqual([...acceptedEncodings("gzip, deflate, br, zstd")].sort(), ["br", "deflate", "gzip", "zstd"]);
  assert.deepEqual([...acceptedEncodings("br;q=0, gzip;q=0.5")], ["gzip"]);
  assert.deepEqual([...acceptedEncodings("*, br;q=0")], ["gzip"]);
  assert.deepEqual([...acceptedEncodings("gzip;q=0")], []);
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b };
  for (const file of ["runner.wasm", "runner.data", "runner.js", "runner.html", "sw.js"]) {
    const raw = fs.readFileSync(path.join(SITE, file));
    const tags = new Set();
    for (const [accept, want] of [["gzip, deflate, br", "br"], ["gzip, deflate", "gzip"],
      ["br;q=0, gzip", "gzip"], ["", "none"]]) {
      const r = await get(server.url, file, { "Accept-Encoding": accept });
      assert.equal(r.status, 200, `${file} for '${accept}'`);
      assert.equal(r.headers["content-encoding"] || "none", want, `${file} for '${accept}'`);
      assert.equal(r.headers.vary, "Accept-Encoding", file);
      assert.equal(Number(r.headers["content-length"]), r.body.length);
      assert.ok(decode[want](r.body).equals(raw), `${file} as ${want} is not the file`);
      if (want !== "none") assert.ok(r.body.length < raw.length, `${file} as ${want} is no smaller`);
      // Each copy has its own tag, and a check with it is answered "not modified".
      tags.add(r.headers.etag);
      const again = await get(server.url, file,
        { "Accept-Encoding": accept, "If-None-Match": r.headers.etag });
      assert.equal(again.status, 304, `${file} as ${want} checked again`);
    }
    assert.equal(tags.size, 3, `${file}: one tag per encoding`);
  }
  // Already compressed files go as they are.
  const png = await get(server.url, "icons/icon-512.png", { "Accept-Encoding": "gzip, br" });
  assert.equal(png.headers["content-encoding"], undefined);
  assert.equal(png.headers.vary, undefined);
});

test("without WebGL2 the page says so instead of loading", async () => {
  const context = await freshPhone();
  await context.addInitScript(() => {
    delete window.WebGL2RenderingContext;
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : get.call(this, kind, ...rest);
    };
  });
  const { page } = await openGame(context, url);
  await page.locator("#message").waitFor({ state: "visible" });
  assert.match(await page.locator("#message").textContent(), /needs WebGL 2/);
  assert.equal(await page.evaluate(() => typeof window.Module), "undefined", "nothing loaded");
  await context.close();
});

test("without JavaScript the page says it needs it instead of a loading bar stuck at 0%", async () => {
  const context = await browser.newContext({ ...PHONE, javaScriptEnabled: false });
  const page = await context.newPage();
  await page.goto(url, { waitUntil: "load" });
  assert.match(await page.locator("#cover").innerText(), /needs JavaScript/);
  assert.equal(await page.locator("#percent").isVisible(), false);
  assert.equal(await page.locator("#bar").isVisible(), false);
  await context.close();
});

test("the canvas is named for assistive technology; the manifest installs with its own icons", async () => {
  const context = await freshPhone();
  const { page } = await openGame(context, url);
  await page.getByRole("application", { name: /^Tavrik Runner/ }).waitFor({ state: "attached" });
  const manifest = JSON.parse((await get(server.url, "manifest.webmanifest")).body);
  assert.equal(typeof manifest.id, "string");
  assert.ok(manifest.id.length > 0);
  assert.ok(manifest.short_name.length <= 12, `short_name '${manifest.short_name}' is cut on home screens`);
  for (const icon of manifest.icons)
    assert.ok(["any", "maskable"].includes(icon.purpose), `${icon.src}: one purpose each, not '${icon.purpose}'`);
  for (const purpose of ["any", "maskable"])
    assert.deepEqual(manifest.icons.filter((i) => i.purpose === purpose).map((i) => i.sizes).sort(),
      ["192x192", "512x512"], purpose);
  const cached = fs.readFileSync(path.join(SITE, "sw.js"), "utf8");
  for (const icon of manifest.icons) {
    const img = decodePng((await get(server.url, icon.src)).body);
    assert.equal(`${img.width}x${img.height}`, icon.sizes, icon.src);
    assert.ok(cached.includes(`"${icon.src}"`), `${icon.src} is not kept for offline play`);
    if (icon.purpose !== "maskable") continue;
    // A launcher may cut away everything outside the central circle of 80% of the
    // width: there is only ink out there (to the edges), and the whole badge inside.
    const c = img.width / 2, safe = 0.4 * img.width;
    let goldInside = 0;
    for (let y = 0; y < img.height; y++)
      for (let x = 0; x < img.width; x++) {
        const i = (y * img.width + x) * img.channels;
        const px = [img.data[i], img.data[i + 1], img.data[i + 2]];
        const r = Math.hypot(x + 0.5 - c, y + 0.5 - c);
        if (r > safe) assert.ok(INK(...px), `${icon.src}: (${x},${y}) outside the safe zone is ${px}`);
        else if (GOLD(...px)) goldInside++;
      }
    assert.ok(goldInside > 0.1 * img.width * img.height, `${icon.src}: no badge in the safe zone`);
  }
  await context.close();
});

test("the game scene reaches PLAYING, read from the console, and draws its sky", async () => {
  const context = await freshPhone();
  const { page, consoleLines, errors } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  await page.waitForFunction(() => true);
  assert.ok(consoleLines.some((l) => l === "GameMotor.SetState: PLAYING"),
    "the state line reached the browser console, tags stripped");
  // The analytics services write to the console and to memory, not the network.
  const analytics = await page.evaluate(() => Module.tavrik.analytics);
  assert.ok(analytics.some((l) => JSON.parse(l).channel === "oravel"));
  assert.ok(consoleLines.some((l) => l.startsWith("analytics {")));
  const seen = (s) => s.shares.sky + s.shares.road;
  const game = await untilPicture(page, "game-390x844.png", (s) => seen(s) > 0.2);
  assert.ok(seen(game) > 0.2, `sky and road cover ${seen(game)}`);
  assert.ok(game.shares.ink < 0.5, "the splash is gone");
  assert.ok(game.colours > 30, `only ${game.colours} colours: a blank picture`);
  assert.ok(game.commonest < 0.6, `one colour covers ${game.commonest}`);
  assert.deepEqual(errors, []);
  await context.close();
});

// Touches through Chromium's own input pipeline (as a phone's touch screen sends them).
async function touchscreen(page) {
  const cdp = await page.context().newCDPSession(page);
  return (type, points) => cdp.send("Input.dispatchTouchEvent", {
    type,
    touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });
}

test("a tap starts the run of the level", async () => {
  const context = await freshPhone();
  const { page } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  assert.ok(await hasLine(page, "Current Level: 1"));
  assert.equal(await hasLine(page, "GA -> OnStartGame"), false, "nothing started before the tap");
  await waitForFrames(page, (await page.evaluate(() => tavrikPage.frames)) + 2);
  await page.touchscreen.tap(195, 600);
  await waitForLine(page, "GA -> OnStartGame", 5000);
  await waitForLine(page, "splineMovement OnLevelRunStarted", 5000);
  // The character runs along the road.
  const z0 = (await probe(page, "object Player")).z;
  await waitForFrames(page, (await page.evaluate(() => tavrikPage.frames)) + 10);
  assert.ok((await probe(page, "object Player")).z > z0 + 0.5, "the character stands still");
  const started = await page.evaluate(() => Module.tavrik.analytics.map((l) => JSON.parse(l))
    .filter((r) => r.channel === "gameanalytics" && r.event === "progression"));
  assert.equal(started.length, 1);
  await context.close();
});

// The page's and the game's steps of a start, by name: {step: ms since navigation}.
function marks(page) {
  return page.evaluate(() => Object.fromEntries(performance.getEntriesByType("mark")
    .filter((m) => m.name.startsWith("tavrik:"))
    .map((m) => [m.name.slice(7).replace(/ \(.*\)$/, ""), m.startTime])));
}

test("the game scene is made ready while the splash shows, and the start says when it is playable", async () => {
  const context = await freshPhone();
  const { page } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  const before = await marks(page);
  // The page's own steps, in their order, up to the game's first frame.
  const order = ["page script", "downloads done", "wasm ready", "main", "first frame"];
  for (let i = 1; i < order.length; i++)
    assert.ok(before[order[i - 1]] <= before[order[i]], `${order[i - 1]} before ${order[i]}`);
  // The game scene's sounds and glyphs are started on while the boot scene shows its
  // logo: before the loader asks for the scene, long before it is built.
  for (const step of ["Game preparing", "Game loading", "Game building", "Game built"])
    assert.ok(step in before, `no mark "${step}"`);
  assert.ok(before["Game preparing"] <= before["first frame"], "asked for with the boot scene");
  assert.ok(before["Game preparing"] < before["Game loading"]);
  assert.ok(before["Game loading"] < before["Game building"]);
  assert.equal("first touch taken" in before, false, "playable is not taken before a touch");
  await waitForFrames(page, (await page.evaluate(() => tavrikPage.frames)) + 2);
  await page.touchscreen.tap(195, 600);
  await waitForLine(page, "GA -> OnStartGame", 5000);
  const after = await marks(page);
  assert.ok(after["first touch taken"] > before["Game built"], "the first touch taken is marked");
  await context.close();
});

test("the boot splash is drawn at 1 pixel per point, the game's views at the device's", async () => {
  const context = await freshPhone();
  const { page, errors } = await openGame(context, url);
  const size = () => page.evaluate(() => {
    const c = document.getElementById("canvas");
    return [c.width, c.height];
  });
  await waitForLine(page, "Page: a screen with no world, drawn at 1 pixel per point");
  await page.waitForFunction(() => {
    const c = document.getElementById("canvas");
    return c.width === 390 && c.height === 844;
  }, null, { timeout: 5000, polling: 5 });
  assert.equal(await page.evaluate(() => performance.getEntriesByName("tavrik:Game building").length),
    0, "the splash was over");
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  await waitForFrames(page, (await page.evaluate(() => tavrikPage.frames)) + 3);
  assert.ok(await hasLine(page, "Page: a screen with a world, drawn at 3 pixels per point"));
  assert.deepEqual(await size(), [1170, 2532]);
  assert.equal((await probe(page, "state")).bufferRatio, 3);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a drag reaches the game as one moving finger in device pixels, and steers", async () => {
  const context = await freshPhone();
  const { page } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  const touch = await touchscreen(page);
  const nextFrames = async (n) =>
    waitForFrames(page, (await page.evaluate(() => tavrikPage.frames)) + n);
  const drag = async (from, to) => {
    for (let x = from + Math.sign(to - from) * 20; Math.abs(x - to) >= 10;
      x += Math.sign(to - from) * 20) {
      await touch("touchMove", [[x, 600]]);
      await nextFrames(1);
    }
    await touch("touchMove", [[to, 600]]);
    await nextFrames(2);
  };
  // The first touch starts the run; the finger stays down and steers.
  await touch("touchStart", [[195, 600]]);
  await waitForLine(page, "splineMovement OnLevelRunStarted", 5000);
  await nextFrames(2);
  const start = await probe(page, "object Player");
  assert.ok(start.found, "no character named Player in the scene");

  await drag(195, 300);
  const during = await probe(page, "state");
  assert.equal(during.touches.length, 1);
  const finger = during.touches[0];
  assert.ok(["Moved", "Stationary"].includes(finger.phase), finger.phase);
  // Points to pixels (x3, or fewer while a slow machine draws coarser), and y up
  // from the bottom.
  const k = during.bufferRatio;
  assert.ok(Math.abs(finger.x - 300 * k) <= 3, `x ${finger.x} at ${k} pixels per point`);
  assert.ok(Math.abs(finger.y - (during.height - 600 * k)) <= 3, `y ${finger.y}`);
  const right = await probe(page, "object Player");
  assert.ok(right.x > start.x + 0.5, `a drag right left the character at x ${right.x}`);

  await drag(300, 100);
  const left = await probe(page, "object Player");
  assert.ok(left.x < right.x - 0.5, `a drag left left the character at x ${left.x}`);
  await touch("touchEnd", []);
  await nextFrames(2);
  assert.equal((await probe(page, "state")).touches.length, 0);
  await context.close();
});

// The probe's own players and its still frames, for tools that play the page (shots.mjs).
test("the probe's bot plays with no touch from the page, and a held game stands still, drawn sharp", async () => {
  const context = await freshPhone();
  const { page, errors } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  const nextFrames = async (n) =>
    waitForFrames(page, (await page.evaluate(() => tavrikPage.frames)) + n);
  assert.deepEqual(await probe(page, "bot clumsy"), { error: "bot perfect|human|idle|off [SEED]" });
  assert.deepEqual(await probe(page, "bot perfect"), { bot: "perfect", seed: 1 });
  // It starts the run and steers off the middle lane, towards what the level offers.
  await waitForLine(page, "splineMovement OnLevelRunStarted", 10000);
  await page.waitForFunction(() => Math.abs(JSON.parse(Module.ccall("tavrik_probe", "string",
    ["string"], ["object Player"])).x) > 1, null, { timeout: 15000, polling: 50 });

  // Held: no game time passes however many frames the page draws, and the frame is
  // drawn at the device's own pixels per point.
  assert.deepEqual(await probe(page, "hold on"), { held: true });
  await page.waitForFunction(() => {
    const st = JSON.parse(Module.ccall("tavrik_probe", "string", ["string"], ["state"]));
    return st.bufferRatio === st.deviceRatio && st.sceneRatio === st.deviceRatio;
  }, null, { timeout: 10000, polling: 50 });
  const held = await probe(page, "object Player");
  await page.evaluate(() => new Promise((done) => {
    let n = 10;
    const frame = () => (--n ? requestAnimationFrame(frame) : done());
    requestAnimationFrame(frame);
  }));
  assert.deepEqual(await probe(page, "object Player"), held);
  assert.deepEqual(await probe(page, "hold off"), { held: false });
  await nextFrames(5);
  assert.ok((await probe(page, "object Player")).z > held.z, "let go, the run goes on");

  // Sent away, it lifts its finger.
  assert.deepEqual(await probe(page, "bot off"), { bot: "off" });
  await nextFrames(2);
  assert.deepEqual((await probe(page, "state")).touches, []);
  assert.deepEqual(errors, []);
  await context.close();
});

test("frames that run long draw the scene coarser under a sharp UI, in a run the whole page, down to 1; at rest the UI is sharp", async () => {
  const context = await freshPhone();
  const { page } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  // The run starts under a finger that stays down and still, as a player holds it.
  const touch = await touchscreen(page);
  await touch("touchStart", [[195, 600]]);
  await waitForLine(page, "splineMovement OnLevelRunStarted", 5000);
  const held = await probe(page, "object Player");
  const steps = async () => (await gameLog(page)).map((e) =>
    /Page: drawn at ([\d.]+) pixels per point, the scene at ([\d.]+)/.exec(e.line))
    .filter(Boolean).map((m) => [Number(m[1]), Number(m[2])]);
  const from = (await steps()).length;
  // A phone too slow for its screen: 60 ms of other work on the page's thread each frame.
  await page.evaluate(() => {
    window.burning = true;
    const burn = () => {
      const t = performance.now();
      while (performance.now() - t < 60);
      if (window.burning) requestAnimationFrame(burn);
    };
    requestAnimationFrame(burn);
  });
  const state = () => probe(page, "state");
  const reach = (buffer, scene) => page.waitForFunction(([b, s]) => {
    const st = JSON.parse(Module.ccall("tavrik_probe", "string", ["string"], ["state"]));
    return st.bufferRatio === b && st.sceneRatio === s;
  }, [buffer, scene], { timeout: 30000, polling: 50 });
  // In a run: first the scene alone, under a UI at the device's pixels, then the whole
  // page, down to 1 pixel per point and no further, never back up while slow.
  await reach(1, 1);
  const ladder = [[3, 3], [3, 2.5], [3, 2], [3, 1.5], [3, 1], [2.5, 1], [2, 1], [1.5, 1], [1, 1]];
  const down = (await steps()).slice(from);
  const at = down.map(([b, sc]) => ladder.findIndex(([lb, ls]) => lb === b && ls === sc));
  assert.ok(at.every((i, k) => i > 0 && (k === 0 || i > at[k - 1])), `steps ${JSON.stringify(down)}`);
  assert.equal(at[at.length - 1], ladder.length - 1);
  await waitForFrames(page, (await page.evaluate(() => tavrikPage.frames)) + 30);
  const low = await state();
  assert.deepEqual([low.width, low.height, low.sceneRatio, low.bufferRatio], [390, 844, 1, 1]);
  // The finger is still down where it went down, in the new pixels, and the
  // character has not been steered by the buffer's changes.
  assert.equal(low.touches.length, 1);
  assert.ok(Math.abs(low.touches[0].x - 195) <= 1 && Math.abs(low.touches[0].y - (844 - 600)) <= 1,
    `the finger reads (${low.touches[0].x}, ${low.touches[0].y}) at 1 pixel per point`);
  assert.ok(Math.abs((await probe(page, "object Player")).x - held.x) < 0.01,
    `the still finger moved the character from x ${held.x}`);
  await touch("touchEnd", []);
  assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [390, 844]);
  const seen = (s) => s.shares.sky + s.shares.road;
  const game = await untilPicture(page, "run-adapted-390x844.png", (s) => seen(s) > 0.2);
  assert.ok(seen(game) > 0.2, `sky and road cover ${seen(game)}`);
  // Paused (at rest), as slow as ever: the buffer and the UI at the device's pixels
  // again, only the scene coarser.
  await page.keyboard.press("Escape");
  await waitForLine(page, "GameMotor.SetState: PAUSED", 5000);
  await reach(3, 1);
  await waitForFrames(page, (await page.evaluate(() => tavrikPage.frames)) + 30);
  const sharp = await state();
  assert.deepEqual([sharp.width, sharp.height, sharp.bufferRatio, sharp.sceneRatio], [1170, 2532, 3, 1]);
  assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [1170, 2532]);
  await page.screenshot({ path: path.join(ARTEFACTS, "pause-adapted-1170x2532.png") });
  // Back in the run: at once where the run had settled.
  const before = (await steps()).length;
  await page.keyboard.press("Escape");
  await reach(1, 1);
  assert.deepEqual((await steps())[before], [1, 1]);
  await page.evaluate(() => { window.burning = false; });
  await context.close();
});

test("a lost WebGL context pauses the run and says so; once restored the game draws again, paused", async () => {
  const context = await freshPhone();
  const { page, errors } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  await page.touchscreen.tap(195, 600);  // the run starts
  await waitForLine(page, "splineMovement OnLevelRunStarted", 5000);
  await waitForFrames(page, (await page.evaluate(() => tavrikPage.frames)) + 10);
  // As a phone under memory pressure does it.
  await page.evaluate(() => {
    window.loseContext = document.getElementById("canvas").getContext("webgl2")
      .getExtension("WEBGL_lose_context");
    loseContext.loseContext();
  });
  await page.locator("#message").waitFor({ state: "visible", timeout: 5000 });
  assert.match(await page.locator("#message").textContent(), /picture was lost/);
  await page.waitForFunction(() => getComputedStyle(document.getElementById("cover")).opacity === "1");
  const lost = colourStats(await shot(page, "context-lost-390x844.png"), { ink: INK });
  assert.ok(lost.shares.ink > 0.8, `the message's cover is ${lost.shares.ink} ink`);
  await waitForLine(page, "GameMotor.SetState: PAUSED", 2000);
  assert.equal((await probe(page, "state")).paused, true);
  // Nothing runs unseen: the character stays where it was, however long the wait,
  // and a touch in the dark reaches nothing.
  const z = (await probe(page, "object Player")).z;
  await page.touchscreen.tap(195, 600);
  await page.waitForTimeout(1000);
  assert.equal((await probe(page, "object Player")).z, z);
  assert.equal((await probe(page, "state")).touches.length, 0);

  const frames = await page.evaluate(() => tavrikPage.frames);
  await page.evaluate(() => loseContext.restoreContext());
  await page.waitForFunction(() => !tavrikPage.contextLost, null, { timeout: 5000 });
  await waitForFrames(page, frames + 5);
  assert.equal(await page.locator("#message").isVisible(), false);
  assert.ok(await hasLine(page, "Page: the WebGL context is back"));
  // The game draws again, on its pause view: the run waits for the player.
  const again = await untilPicture(page, "context-restored-390x844.png",
    (s) => s.colours > 30 && s.shares.road + s.shares.sky < 0.9);
  assert.ok(again.colours > 30, `only ${again.colours} colours: a blank picture`);
  assert.ok(again.commonest < 0.7, `one colour covers ${again.commonest}`);
  const log = (await gameLog(page)).map((e) => e.line);
  assert.equal(log.filter((l) => l.includes("GameMotor.SetState: RESUMING")).length, 0);
  assert.equal((await probe(page, "object Player")).z, z);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a context that comes back unable to draw leaves the game paused and says it cannot draw", async () => {
  const context = await freshPhone();
  const { page } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  await page.evaluate(() => {
    window.loseContext = document.getElementById("canvas").getContext("webgl2")
      .getExtension("WEBGL_lose_context");
    loseContext.loseContext();
  });
  await page.waitForFunction(() => tavrikPage.contextLost);
  // The restored context cannot make the game's programs.
  await page.evaluate(() => {
    WebGL2RenderingContext.prototype.linkProgram = function () {};
    loseContext.restoreContext();
  });
  await page.locator("#message").filter({ hasText: /cannot draw/ }).waitFor({ timeout: 5000 });
  assert.ok(await hasLine(page, "the game cannot draw in it"));
  assert.equal((await probe(page, "state")).paused, true);
  await context.close();
});

test("the first touch lets the sound start; the screen is kept awake while playing", async () => {
  const context = await freshPhone();
  await context.addInitScript(() => {
    window.wakeRequests = [];
    const request = navigator.wakeLock.request.bind(navigator.wakeLock);
    navigator.wakeLock.request = (kind) => (wakeRequests.push(kind), request(kind));
  });
  const { page } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  // Headless Chromium lets sound play at once; a phone's browser holds it until a
  // gesture. Hold it as a phone does.
  await page.evaluate(() => AL.currentCtx.audioCtx.suspend());
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => AL.currentCtx.audioCtx.state), "suspended");
  await page.touchscreen.tap(195, 422);
  await page.waitForFunction(() => AL.currentCtx.audioCtx.state === "running", null,
    { timeout: 3000 });
  // The game asks never to sleep while playing: the page holds a screen wake lock.
  await page.waitForFunction(() => !!(Module.tavrikWake && Module.tavrikWake.lock), null,
    { timeout: 3000 });
  assert.deepEqual(await page.evaluate(() => wakeRequests), ["screen"]);
  await context.close();
});

test("hiding the page pauses the game and its sound at once; showing it resumes", async () => {
  const context = await freshPhone();
  const { page } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  await page.touchscreen.tap(195, 422);  // a gesture: the sound may start
  await page.waitForFunction(() => AL.currentCtx.audioCtx.state === "running");
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState",
      { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  assert.equal((await probe(page, "state")).paused, false);
  await setHidden(true);
  assert.equal((await probe(page, "state")).paused, true);
  await page.waitForFunction(() => AL.currentCtx.audioCtx.state === "suspended", null,
    { timeout: 3000 });
  await setHidden(false);
  assert.equal((await probe(page, "state")).paused, false);
  await page.waitForFunction(() => AL.currentCtx.audioCtx.state === "running", null,
    { timeout: 3000 });
  // A lost focus pauses too, as it does in a window.
  await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
  assert.equal((await probe(page, "state")).paused, true);
  await page.evaluate(() => window.dispatchEvent(new FocusEvent("focus")));
  assert.equal((await probe(page, "state")).paused, false);
  await context.close();
});

test("a reload keeps the stored progress", async () => {
  const context = await freshPhone();
  const { page } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  assert.ok(await hasLine(page, "Current Level: 1"));
  // Four levels finished, saved through the game's store as a win saves it.
  await probe(page, "set-int Stats_MaxFinishedLevel 4");
  const stored = await page.evaluate(() => {
    const out = {};
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      out[k] = localStorage.getItem(k);
    }
    return out;
  });
  assert.equal(stored["tavrik-runner:Stats_MaxFinishedLevel"], "i:4");
  await page.reload({ waitUntil: "domcontentloaded" });
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  assert.ok(await hasLine(page, "Current Level: 5"),
    (await gameLog(page)).map((e) => e.line).join("\n"));
  // Nothing the game had stored went missing or changed on the way.
  const after = await page.evaluate((keys) => keys.map((k) => localStorage.getItem(k)),
    Object.keys(stored));
  assert.deepEqual(after, Object.values(stored));
  await context.close();
});

test("after a first visit the game starts and plays with the network off", async () => {
  const context = await freshPhone();
  const swFetches = () => server.requests.filter((r) => r.path === "/sw.js").length;
  const atStart = swFetches();
  const { page } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  // The service worker has cached this build once it controls the page.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 10000 });
  const build = await page.evaluate(() => tavrikPage.build);
  const caches = await page.evaluate(() => caches.keys());
  assert.deepEqual(caches, ["tavrik-runner-" + build]);
  // The worker's script came once in this visit; a visit under the worker does not ask
  // for it again on its own (the browser's own check after a navigation is enough).
  assert.equal(swFetches() - atStart, 1);
  const before = swFetches();
  await page.reload({ waitUntil: "domcontentloaded" });
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  await page.waitForTimeout(1500);
  assert.ok(swFetches() - before <= 1, `sw.js fetched ${swFetches() - before} times in one visit`);
  // Off: no server at all, and the browser offline.
  await server.close();
  await context.setOffline(true);
  try {
    await page.reload({ waitUntil: "domcontentloaded" });
    await waitForLine(page, "GameMotor.SetState: PLAYING");
    assert.equal(await page.evaluate(() => tavrikPage.failed), null);
    await waitForFrames(page, 30);
  } finally {
    await context.setOffline(false);
    server = await startServer(SITE);
    url = server.url + "runner.html";
    await context.close();
  }
});

test("a new build is what plays on the next visit, not the kept one", async () => {
  // A copy of the page that can become a "new build": the same files under a new hash.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tavrik-site-"));
  fs.cpSync(SITE, dir, { recursive: true });
  const own = await startServer(dir);
  const context = await freshPhone();
  try {
    const { page } = await openGame(context, own.url + "runner.html");
    await waitForLine(page, "GameMotor.SetState: PLAYING");
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, null,
      { timeout: 10000 });
    const old = await page.evaluate(() => tavrikPage.build);
    assert.deepEqual(await page.evaluate(() => caches.keys()), ["tavrik-runner-" + old]);

    const fresh = "0123456789ab";
    for (const f of ["runner.html", "sw.js"]) {
      const file = path.join(dir, f);
      fs.writeFileSync(file, fs.readFileSync(file, "utf8").split(old).join(fresh));
    }
    // The old build's worker still controls the page: it must hand over the new page
    // and the new build's files, not what it kept.
    await page.reload({ waitUntil: "domcontentloaded" });
    await waitForLine(page, "GameMotor.SetState: PLAYING");
    assert.equal(await page.evaluate(() => tavrikPage.build), fresh);
    assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller));
    const loaded = await page.evaluate(() =>
      performance.getEntriesByType("resource").map((e) => e.name)
        .filter((n) => /runner\.(js|wasm|data)\?/.test(n)));
    assert.equal(loaded.length, 3);
    for (const name of loaded) assert.ok(name.endsWith("?v=" + fresh), name);
  } finally {
    await context.close();
    await own.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
