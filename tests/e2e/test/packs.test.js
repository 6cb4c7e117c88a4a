// The Library view in the real window: a shipped pack opens from the list,
// its memories go into the user's memories through our server, and the
// memories screen lists them.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { chooseClassicShell, confirmedVault, invoke, pageReady, paintedScreenshot, sessionForFile } from "../lib/support.js";

const FOCUS = "Focused work needs stretches of at least ninety minutes without interruptions.";
const NOTIFICATIONS = "Notifications stay off while a focus block runs.";

// Memory folders are chosen, so the first-build prompt stays out of the way.
const session = sessionForFile((env) => confirmedVault(env, { "welcome.md": "# Welcome\n" }));

async function openView(driver, view) {
  const page = new URL(await driver.getCurrentUrl());
  page.search = new URLSearchParams({ view }).toString();
  await driver.get(page.toString());
  await pageReady(driver);
}

const byText = (tag, text) => By.xpath(`//${tag}[normalize-space(.)=${JSON.stringify(text)}]`);

test("a shipped pack's memories are added from the Library and show on the memories screen", async () => {
  const { driver } = session;
  await chooseClassicShell(driver);
  await openView(driver, "library");
  await driver.wait(until.elementLocated(byText("h1", "Library")), 15000, "the Library view");
  const card = await driver.wait(until.elementLocated(By.xpath('//button[contains(@class,"pk-card")][.//span[normalize-space(.)="Deep work"]]')),
    40000, "the shipped packs once the server is up");
  await paintedScreenshot(driver, "packs-01-library");
  await card.click();

  await driver.wait(until.elementLocated(By.xpath(`//button[.//span[normalize-space(.)=${JSON.stringify(FOCUS)}]]`)), 15000, "the pack's memories");
  await driver.findElement(By.xpath('//button[starts-with(normalize-space(.),"Select all")]')).click();
  await paintedScreenshot(driver, "packs-02-selected");
  await driver.findElement(By.xpath('//button[contains(@class,"pk-add")]')).click();
  await driver.wait(until.elementLocated(By.xpath(`//button[@disabled][.//span[normalize-space(.)=${JSON.stringify(FOCUS)}]]`)),
    15000, "the memory shown as added");
  assert.equal((await driver.findElements(By.css(".pk-notice"))).length, 0, "no offline notice with the server up");
  await paintedScreenshot(driver, "packs-03-added");

  const listed = await invoke(driver, "list_memories", { q: "", status: "active", limit: 1000 });
  assert.equal(listed.ok, true, JSON.stringify(listed));
  const stored = listed.value.memories.map((m) => m.text);
  for (const text of [FOCUS, NOTIFICATIONS]) assert.ok(stored.includes(text), `${text} among ${stored}`);

  await openView(driver, "memories");
  await driver.wait(async () => {
    const texts = await driver.executeScript(`return [...document.querySelectorAll(".mv-card .mv-fact")].map((e) => e.textContent);`);
    return [FOCUS, NOTIFICATIONS].every((t) => texts.includes(t));
  }, 30000, "the pack's memories on the memories screen");
  await paintedScreenshot(driver, "packs-04-memories");
});
