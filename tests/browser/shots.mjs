// The game's screenshot set in the browser (a tool, not a test: nothing is judged), in
// headless Chromium as a 390x844 phone at 3 pixels per point, once as the page is and
// once with a 47-point top inset (?safe-area=47,0,0,0):
//   start        the start with its hint        settings     the settings card
//   collect      a "+N" pop-up                  hit          a "-N" pop-up and the edge flash
//   finish       the finish counter counting    stop         the stop at a finish line
//   win          the win with its celebration   lose         the lose view
//   level100000  level 100,000's HUD in a run
// The page's bot plays ("bot" in the probe); each moment is caught in the frame the
// game shows it and held there ("hold on": no game time passes, the frame drawn at the
// device's own pixels), then photographed and let go.
//   node tests/browser/shots.mjs [FOLDER]   (default build/web/browser-artefacts/shots)
// Files: browser-MOMENT-390x844@3x.png and browser-MOMENT-390x844@3x-inset47.png. A
// moment the bot's run did not give in time is said on stderr and left out.
import fs from "node:fs";
import path from "node:path";
import { ARTEFACTS, PHONE, SITE, launch, startServer, openGame, waitForLine, probe } from "./harness.mjs";

const folder = path.resolve(process.argv[2] || path.join(ARTEFACTS, "shots"));
const LEVEL_KEY = "Stats_MaxFinishedLevel";

// Lets the game go on (from the last moment held, if any) and holds it again in the
// first frame where `when` holds, or `after` frames later; true once held. `when` is
// the source of a function of `ask` (the probe) and `state` (the game's state), made
// once, so it may keep what it saw. `stopBot`: the bot is sent away when it holds,
// before it goes on past the moment (it presses a finish view's button after a second).
async function holdWhen(page, when, { after = 0, stopBot = false, timeout = 90000 } = {}) {
  await page.evaluate(({ when, after, stopBot }) => {
    const ask = (q) => JSON.parse(Module.ccall("tavrik_probe", "string", ["string"], [q]));
    const test = new Function(`return (${when});`)();
    // The game's state, as its last "GameMotor.SetState: STATE" line says.
    const state = () => {
      const log = Module.tavrik.log;
      for (let i = log.length - 1; i >= 0; i--) {
        const m = /GameMotor\.SetState: (\w+)/.exec(log[i].line);
        if (m) return m[1];
      }
      return "";
    };
    if (!window.shotsFrame) {
      // After every frame the game drew, in the frame itself: the next one is held.
      window.shotsFrame = Module.tavrikFrame;
      Module.tavrikFrame = (n) => {
        window.shotsFrame(n);
        if (window.shotsCheck) window.shotsCheck(n);
      };
    }
    const watch = window.shotsWatch = { seen: -1, held: false };
    window.shotsCheck = (n) => {
      if (watch.held) return;
      if (watch.seen < 0 && test(ask, state)) {
        watch.seen = n;
        if (stopBot) ask("bot off");
      }
      if (watch.seen >= 0 && n - watch.seen >= after) {
        ask("hold on");
        watch.held = true;
      }
    };
    // Only now: the moment may come in the very next frame (the win view shows one
    // frame after the stop).
    ask("hold off");
  }, { when, after, stopBot });
  try {
    await page.waitForFunction(() => window.shotsWatch.held, null, { timeout, polling: 50 });
    return true;
  } catch {
    await page.evaluate(() => { window.shotsCheck = null; });
    return false;
  }
}

// The held frame once drawn at the device's pixels, saved (the game stays held).
async function shoot(page, file) {
  await page.waitForFunction(() => {
    const st = JSON.parse(Module.ccall("tavrik_probe", "string", ["string"], ["state"]));
    return st.bufferRatio === st.deviceRatio && st.sceneRatio === st.deviceRatio;
  }, null, { timeout: 10000, polling: 50 });
  await page.waitForTimeout(300);  // a few frames drawn at that size
  await page.screenshot({ path: path.join(folder, file) });
  console.log(`${file}`);
}

async function tap(page, name) {
  await probe(page, "hold off");
  const r = await probe(page, "ui " + name);
  if (!r.found || !r.shown) throw new Error(`no ${name} to tap`);
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
}

