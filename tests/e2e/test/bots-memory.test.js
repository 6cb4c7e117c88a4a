// The bots interface's Memory page in the real window, over a small vault in
// the temporary home: the built memories come through our server's pages,
// a notes folder of the Sources tab opens in the notes browser, and a memory
// unlinked from a person and linked again shows that person in its links.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { botsInterfaceReady, botsRoute, builtMemories, confirmedVault, invoke, paintedScreenshot as shot, sessionForFile, untilFound } from "../lib/support.js";

const NOTES = {
  "Apollo.md": "# Apollo\n\n[[people/Ada Lovelace]] leads the [[projects/Apollo]] launch with [[people/Grace Hopper]].\n",
  "Garden.md": "# Garden\n\n[[people/Grace Hopper]] prefers tomatoes along the south wall of the roof.\n",
};
const TOMATOES = "Grace Hopper prefers tomatoes along the south wall of the roof.";

let vault = "";
const session = sessionForFile(async (env) => {
  vault = confirmedVault(env, NOTES);
});

const rowTexts = (driver) => driver.executeScript(
  `return [...document.querySelectorAll(".mp-row .mp-text")].map((e) => e.textContent);`);

test("the Memory page lists the built memories, opens a notes folder and links a memory to a person again", async () => {
  const { driver } = session;
  await botsInterfaceReady(driver);
  await builtMemories(driver, vault, (memories) => memories.some((m) => m.text === TOMATOES));
  const entities = await invoke(driver, "entities_build", {});
  assert.equal(entities.ok, true, JSON.stringify(entities));

  await driver.findElement(By.xpath('//nav[@aria-label="Bots"]//button[normalize-space(.)="Memory"]')).click();
  await driver.wait(async () => (await rowTexts(driver)).includes(TOMATOES), 20000, "the memory in the page's list");
  await shot(driver, "bots-memory-01-memories");

  await driver.findElement(By.xpath('//button[@role="tab" and normalize-space(.)="Sources"]')).click();
  const folder = await untilFound(driver, By.css(`button.mp-rail-row[title="${vault}"]`), 10000, "the vault among the folders");
  assert.match(await folder.getAttribute("textContent"), /^vault/);
  await folder.click();
  await driver.wait(until.elementLocated(By.css(".mp-sub .notes-view")), 15000, "the notes browser in the folder view");
  await shot(driver, "bots-memory-02-folder");
  await driver.findElement(By.xpath('//button[normalize-space(.)="← Back to Sources"]')).click();

  await driver.findElement(By.xpath('//button[@role="tab" and normalize-space(.)="Memories"]')).click();
  const row = await untilFound(driver,
    By.xpath(`//div[contains(@class,"mp-row")][.//div[@class="mp-text" and text()=${JSON.stringify(TOMATOES)}]]`), 15000, "the row");
  const memoryId = Number(await row.getAttribute("data-memory-id"));
  await driver.actions().move({ origin: row }).perform();
  await row.findElement(By.xpath('.//button[normalize-space(.)="Link"]')).click();
  const panelText = () => row.findElement(By.css(".mp-panel")).getAttribute("textContent");
  // The entity build linked Grace Hopper to the memory that names her; unlinked, she links again.
  const unlink = await untilFound(driver, By.css('.mp-row.open button[aria-label="Unlink Grace Hopper"]'), 10000, "the found link");
  await unlink.click();
  await driver.wait(async () => /Not linked to anyone yet\./.test(await panelText()), 10000, "the link gone");
  const field = await row.findElement(By.css('input[aria-label="Link to"]'));
  await field.sendKeys("grace hopper");
  await row.findElement(By.css('.mp-panel form button[type="submit"]')).click();
  await driver.wait(async () => /Grace Hopper/.test(await panelText()), 10000, "the linked person in the row's links")
    .catch(async (error) => assert.fail(`${error.message}: ${await panelText()} ${await row.getAttribute("textContent")}`));
  await shot(driver, "bots-memory-03-linked");
  const { data } = await botsRoute(driver, "bots_memory_links", { memoryId });
  assert.deepEqual(data.entities.map((e) => e.displayName), ["Grace Hopper"]);
});
