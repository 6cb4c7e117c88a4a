// The Apps and tools page in the real window, over a temporary home whose
// Cursor lists one MCP app that needs a key: the scan finds it, bringing it
// over leaves the key and Cursor's file behind, the bots' app list then
// shows it working, a typed key makes it ready, and the Apps dialog of the
// rail lists it as connected next to the memory offer.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { botListWhenUp, pageReady, paintedScreenshot as shot, repo, sessionForFile, SKIP_DEVICE_SETUP } from "../lib/support.js";

const FAKE_APP = path.join(repo, "zelko/test/bots/fake_mcp_server.js");
const cursorFile = (home) => path.join(home, ".cursor", "mcp.json");

const session = sessionForFile(async (env) => {
  mkdirSync(path.join(env.HOME, ".cursor"), { recursive: true });
  const items = { command: process.execPath, args: [FAKE_APP, path.join(env.HOME, "items.txt")], env: { ITEMS_TOKEN: "kept-in-cursor" } };
  writeFileSync(cursorFile(env.HOME), JSON.stringify({ mcpServers: { items } }, null, 2));
});

const button = (driver, text, within = "") =>
  driver.wait(until.elementLocated(By.xpath(`${within}//button[normalize-space(.)="${text}"]`)), 10000, `the button "${text}"`);
const textOf = (element) => element.getAttribute("textContent");
const block = '//section[@aria-label="Brought over from your other AI apps"]';

async function rowLine(driver, within, title) {
  const line = await driver.wait(until.elementLocated(
    By.xpath(`${within}//div[contains(@class,"b-row")][.//div[@class="b-row-title" and normalize-space(.)="${title}"]]//div[@class="b-row-line"]`)),
  30000, `the row ${title}`);
  return textOf(line);
}

test("an app found in Cursor comes over without its key and is ready once the key is typed", async () => {
  const { driver, env } = session;
  const before = readFileSync(cursorFile(env.HOME), "utf8");
  await driver.executeScript(`localStorage.setItem("tavro-phase", "app"); localStorage.setItem("tavro-theme", "light"); ${SKIP_DEVICE_SETUP}`);
  await driver.navigate().refresh();
  await pageReady(driver);
  await driver.wait(until.elementLocated(By.css('nav.b-rail[aria-label="Bots"]')), 15000, "the bots rail");
  const list = await botListWhenUp(driver);
  if (!list.error && !list.data.name_prompt_done) {
    const prompt = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Name your bot"]')), 10000, "the name prompt");
    await (await button(driver, "Save name")).click();
    await driver.wait(until.stalenessOf(prompt), 5000, "the name prompt to close");
  }
  await driver.findElement(By.css('.b-rail-foot button[aria-label="Account"]')).click();
  await (await button(driver, "Settings", '//*[@role="menu"]')).click();
  await (await button(driver, "Apps and tools", '//nav[@aria-label="Settings"]')).click();
  await driver.wait(until.elementLocated(By.xpath('//p[.="No apps connected yet."]')), 30000, "the empty app list");
  await shot(driver, "settings-apps-01-page");

  await (await button(driver, "Look for apps", block)).click();
  const found = await driver.wait(until.elementLocated(By.css(".b-scan-item")), 30000, "the app found in Cursor");
  assert.equal(await textOf(await found.findElement(By.css(".b-scan-name"))), "Items");
  assert.equal(await textOf(await found.findElement(By.css(".b-row-line"))), "From Cursor, ~/.cursor/mcp.json. 1 key to add again");
  assert.equal(await found.findElement(By.css("input")).isSelected(), true);
  await shot(driver, "settings-apps-02-found");

  await (await button(driver, "Bring over 1", block)).click();
  const status = await driver.wait(until.elementLocated(By.css(`${"section[aria-label='Brought over from your other AI apps']"} [role="status"]`)), 30000, "the result");
  assert.equal(await textOf(status), "Brought over 1 app. Nothing was changed in the other apps.");
  assert.equal(await rowLine(driver, block, "Items"), "From Cursor, ~/.cursor/mcp.json. Needs one key before your bots can use it.");
  assert.equal(readFileSync(cursorFile(env.HOME), "utf8"), before, "Cursor's file is left as it was");
  // The page's own list looks again a moment after the change and finds the app started.
  await driver.wait(async () => (await rowLine(driver, "", "Items").catch(() => "")) === "2 actions", 30000, "the app in the bots' list");
  await shot(driver, "settings-apps-03-brought-over");

  await (await button(driver, "Add keys", block)).click();
  const field = await driver.wait(until.elementLocated(By.css('.b-keys input[type="password"]')), 5000, "the key field");
  await field.sendKeys("typed-here");
  await (await button(driver, "Save", block)).click();
  await driver.wait(async () => (await rowLine(driver, block, "Items")) === "From Cursor, ~/.cursor/mcp.json. Ready for your bots.", 30000, "the app ready");
  await shot(driver, "settings-apps-04-ready");
});

test("the Apps dialog of the rail lists the app as connected, offers the memory and closes on Escape", async () => {
  const { driver } = session;
  await (await button(driver, "Back to bots")).click();
  await driver.findElement(By.css('.b-rail-foot button[title="Apps your bots use, and your memory in other AIs"]')).click();
  const dialog = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Apps"]')), 10000, "the Apps dialog");
  const tab = await dialog.findElement(By.xpath('.//button[@role="tab" and normalize-space(.)="Your bots use"]'));
  if ((await tab.getAttribute("aria-selected")) !== "true") await tab.click();
  const chip = await driver.wait(until.elementLocated(By.css('.b-chip[title="Items is connected"]')), 30000, "the connected app");
  assert.equal(await textOf(chip), "Items ✓");
  await shot(driver, "settings-apps-05-dialog");
  await (await dialog.findElement(By.xpath('.//button[@role="tab" and normalize-space(.)="Your memory in other AIs"]'))).click();
  await driver.wait(until.elementLocated(By.css('[role="dialog"] .ai-apps.sheet')), 10000, "the memory offer in the dialog");
  await shot(driver, "settings-apps-06-dialog-memory");
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await driver.wait(until.stalenessOf(dialog), 5000, "the dialog to close");
});
