// The onboarding in the real window, from a fresh data folder with a small
// Obsidian vault in the temporary home: the AI picks of a fresh start, the
// memory engine chooser that a user with no engine chosen meets next, on to
// the private AI's set-up; then the setup steps from `?ob=1` (About you,
// Your company, Your files, which finds the vault) through to the main
// screen, with the engine chosen in the first walk.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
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

async function toMainScreen(driver, name) {
  await driver.wait(() => driver.executeScript('return document.querySelector(".ob-root") === null;').catch(() => false),
    20000, "the onboarding to end");
  assert.equal(await driver.executeScript("return localStorage.getItem('tavro-phase')"), "app");
  await shot(driver, `${name}-main-screen`);
}

test("a fresh start opens on the AI picks, then asks which AI builds the memory, starting on the private AI", async () => {
  const { driver, env } = session;
  await onStep(driver, "ai");
  await driver.wait(until.elementLocated(By.xpath('//h1[normalize-space(.)="Which AIs do you use?"]')), 15000);
  await driver.wait(until.elementLocated(By.css('[role="checkbox"][aria-checked="true"]')), 15000, "a preselected AI");
  assert.equal((await driver.findElements(By.css('nav[aria-label="Setup steps"]'))).length, 0);
  await shot(driver, "onboarding-01-ai-picks");
  await click(driver, "I use something else, skip");

  await onStep(driver, "mode");
  await driver.wait(until.elementLocated(By.xpath('//h1[normalize-space(.)="Which AI should build your memory?"]')), 5000);
  const modes = await driver.executeScript(`return [...document.querySelectorAll('[role="radio"]')]
    .map((r) => [r.querySelector(".ob-toggle-name").textContent, r.getAttribute("aria-checked")]);`);
  assert.deepEqual(modes, [
    ["An AI you already use", "false"], ["Private AI on this computer", "true"], ["Your own API key", "false"],
  ]);
  await shot(driver, "onboarding-02-memory-engine");
  await click(driver, "Continue");

  // This computer runs no local engine, so the private AI asks to be set up, with the local AI manager's way to get one.
  await onStep(driver, "brain");
  await driver.wait(until.elementLocated(By.xpath('//h1[normalize-space(.)="Set up your private AI"]')), 15000);
  await driver.wait(until.elementLocated(By.xpath('//button[normalize-space(.)="Get Ollama"]')), 15000, "the local AI manager");
  const saved = JSON.parse(readFileSync(path.join(env.HOME, ".tavro", "local-models.json"), "utf8"));
  assert.deepEqual([saved.aiMode, saved.engineChosen], ["local", true]);
  await shot(driver, "onboarding-02-private-ai");
  await click(driver, "I'll finish this later");
  await toMainScreen(driver, "onboarding-02");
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
  await toMainScreen(driver, "onboarding-06");
});
