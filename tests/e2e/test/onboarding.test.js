// The onboarding in the real window, from a fresh data folder with a small
// Obsidian vault in the temporary home: the AI picks of a fresh start, then
// the setup steps from `?ob=1` (About you, Your company, Your files, which
// finds the vault) through to the main screen. Where this build cannot
// switch an engine on, the walk passes the engine failure screen.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { clickFresh, pageReady, screenshot, sessionForFile } from "../lib/support.js";

const session = sessionForFile(async (env) => {
  const vault = path.join(env.HOME, "Vault");
  mkdirSync(path.join(vault, ".obsidian"), { recursive: true });
  writeFileSync(path.join(vault, "Welcome.md"), "# Welcome\n\nThe first note.\n");
  writeFileSync(path.join(vault, "Plan.md"), "# Plan\n\nShip the report.\n");
  // A fresh data folder: nothing of Tavro's own in the home yet.
  assert.equal(existsSync(path.join(env.HOME, ".tavro", "memory-scope.json")), false);
});

async function shot(driver, name) {
  await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
    requestAnimationFrame(() => requestAnimationFrame(() => done()));`);
  await screenshot(driver, name);
}

const onStep = (driver, step) =>
  driver.wait(until.elementLocated(By.css(`.ob-root[data-step="${step}"]`)), 15000, `the onboarding step ${step}`);

// A step may draw its buttons again between the find and the click.
const click = (driver, text) => clickFresh(driver, By.xpath(`//button[normalize-space(.)=${JSON.stringify(text)}]`), 15000);

// The end of a walk: straight to the main screen, or through the engine
// failure screen when the engine could not be switched on.
async function throughToMainScreen(driver, name) {
  const seen = await driver.wait(async () => {
    // The step may be replaced while it is read; the next poll sees the new one.
    const step = await driver.executeScript('const root = document.querySelector(".ob-root"); return root ? root.dataset.step ?? "" : null;')
      .catch(() => "");
    if (step === null) return "main";
    return step === "enginefail" ? "enginefail" : null;
  }, 20000, "the main screen or the engine failure screen");
  if (seen === "enginefail") {
    await driver.wait(until.elementLocated(By.xpath('//h1[normalize-space(.)="Tavro has not switched its AI on"]')), 5000);
    await shot(driver, `${name}-engine-failure`);
    await click(driver, "Skip, I'll pick one in Settings");
  }
  await driver.wait(() => driver.executeScript('return document.querySelector(".ob-root") === null;').catch(() => false),
    15000, "the onboarding to end");
  assert.equal(await driver.executeScript("return localStorage.getItem('tavro-phase')"), "app");
  await shot(driver, `${name}-main-screen`);
}

test("a fresh start opens on the AI picks and, skipped, reaches the main screen", async () => {
  const { driver } = session;
  await onStep(driver, "ai");
  await driver.wait(until.elementLocated(By.xpath('//h1[normalize-space(.)="Which AIs do you use?"]')), 15000);
  await driver.wait(until.elementLocated(By.css('[role="checkbox"][aria-checked="true"]')), 15000, "a preselected AI");
  assert.equal((await driver.findElements(By.css('nav[aria-label="Setup steps"]'))).length, 0);
  await shot(driver, "onboarding-01-ai-picks");
  await click(driver, "I use something else, skip");
  await throughToMainScreen(driver, "onboarding-02");
});

test("the setup steps walk through to the main screen and find the vault in the home", async () => {
  const { driver } = session;
  await driver.executeScript("localStorage.setItem('tavro-phase', 'onboarding');");
  // The driver's own navigation waits for the new page, so no check runs on the one it leaves.
  const page = new URL(await driver.getCurrentUrl());
  page.search = "?ob=1";
  await driver.get(page.toString());
  await pageReady(driver);

  // Position 1 of the steps: About you, with the step bar over the setup steps.
  await onStep(driver, "linkedin");
  await driver.wait(until.elementLocated(By.css('nav[aria-label="Setup steps"]')), 5000);
  const name = await driver.wait(until.elementLocated(By.css('input[aria-label="LinkedIn username"]')), 5000);
  await name.sendKeys("https://www.linkedin.com/in/jane-doe/?utm=x");
  await driver.findElement(By.xpath('//h1[normalize-space(.)="Let Tavro get to know you"]')).click();
  await driver.wait(async () => (await name.getAttribute("value")) === "jane-doe", 5000, "the bare user name");
  await shot(driver, "onboarding-03-about-you");
  await click(driver, "Skip for now");

  await onStep(driver, "website");
  await shot(driver, "onboarding-04-company");
  await click(driver, "Skip for now");

  await onStep(driver, "access");
  const vault = await driver.wait(until.elementLocated(By.css('[data-source="obsidian"]')), 20000, "the vault among the sources");
  assert.equal(await vault.getText(), "1 Obsidian vault · 2 notes");
  await shot(driver, "onboarding-05-files");
  // The step moves on by itself once the index reports done; else Continue does.
  const onFiles = await driver.findElements(By.xpath('//div[@data-step="access"]//footer//button[normalize-space(.)="Continue"]'));
  if (onFiles.length > 0) await onFiles[0].click().catch(() => {});
  await throughToMainScreen(driver, "onboarding-06");
});
