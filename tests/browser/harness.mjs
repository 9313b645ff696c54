// What the browser tests and the measuring script share: Debian's Chromium through
// Playwright, a phone (390x844 points, touch, three pixels per point), the page served
// from build/web/site, and helpers that read what the game said in the page.
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { startServer } from "../../scripts/web-server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const SITE = path.resolve(process.env.TAVRIK_SITE || path.join(here, "../../build/web/site"));
export const ARTEFACTS = path.resolve(
  process.env.TAVRIK_ARTEFACTS || path.join(here, "../../build/web/browser-artefacts"));

export const PHONE = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    throw new Error("no chromium on PATH: run scripts/install-deps");
  }
}

export async function launch(extraArgs = []) {
  if (!fs.existsSync(path.join(SITE, "runner.html")))
    throw new Error(`no page in ${SITE}: build the web preset first`);
  fs.mkdirSync(ARTEFACTS, { recursive: true });
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    // Offline-friendly: no background fetches of Chromium's own. Root in CI has no sandbox.
    args: ["--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--no-sandbox", ...extraArgs],
  });
  return browser;
}

export { startServer };

// Opens the page in a new tab and keeps every console line and page error.
export async function openGame(context, url) {
  const page = await context.newPage();
  const consoleLines = [];
  const errors = [];
  page.on("console", (m) => consoleLines.push(m.text()));
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url, { waitUntil: "domcontentloaded" });
  return { page, consoleLines, errors };
}

// The game's log lines in this page (Module.tavrik.log: {time, line}).
export function gameLog(page) {
  return page.evaluate(() => (window.Module && Module.tavrik && Module.tavrik.log) || []);
}

// Waits for a log line containing `text`; returns its entry (time: ms since navigation).
export async function waitForLine(page, text, timeout = 30000) {
  const handle = await page.waitForFunction(
    (t) => {
      const log = (window.Module && Module.tavrik && Module.tavrik.log) || [];
      return log.find((e) => e.line.includes(t)) || false;
    },
    text,
    { timeout, polling: 50 });
  return handle.jsonValue();
}

export async function hasLine(page, text) {
  return (await gameLog(page)).some((e) => e.line.includes(text));
}

// Asks the running game (see tavrik_probe in platform/backends/web/WebRun.cpp).
export function probe(page, question) {
  return page.evaluate(
    (q) => JSON.parse(Module.ccall("tavrik_probe", "string", ["string"], [q])), question);
}

export function waitForFrames(page, n, timeout = 30000) {
  return page.waitForFunction((k) => window.tavrikPage && tavrikPage.frames >= k, n,
    { timeout, polling: 50 });
}

// One Chromium and one server of the page for a whole test file, made before its
// first test and closed after its last: `session.browser` and `session.url` (runner.html).
export function browserSession(before, after) {
  const session = { browser: null, server: null, url: null };
  before(async () => {
    session.browser = await launch();
    session.server = await startServer(SITE);
    session.url = session.server.url + "runner.html";
  });
  after(async () => {
    if (session.browser) await session.browser.close();
    if (session.server) await session.server.close();
  });
  return session;
}
