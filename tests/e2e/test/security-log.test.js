// The Security log in the real window: forgetting a memory, hiding a note
// with its memories and exporting the memories, each done through the
// program's own commands on a small vault, are listed under their chips.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { builtMemories, confirmedVault, invoke, openBotsWindow, paintedScreenshot as shot, sessionForFile } from "../lib/support.js";

const NOTES = {
  "Flat.md": "# Flat\n\nThe old flat had a red door.\n",
  "Garden.md": "# Garden\n\nTomatoes grow along the south wall.\n",
};

let vault = "";
const session = sessionForFile(async (env) => {
  vault = confirmedVault(env, NOTES);
});

const titlesUnderChip = async (driver, chip) => {
  await driver.findElement(By.xpath(`//div[@aria-label="Filter"]//button[normalize-space(.)="${chip}"]`)).click();
  await driver.wait(async () => (await driver.findElement(By.xpath(`//div[@aria-label="Filter"]//button[normalize-space(.)="${chip}"]`))
    .getAttribute("aria-pressed")) === "true", 5000, `the chip ${chip}`);
  await driver.sleep(500);
  return driver.executeScript("return [...document.querySelectorAll('.sl-title')].map((e) => e.firstChild.textContent)");
};

test("forgetting, hiding a note and exporting memories are listed under their chips", async () => {
  const { driver } = session;
  await builtMemories(driver, vault, (memories) => memories.some((m) => m.text.includes("red door")) && memories.some((m) => m.text.includes("Tomatoes")));
  const { value: { memories } } = await invoke(driver, "list_memories", { q: "red door", status: "active", limit: 10 });
  const forgot = await invoke(driver, "forget_apply", { topic: "red door", mode: "forget", memories: [{ id: memories[0].id, action: "delete" }], files: [] });
  assert.equal(forgot.ok, true, JSON.stringify(forgot));
  const hidden = await invoke(driver, "ignore_cascade", { path: `${vault}/Garden.md`, kind: "file", removeMemories: true });
  assert.equal(hidden.value?.removedMemories, true, JSON.stringify(hidden));
  const exported = await invoke(driver, "memories_export", {});
  assert.equal(exported.ok, true, JSON.stringify(exported));

  await (await openBotsWindow(driver)).click();
  const menu = await driver.wait(until.elementLocated(By.css('[role="menu"][aria-label="Account"]')), 5000, "the account menu");
  await menu.findElement(By.xpath('.//button[normalize-space(.)="Settings"]')).click();
  const field = await driver.wait(until.elementLocated(By.css('input[aria-label="Search settings"]')), 10000, "the settings search");
  await field.sendKeys("audit");
  const found = await driver.wait(until.elementLocated(By.css('[role="listbox"][aria-label="Settings found"]')), 5000, "the results");
  await found.findElement(By.xpath('.//li[.//span[normalize-space(.)="Security log"]]')).click();
  await driver.wait(until.elementLocated(By.xpath('//div[@aria-label="Filter"]')), 10000, "the security log's chips");

  assert.deepEqual(await titlesUnderChip(driver, "Memories forgotten"), ["Memory forgotten"]);
  assert.deepEqual(await titlesUnderChip(driver, "Sources hidden"), ["Source hidden, its memories removed"]);
  assert.deepEqual(await titlesUnderChip(driver, "Exports"), ["Memories exported"]);
  const all = await titlesUnderChip(driver, "All sensitive");
  for (const title of ["Memory forgotten", "Source hidden, its memories removed", "Memories exported"]) assert.ok(all.includes(title), all.join(", "));
  await shot(driver, "security-log-01-all");
});