const frames = (page) => page.evaluate(() => tavrikPage.frames);
async function nextFrames(page, n) {
  const k = (await frames(page)) + n;
  await page.waitForFunction((k) => tavrikPage.frames >= k, k, { timeout: 30000, polling: 50 });
}

// The page again from the store, `level` the next to play.
async function reloadAt(page, level) {
  await probe(page, "hold off");
  await probe(page, "bot off");
  await probe(page, `set-int ${LEVEL_KEY} ${level - 1}`);
  await page.reload({ waitUntil: "domcontentloaded" });
  await waitForLine(page, `Current Level: ${level}`);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  await nextFrames(page, 5);
}

const popups = `(ask) => ask("text Popup").texts`;
const counter = `(ask) => ask("text FinishCounter").texts[0] || ""`;
const moments = {
  collect: `(ask) => (${popups})(ask).some((t) => t.startsWith("+")) && !(${counter})(ask)`,
  hit: `(ask) => (${popups})(ask).some((t) => t.startsWith("-")) && !(${counter})(ask) &&
    !ask("ui LoseContent").shown`,
  finish: `(ask) => /^\\d+$/.test((${counter})(ask)) &&
    (${popups})(ask).some((t) => t.startsWith("-"))`,
  stop: `(ask) => (${counter})(ask).includes("<")`,
  // The level over, its view counting the earnings up (frame after frame they change).
  win: `(() => {
    let last = "";
    return (ask, state) => {
      const earned = ask("text Earnings").texts[0] || "";
      const counting = earned !== last;
      last = earned;
      return state() === "FINISHED" && ask("ui WinContent").shown && counting;
    };
  })()`,
  lose: `(ask) => ask("ui LoseContent").shown`,
};

async function shootSet(browser, url, suffix) {
  const name = (moment) => `browser-${moment}-390x844@3x${suffix}.png`;
  const missed = [];
  const take = async (page, moment, when, options) => {
    if (await holdWhen(page, when, options)) await shoot(page, name(moment));
    else missed.push(moment);
  };
  const context = await browser.newContext(PHONE);
  const { page, errors } = await openGame(context, url);
  try {
    await waitForLine(page, "GameMotor.SetState: PLAYING");
    // The start as a new player finds it: the hint shows until the first touch.
    await nextFrames(page, 20);
    await take(page, "start", "() => true");
    // The views stay active while hidden (faded out): frames are waited for instead,
    // well past their fades of a quarter second.
    await tap(page, "ButtonSettings");
    await take(page, "settings", "() => true", { after: 15 });
    await tap(page, "ButtonClose");
    await nextFrames(page, 15);

    // Level 1 played by the planner: a collect, the finish stretch, the stop, the win.
    await probe(page, "bot perfect");  // from the next frame on
    await take(page, "collect", moments.collect, { after: 3 });
    await take(page, "finish", moments.finish, { after: 2 });
    await take(page, "stop", moments.stop);
    await take(page, "win", moments.win, { after: 2, stopBot: true });

    // A hit that the run survives: the human-like player on level 2 takes some.
    await reloadAt(page, 2);
    await probe(page, "bot human 1");
    await take(page, "hit", moments.hit, { after: 2 });
    // One who never steers loses level 2 at its first obstacle.
    await reloadAt(page, 2);
    await probe(page, "bot idle");
    await take(page, "lose", moments.lose, { after: 6, stopBot: true });

    // The HUD at level 100,000, in a run.
    await reloadAt(page, 100000);
    await probe(page, "bot perfect");
    await waitForLine(page, "splineMovement OnLevelRunStarted", 20000);
    await take(page, "level100000", "() => true", { after: 30 });
  } finally {
    if (errors.length) console.error(`page errors${suffix}: ${errors.join("; ")}`);
    await context.close();
  }
  if (missed.length) console.error(`not caught${suffix || " (no inset)"}: ${missed.join(", ")}`);
  return missed;
}

fs.mkdirSync(folder, { recursive: true });
const browser = await launch();
const server = await startServer(SITE);
let missed = [];
try {
  const url = server.url + "runner.html";
  missed = missed.concat(await shootSet(browser, url, ""));
  missed = missed.concat(await shootSet(browser, url + "?safe-area=47,0,0,0", "-inset47"));
} finally {
  await browser.close();
  await server.close();
}
console.log(`in ${folder}`);
process.exitCode = missed.length ? 1 : 0;
