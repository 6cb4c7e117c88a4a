// The memories screens in the real window, over a small vault in the
// temporary home: the memory build runs through our server, the memories
// screen lists what it made, the memory map draws its people and projects,
// and forgetting one memory takes it out of the list and out of the store.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { chooseClassicShell, confirmedVault, invoke, pageReady, paintedScreenshot, sessionForFile, untilGone } from "../lib/support.js";

const NOTES = {
  "Apollo.md": "# Apollo\n\n[[people/Ada Lovelace]] leads the [[projects/Apollo]] launch with [[people/Grace Hopper]].\n\n"
    + "We decided to ship [[projects/Apollo]] before the spring offsite.\n",
  "Garden.md": "# Garden\n\n[[people/Grace Hopper]] prefers tomatoes along the south wall of the roof.\n\n"
    + "- Water the seedlings every Tuesday evening\n",
};
const LAUNCH = "Ada Lovelace leads the Apollo launch with Grace Hopper.";
const SHIP = "We decided to ship Apollo before the spring offsite.";
const TOMATOES = "Grace Hopper prefers tomatoes along the south wall of the roof.";

const session = sessionForFile(async (env) => {
  confirmedVault(env, NOTES);
});
const shot = paintedScreenshot;

const cardTexts = (driver) => driver.executeScript(
  `return [...document.querySelectorAll(".mv-card .mv-fact")].map((e) => e.textContent);`);

async function activeTexts(driver) {
  const answer = await invoke(driver, "list_memories", { q: "", status: "active", limit: 1000 });
  assert.equal(answer.ok, true, JSON.stringify(answer));
  return answer.value.memories.map((m) => m.text);
}

async function openMenuItem(driver, label) {
  await driver.findElement(By.css('button[aria-label="More memory actions"]')).click();
  const item = await driver.wait(until.elementLocated(By.xpath(`//div[@role="menu"]/button[normalize-space(.)=${JSON.stringify(label)}]`)), 5000);
  await item.click();
}

test("a build over the vault fills the memories screen, the map draws it, and a forgotten memory leaves list and store", async () => {
  const { driver } = session;
  await chooseClassicShell(driver);
  const page = new URL(await driver.getCurrentUrl());
  page.search = new URLSearchParams({ view: "memories" }).toString();
  await driver.get(page.toString());
  await pageReady(driver);

  await driver.wait(until.elementLocated(By.xpath('//h1[normalize-space(.)="Memories"]')), 15000, "the memories screen");
  await driver.wait(async () => /memories · all on this device/.test(await driver.findElement(By.css(".mv-status")).getText()),
    30000, "the memory server answering");
  await openMenuItem(driver, "↻ Build memories");
  await driver.wait(async () => {
    const texts = await cardTexts(driver);
    return [LAUNCH, SHIP, TOMATOES].every((t) => texts.includes(t));
  }, 40000, "the built memories in the list");
  const stored = await activeTexts(driver);
  for (const text of [LAUNCH, SHIP, TOMATOES]) assert.ok(stored.includes(text), `${text} among ${stored}`);
  await shot(driver, "memories-01-list");

  await openMenuItem(driver, "◍ Memory map");
  await driver.wait(until.elementLocated(By.css(".mm-svg .mm-node")), 15000, "the map's entities");
  // The layout runs about a hundred animation frames; a loaded machine draws them slowly.
  const rested = await driver.wait(() => driver.executeScript("return window.__tavroSimRunning === false"), 45000)
    .catch(() => false);
  assert.ok(rested, `the layout still running: ${await driver.executeScript("return String(window.__tavroSimRunning)")}`);
  const drawn = await driver.executeScript(`return {
    entities: [...document.querySelectorAll(".mm-node")].map((g) => g.dataset.entity).sort(),
    lines: document.querySelectorAll(".mm-svg line").length,
    unpainted: [...document.querySelectorAll(".mm-svg line, .mm-svg circle")].filter((e) => getComputedStyle(e).stroke === "none").length,
    chips: [...document.querySelectorAll(".mm-chip")].map((c) => c.textContent),
  };`);
  assert.deepEqual(drawn.entities, ["Ada Lovelace", "Apollo", "Grace Hopper"]);
  assert.ok(drawn.lines >= 2, `lines drawn: ${drawn.lines}`);
  assert.equal(drawn.unpainted, 0, "every line and circle has a colour");
  assert.deepEqual(drawn.chips.sort(), ["People", "Projects"]);
  await shot(driver, "memories-02-map");
  await driver.findElement(By.css("body")).sendKeys(Key.ESCAPE);
  await untilGone(driver, By.css(".mm-backdrop"), 5000, "the map closing");

  const card = await driver.findElement(By.xpath(`//div[contains(@class,"mv-card")][.//span[@class="mv-fact" and text()=${JSON.stringify(TOMATOES)}]]`));
  await driver.actions().move({ origin: card }).perform();
  await card.findElement(By.xpath('.//button[normalize-space(.)="Forget"]')).click();
  await shot(driver, "memories-03-forget-confirm");
  await card.findElement(By.xpath('.//button[normalize-space(.)="Forget" and not(@title)]')).click();
  await driver.wait(async () => !(await cardTexts(driver)).includes(TOMATOES), 10000, "the forgotten memory leaving the list");
  const after = await activeTexts(driver);
  assert.ok(!after.includes(TOMATOES), `still stored: ${after}`);
  assert.ok(after.includes(LAUNCH));
  assert.ok((await cardTexts(driver)).includes(LAUNCH));
  await shot(driver, "memories-04-forgotten");
});
