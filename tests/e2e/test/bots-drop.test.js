// A folder dragged from the file manager onto the bots rail becomes a code
// bot. A small window (build/tavro-drag-source) offers the folder the way a
// file manager does, and the pointer carries it over with xdotool.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { botListWhenUp, pageReady, paintedScreenshot as shot, repo, sessionForFile, SKIP_DEVICE_SETUP } from "../lib/support.js";

let folder;
const session = sessionForFile(async (env) => {
  folder = path.join(env.HOME, "code", "drop-site");
  mkdirSync(folder, { recursive: true });
  writeFileSync(path.join(folder, "README.md"), "# Drop site\n");
});

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const pointer = (...args) => execFileSync("xdotool", args.map(String), { env: session.env });

// The source window waits at (x, y) until it has been shown.
function dragSource(x, y, paths) {
  const source = spawn(path.join(repo, "build/tavro-drag-source"), [x, y, ...paths], { env: session.env, stdio: ["ignore", "pipe", "inherit"] });
  const shown = new Promise((resolve, reject) => {
    source.stdout.on("data", (d) => String(d).includes("ready") && resolve());
    source.once("exit", (code) => reject(new Error(`the drag source ended (${code})`)));
  });
  return { source, shown };
}

test("a folder dragged onto the rail becomes a code bot", async (t) => {
  const { driver } = session;
  await driver.executeScript(`localStorage.setItem("tavro-phase", "app"); ${SKIP_DEVICE_SETUP}`);
  await driver.navigate().refresh();
  await pageReady(driver);
  const rail = await driver.wait(until.elementLocated(By.css('nav.b-rail[aria-label="Bots"]')), 15000, "the bots rail");
  const list = await botListWhenUp(driver);
  if (list.error) {
    t.skip(`the bots engine does not answer in this build ("${list.error}")`);
    return;
  }
  const prompt = await driver.findElements(By.css('[role="dialog"][aria-label="Name your bot"]'));
  if (prompt.length) {
    await prompt[0].findElement(By.xpath('.//button[normalize-space(.)="Save name"]')).click();
    await driver.wait(until.stalenessOf(prompt[0]), 5000, "the name prompt to close");
  }

  const win = await driver.manage().window().getRect();
  const box = await rail.getRect();
  // Beside the window on the 1600 pixel wide test screen, or over its right edge.
  const sourceX = Math.min(win.x + win.width + 40, 1460);
  const { source, shown } = dragSource(sourceX, win.y + 40, [folder]);
  t.after(() => source.kill());
  await shown;
  const from = { x: sourceX + 60, y: win.y + 100 };
  const to = { x: Math.round(win.x + box.x + box.width / 2), y: Math.round(win.y + box.y + box.height / 2) };
  pointer("mousemove", from.x, from.y);
  await pause(200);
  pointer("mousedown", 1);
  for (let i = 1; i <= 12; i++) {
    pointer("mousemove", Math.round(from.x + ((to.x - from.x) * i) / 12), Math.round(from.y + ((to.y - from.y) * i) / 12));
    await pause(60);
  }
  await driver.wait(async () => (await rail.getAttribute("class")).includes("dropping"), 5000, "the rail to take the drag");
  await shot(driver, "bots-drop-01-over-rail");
  pointer("mouseup", 1);

  const toast = await driver.wait(until.elementLocated(By.xpath('//div[contains(@class,"b-toast")][contains(., "is ready to work in that folder.")]')),
    15000, "the code bot's toast");
  assert.match(await toast.getAttribute("textContent"), /is ready to work in that folder\./);
  assert.ok(!(await rail.getAttribute("class")).includes("dropping"));
  const bots = await botListWhenUp(driver);
  const made = (bots.data?.bots ?? []).find((b) => JSON.stringify(b).includes("drop-site"));
  assert.ok(made, "a bot that works in the dropped folder");
  await driver.wait(until.elementLocated(By.css(`button.b-bot[data-bot="${made.id}"]`)), 10000, "the new bot in the rail");
  await shot(driver, "bots-drop-02-code-bot");
});
