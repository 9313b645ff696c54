// The page on a phone with a notch and turned on its side: the device's safe-area
// insets (CSS env(), or forced by ?safe-area= as screenshots do) reach the game in
// points and its controls move inside them; a turned phone gets the landscape layout
// with buttons a finger can hit. Screenshots at the phone's three pixels per point
// are kept in ARTEFACTS.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { ARTEFACTS, PHONE, browserSession, waitForLine, probe, waitForFrames } from "./harness.mjs";

const session = browserSession(before, after);

const nextFrames = async (page, n) =>
  waitForFrames(page, (await page.evaluate(() => tavrikPage.frames)) + n);

// The game's own view of the insets, once it has them (they come with a frame).
async function safeAreaSeen(page, want) {
  await page.waitForFunction((w) => {
    const st = JSON.parse(Module.ccall("tavrik_probe", "string", ["string"], ["state"]));
    return JSON.stringify(st.safeArea) === JSON.stringify(w);
  }, want, { timeout: 10000, polling: 50 });
  await nextFrames(page, 3);  // laid out
}

async function phoneAt(address, setUp) {
  const context = await session.browser.newContext(PHONE);
  const page = await context.newPage();
  if (setUp) await setUp(page);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(address, { waitUntil: "domcontentloaded" });
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  return { context, page, errors };
}

test("the device's safe-area insets reach the game, which keeps its top row under them", async () => {
  // As a notched phone reports them: Chromium's own override of env(safe-area-inset-*).
  const { context, page, errors } = await phoneAt(session.url, async (p) => {
    const cdp = await p.context().newCDPSession(p);
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34 } });
  });
  await safeAreaSeen(page, [47, 0, 34, 0]);
  assert.ok((await page.evaluate(() => Module.tavrik.log.map((e) => e.line)))
    .includes("Page: safe area 47,0,34,0 points (top, right, bottom, left)"));
  const pause = await probe(page, "ui ButtonPause");
  assert.ok(pause.found && pause.shown);
  assert.ok(pause.y >= 47 && pause.y < 47 + 30, `the pause button's top at ${pause.y} pt`);
  const cards = await probe(page, "ui Upgrades");
  assert.ok(cards.y + cards.height <= 844 - 34 + 0.5, `the cards end at ${cards.y + cards.height} pt`);
  assert.deepEqual(errors, []);
  await context.close();
});

test("?safe-area= forces a 47-point top inset; without it the top row sits near the edge", async () => {
  for (const [name, address, top] of [["game-390x844@3x.png", session.url, 0],
    ["game-390x844@3x-inset47.png", session.url + "?safe-area=47,0,0,0", 47]]) {
    const { context, page, errors } = await phoneAt(address);
    await safeAreaSeen(page, [top, 0, 0, 0]);
    for (const button of ["ButtonPause", "ButtonHome", "ButtonSettings", "Wallet"]) {
      const r = await probe(page, "ui " + button);
      assert.ok(r.shown, button);
      assert.ok(r.y >= top && r.y < top + 30, `${button}'s top at ${r.y} pt, the inset ${top}`);
    }
    await page.screenshot({ path: path.join(ARTEFACTS, name) });
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test("a turned phone lays the game out in landscape: whole-width canvas, buttons of 44 points", async () => {
  const { context, page, errors } = await phoneAt(session.url + "?safe-area=0,47,21,47");
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => {
    const st = JSON.parse(Module.ccall("tavrik_probe", "string", ["string"], ["state"]));
    return st.width === Math.round(844 * st.bufferRatio) && st.height === Math.round(390 * st.bufferRatio);
  }, null, { timeout: 10000, polling: 50 });
  await safeAreaSeen(page, [0, 47, 21, 47]);
  await nextFrames(page, 20);
  await page.screenshot({ path: path.join(ARTEFACTS, "start-844x390@3x-turned.png") });
  for (const button of ["ButtonPause", "ButtonHome", "ButtonSettings", "UpgradeShield"]) {
    const r = await probe(page, "ui " + button);
    assert.ok(r.shown, button);
    assert.ok(r.width >= 44 && r.height >= 44, `${button} is ${r.width}x${r.height} pt`);
    assert.ok(r.x >= 47 - 0.5 && r.x + r.width <= 844 - 47 + 0.5, `${button} at x ${r.x}..${r.x + r.width}`);
    assert.ok(r.y + r.height <= 390 - 21 + 0.5, `${button} ends at ${r.y + r.height} pt`);
  }
  // A run on its side: the character runs, the row stands at the bottom.
  await page.touchscreen.tap(422, 200);
  await waitForLine(page, "splineMovement OnLevelRunStarted", 5000);
  await nextFrames(page, 60);
  const row = await probe(page, "ui Progress");
  assert.ok(row.y > 390 / 2, `the level row's top at ${row.y} pt during the run`);
  await page.screenshot({ path: path.join(ARTEFACTS, "run-844x390@3x-turned.png") });
  assert.deepEqual(errors, []);
  await context.close();
});
