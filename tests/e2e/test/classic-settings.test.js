// The classic settings in the real window: opened from the classic sidebar,
// every tab in turn against the real program and server, a folder added to
// the memory locations by its pasted path, an automation switched, and
// the dialog closed again.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import {
  chooseClassicShell, clickFresh, confirmedVault, invoke, pageReady, paintedScreenshot, sessionForFile, untilGone,
} from "../lib/support.js";

const session = sessionForFile(async (env) => {
  confirmedVault(env, { "plan.md": "# Plan\n\nThe spring plan.\n" });
  mkdirSync(path.join(env.HOME, "archive"), { recursive: true });
});

const DIALOG = By.css('[role="dialog"][aria-label="Settings"]');
const tabButton = (label) => By.xpath(`//nav[@aria-label="Settings tabs"]//button[normalize-space(.)="${label}"]`);
const textIn = (text) => By.xpath(`//*[@role="dialog"]//*[normalize-space(.)="${text}"]`);
const startsWith = (text) => By.xpath(`//*[@role="dialog"]//p[starts-with(normalize-space(.), "${text}")]`);

async function showTab(driver, label, marker, shot) {
  await clickFresh(driver, tabButton(label));
  await driver.wait(until.elementLocated(marker), 30000, `the ${label} tab`);
  const current = await driver.findElement(By.css('nav[aria-label="Settings tabs"] [aria-current="page"]'));
  assert.equal(await current.getAttribute("textContent"), label);
  await paintedScreenshot(driver, shot);
}

test("the classic sidebar opens the settings, and every tab shows its content", async () => {
  const { driver, env } = session;
  await chooseClassicShell(driver);
  const page = new URL(await driver.getCurrentUrl());
  page.search = new URLSearchParams({ view: "notes" }).toString();
  await driver.get(page.toString());
  await pageReady(driver);

  await clickFresh(driver, By.xpath('//button[contains(@class, "nav-entry") and normalize-space(.)="Settings"]'), 30000);
  await driver.wait(until.elementLocated(DIALOG), 30000, "the settings dialog");
  const tabs = await driver.findElements(By.css('nav[aria-label="Settings tabs"] .cl-tab'));
  const names = await Promise.all(tabs.map((t) => t.getAttribute("textContent")));
  assert.deepEqual(names, ["General", "Account", "Agents", "Automations", "AI access", "Cloud sync"]);

  // General: the memory locations list the vault; a pasted path joins them.
  await driver.wait(until.elementLocated(textIn("Memory locations")), 30000, "the memory locations");
  const field = await driver.wait(until.elementLocated(By.css('.cl-pane input[aria-label="Folder path to add"]')), 30000);
  await paintedScreenshot(driver, "classic-settings-01-general");
  const archive = path.join(env.HOME, "archive");
  await field.sendKeys(archive, Key.ENTER);
  await driver.wait(until.elementLocated(textIn("Added. Tavro is reading it now.")), 30000, "the added message");
  await driver.wait(until.elementLocated(By.css(`.cl-pane .ml-path[title="${archive}"]`)), 30000, "the new location");
  const scope = JSON.parse(readFileSync(path.join(env.HOME, ".tavro", "memory-scope.json"), "utf8"));
  assert.deepEqual(scope.folders, [path.join(env.HOME, "vault"), archive]);
  const removes = await driver.findElements(By.xpath('//*[@role="dialog"]//button[normalize-space(.)="Remove"]'));
  assert.equal(removes.length, 2);
  assert.equal(await removes[0].isEnabled(), true);
  await paintedScreenshot(driver, "classic-settings-02-folder-added");

  await showTab(driver, "Account", By.xpath('//*[@role="dialog"]//h3[normalize-space(.)="Sign in or create your free account"]'),
    "classic-settings-03-account");
  await showTab(driver, "Agents", startsWith("Small background helpers."), "classic-settings-04-agents");

  // Automations: the dictation switch turns over and the server keeps what it shows.
  await showTab(driver, "Automations", startsWith("Everything Tavro does in the background"), "classic-settings-05-automations");
  const dictation = By.css('[role="group"][aria-label="Dictation"] [role="switch"]');
  const before = (await driver.findElement(dictation).getAttribute("aria-checked")) === "true";
  const asked = await invoke(driver, "dictation_status");
  assert.equal(asked.value.auto, before);
  await clickFresh(driver, dictation);
  await driver.wait(async () => (await driver.findElement(dictation).getAttribute("aria-checked")) === String(!before),
    15000, "dictation switched");
  const status = await invoke(driver, "dictation_status");
  assert.equal(status.ok, true, status.error);
  assert.equal(status.value.auto, !before);
  assert.equal((await driver.findElements(By.css('[role="group"][aria-label="Dictation"] [role="alert"]'))).length, 0);
  await paintedScreenshot(driver, "classic-settings-06-dictation-switched");

  await showTab(driver, "AI access", textIn("Allow AI apps to access Tavro"), "classic-settings-07-access");
  await showTab(driver, "Cloud sync", By.xpath('//*[@role="dialog"]//*[contains(@class, "cs-tab") or contains(@class, "cs-card")]'),
    "classic-settings-08-cloud-sync");

  await driver.findElement(By.css('button[aria-label="Close settings"]')).click();
  await untilGone(driver, DIALOG, 10000, "the dialog closed");
});
