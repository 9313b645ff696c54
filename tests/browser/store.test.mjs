// The game's progress in the page: a second tab of the game never writes over the
// first one's, a storage that is full or switched off costs the progress of this
// visit only (and says so), and a stored value the game cannot play is brought back
// into range instead of failing every level.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { PHONE, SITE, launch, startServer, openGame, gameLog, waitForLine, hasLine, probe }
  from "./harness.mjs";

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

const LEVEL_KEY = "tavrik-runner:Stats_MaxFinishedLevel";

function stored(page) {
  return page.evaluate(() => {
    const out = {};
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      out[k] = localStorage.getItem(k);
    }
    return out;
  });
}

// Writes through the game's store until its log says `text` (a tab learns whether it
// owns the progress a moment after it starts).
async function writeUntilLine(page, write, text, timeout = 15000) {
  const end = Date.now() + timeout;
  while (!(await hasLine(page, text))) {
    if (Date.now() > end)
      assert.fail(`no line "${text}" in:\n` + (await gameLog(page)).map((e) => e.line).join("\n"));
    await probe(page, write);
    await page.waitForTimeout(200);
  }
}

test("a second tab of the game plays on unsaved and never overwrites the first one's progress",
  async () => {
    const context = await browser.newContext(PHONE);
    const first = await openGame(context, url);
    await waitForLine(first.page, "GameMotor.SetState: PLAYING");
    await probe(first.page, "set-int Stats_MaxFinishedLevel 4");
    assert.equal((await stored(first.page))[LEVEL_KEY], "i:4");

    const second = await openGame(context, url);
    await waitForLine(second.page, "GameMotor.SetState: PLAYING");
    assert.ok(await hasLine(second.page, "Current Level: 5"));  // it read the progress
    await writeUntilLine(second.page, "set-int Stats_MaxFinishedLevel 9",
      "another tab of the game has this site's progress open");
    await waitForLine(second.page, "Save notice shown: progress is not being saved");
    assert.equal((await stored(first.page))[LEVEL_KEY], "i:4");

    // The first tab saves on as before.
    await probe(first.page, "set-int Stats_MaxFinishedLevel 6");
    assert.equal((await stored(second.page))[LEVEL_KEY], "i:6");
    await first.page.waitForTimeout(500);
    assert.ok(!(await hasLine(first.page, "another tab")));
    assert.ok(!(await hasLine(first.page, "Save notice shown")));
    await context.close();
  });

test("a storage that is full or switched off says so, and the game plays on", async () => {
  const cases = [
    {
      name: "full",
      init: () => {
        Storage.prototype.setItem = function () {
          throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        };
      },
      line: "the browser refused to save",
    },
    {
      name: "switched off",
      init: () => {
        Object.defineProperty(window, "localStorage", {
          get() { throw new DOMException("Access is denied for this document.", "SecurityError"); },
        });
      },
      line: "the browser's local storage cannot be used (SecurityError",
    },
  ];
  for (const c of cases) {
    const context = await browser.newContext(PHONE);
    await context.addInitScript(c.init);
    const { page, errors } = await openGame(context, url);
    await waitForLine(page, "GameMotor.SetState: PLAYING");
    await writeUntilLine(page, "set-int Stats_MaxFinishedLevel 2", c.line);
    await waitForLine(page, "Save notice shown: progress is not being saved");
    assert.deepEqual(errors, [], c.name);
    await context.close();
  }
});

test("writes made together (a purchase) are stored together or not at all", async () => {
  const context = await browser.newContext(PHONE);
  const { page } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  // This tab owns the progress a moment after it starts; until then writes wait.
  const end = Date.now() + 15000;
  while ((await stored(page))["tavrik-runner:IncomeLevel"] !== "i:2") {
    assert.ok(Date.now() < end, "the tab never saved");
    await probe(page, "set-int IncomeLevel 2");
    await page.waitForTimeout(200);
  }

  // Both reach the storage.
  assert.deepEqual(await probe(page, "set-ints ShieldLevel 4 StartingLevel 6"),
    { saved: true });
  let now = await stored(page);
  assert.equal(now["tavrik-runner:ShieldLevel"], "i:4");
  assert.equal(now["tavrik-runner:StartingLevel"], "i:6");

  // The browser refuses the second: the first is put back and the game reads both as before.
  await page.evaluate(() => {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k, v) {
      if (k === "tavrik-runner:StartingLevel")
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      return set.call(this, k, v);
    };
  });
  assert.deepEqual(await probe(page, "set-ints ShieldLevel 5 StartingLevel 7"),
    { saved: false });
  now = await stored(page);
  assert.equal(now["tavrik-runner:ShieldLevel"], "i:4");
  assert.equal(now["tavrik-runner:StartingLevel"], "i:6");
  assert.deepEqual(await probe(page, "get-int ShieldLevel"), { value: 4 });
  assert.deepEqual(await probe(page, "get-int StartingLevel"), { value: 6 });
  assert.ok(await hasLine(page, "the browser refused to save 'StartingLevel'"));
  assert.equal(now["tavrik-runner:IncomeLevel"], "i:2");
  await context.close();
});

test("a stored starting level of 0 reads as 1 with one line, and the level is played", async () => {
  const context = await browser.newContext(PHONE);
  const { page } = await openGame(context, url);
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  await page.evaluate(() => localStorage.setItem("tavrik-runner:StartingLevel", "i:0"));
  await page.reload({ waitUntil: "domcontentloaded" });
  await waitForLine(page, "GameMotor.SetState: PLAYING");
  const lines = (await gameLog(page)).map((e) => e.line);
  const said = lines.filter((l) => l.includes("Storage: stored StartingLevel"));
  assert.deepEqual(said, ["Storage: stored StartingLevel 0 is out of range (1 to 10000); reading 1"]);
  await context.close();
});
