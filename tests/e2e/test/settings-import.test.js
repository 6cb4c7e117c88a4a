// The Import bots page in the real window, over a temporary home with one
// Codex skill and one Hermes agent with a scheduled job: reached from Apps
// and tools, it offers every source, a Codex scan finds that skill and lists
// it to pick, and adding the Hermes agent lists its routine to turn on.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { botsRoute, openBotsWindow, paintedScreenshot as shot, sessionForFile } from "../lib/support.js";

const session = sessionForFile(async (env) => {
  const skill = path.join(env.HOME, ".codex", "skills", "release-notes");
  mkdirSync(skill, { recursive: true });
  writeFileSync(path.join(skill, "SKILL.md"), "---\nname: release-notes\ndescription: Writes release notes.\n---\nWrite short release notes.\n");
  const hermes = path.join(env.HOME, ".hermes");
  mkdirSync(path.join(hermes, "cron"), { recursive: true });
  writeFileSync(path.join(hermes, "SOUL.md"), "You are my research assistant. Find sources and summarise them briefly.\n");
  writeFileSync(path.join(hermes, "cron", "jobs.json"),
    JSON.stringify({ jobs: [{ name: "Morning digest", schedule: "30 7 * * 1-5", prompt: "Send me the news digest." }] }));
});

const button = (driver, text, within = "") =>
  driver.wait(until.elementLocated(By.xpath(`${within}//button[normalize-space(.)="${text}"]`)), 10000, `the button "${text}"`);
const textOf = (element) => element.getAttribute("textContent");

test("the Import bots page offers every source and finds a Codex skill on this computer", async () => {
  const { driver } = session;
  await (await openBotsWindow(driver)).click();
  const menu = await driver.wait(until.elementLocated(By.css('[role="menu"][aria-label="Account"]')), 5000, "the account menu");
  await menu.findElement(By.xpath('.//button[normalize-space(.)="Settings"]')).click();
  await (await button(driver, "Apps and tools", '//nav[@aria-label="Settings"]')).click();
  await (await button(driver, "Import", '//div[contains(@class,"b-row")][.//div[.="Bring in bots from Grok Bot or skills from Claude"]]')).click();
  await driver.wait(until.elementLocated(By.xpath('//h2[.="Import bots"]')), 10000, "the Import bots page");
  await driver.wait(until.elementLocated(By.xpath('//div[@class="b-row-title" and .="Copy your bots into Tavro"]')), 15000, "the import card");
  const titles = await driver.executeScript(
    "return [...document.querySelectorAll('.imp-source .b-row-title')].map((e) => e.textContent)");
  assert.deepEqual(titles, [
    "Turn Claude skills into bots", "Claude Desktop or web", "Codex", "Hermes Agent", "OpenClaw", "ChatGPT or a custom GPT",
    "Import from Grok Bot", "Paste one bot's instructions",
  ]);
  await shot(driver, "settings-import-01-sources");

  const scan = await botsRoute(driver, "bots_importfrom_scan", { source: "codex", projects: [] });
  await driver.findElement(By.css('button[aria-label="Choose Codex"]')).click();
  assert.ok(!scan.error, `the Codex scan answers: ${scan.error}`);
  const items = scan.data.items ?? [];
  assert.ok(items.some((item) => item.name === "release-notes"), "the server finds the Codex skill");
  await driver.wait(until.elementLocated(By.xpath(`//p[.="${items.length} found. Pick what to bring in. You see each one before anything is saved."]`)),
    15000, "the items found");
  assert.ok((await driver.findElements(By.xpath('//span[@class="imp-name" and .="release-notes"]'))).length > 0);
  const flow = await driver.findElement(By.css('section[aria-label="Found on this computer"]'));
  await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", flow);
  await shot(driver, "settings-import-02-codex");
});

test("a Hermes agent added from the local scan lists its routine, which turns on from the page", async () => {
  const { driver } = session;
  await driver.findElement(By.css('button[aria-label="Choose Hermes Agent"]')).click();
  await (await button(driver, "Add 1 to Tavro")).click();
  const list = await driver.wait(until.elementLocated(By.css('ul[aria-label="Routines made"]')), 15000, "the routines made");
  const status = await driver.findElement(By.css('.imp-card [role="status"]'));
  assert.equal(await textOf(status), "Added 1 bot. 1 routine added, switched off. Nothing was changed in Hermes.");
  assert.equal(await textOf(list), "Morning digest Every weekday at 07:30. Off until you turn it on.Turn on");
  await (await button(driver, "Turn on", '//ul[@aria-label="Routines made"]')).click();
  await driver.wait(async () => (await textOf(list)) === "Morning digest Every weekday at 07:30. On.", 10000, "the routine on");
  const jobs = await botsRoute(driver, "bots_jobs", {});
  assert.ok(!jobs.error, `the routines answer: ${jobs.error}`);
  assert.deepEqual(jobs.data.jobs.map((job) => [job.name, job.enabled]), [["Morning digest", true]]);
  await shot(driver, "settings-import-03-hermes-routine");
});
