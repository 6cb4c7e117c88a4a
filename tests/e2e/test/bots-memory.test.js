// The bots interface's Memory page in the real window, over a small vault in
// the temporary home: the built memories come through our server's pages,
// a notes folder of the Sources tab opens in the notes browser, and a memory
// unlinked from a person and linked again shows that person in its links.
// The files source's settings are the memory locations; a dictation app
// still to set up is offered under "Add a source", and its setup card finds
// the app's history once it is on this computer.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { botsInterfaceReady, botsRoute, builtMemories, confirmedVault, invoke, paintedScreenshot as shot, sessionForFile, untilFound } from "../lib/support.js";

const NOTES = {
  "Apollo.md": "# Apollo\n\n[[people/Ada Lovelace]] leads the [[projects/Apollo]] launch with [[people/Grace Hopper]].\n",
  "Garden.md": "# Garden\n\n[[people/Grace Hopper]] prefers tomatoes along the south wall of the roof.\n",
};
const TOMATOES = "Grace Hopper prefers tomatoes along the south wall of the roof.";

let vault = "";
let home = "";
const session = sessionForFile(async (env) => {
  vault = confirmedVault(env, NOTES);
  home = env.HOME;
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

test("the Sources tab sets files up through the memory locations, and offers a dictation app whose card finds its history", async () => {
  const { driver } = session;
  await driver.findElement(By.xpath('//button[@role="tab" and normalize-space(.)="Sources"]')).click();
  await (await untilFound(driver, By.xpath('//div[@class="mp-detail"]//button[normalize-space(.)="Settings"]'), 10000,
    "the files source's settings")).click();
  const locations = await untilFound(driver, By.css(`.mp-settings .b-path[title="${vault}"]`), 10000, "the vault among the memory locations");
  assert.equal(await locations.getAttribute("textContent"), vault);
  const offered = await untilFound(driver,
    By.xpath('//*[@aria-label="Sources"]//button[contains(@class,"dim")][.//span[normalize-space(.)="Wispr Flow"]]'), 15000,
    "Wispr Flow under Add a source");
  await driver.wait(async () => /Not found/.test(await offered.getAttribute("textContent")), 15000, "its status line");
  await offered.click();
  const panel = await untilFound(driver, By.css(".mp-detail .mp-settings"), 10000, "the setup card, opened by itself");
  await driver.wait(async () => /Wispr Flow is not on this device yet/.test(await panel.getAttribute("textContent")), 10000,
    "the card of an app not found");
  await shot(driver, "bots-memory-04-add-source");

  const history = path.join(home, ".config", "Wispr Flow", "history");
  mkdirSync(history, { recursive: true });
  writeFileSync(path.join(history, "standup.txt"), "Ada moves the launch review to Thursdays.\n");
  await panel.findElement(By.xpath('.//button[normalize-space(.)="Check again"]')).click();
  await driver.wait(async () => /of 1\s*notes read/.test(await panel.getAttribute("textContent")), 15000, "the history found")
    .catch(async (error) => assert.fail(`${error.message}: ${await panel.getAttribute("textContent")}`));
  const detail = await driver.findElement(By.css(".mp-detail")).getAttribute("textContent");
  assert.match(detail, /No memories yet/);
  assert.match(detail, /Set up/);
});
