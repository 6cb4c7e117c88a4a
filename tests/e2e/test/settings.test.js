// Settings of the bots interface in the real window: opened from the rail's
// account menu, searched for "dark", the theme switched on the Account page,
// and a page whose routes are not in this build showing that as a failure.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { botsRoute, openBotsWindow, paintedScreenshot as shot, sessionForFile } from "../lib/support.js";

const session = sessionForFile();

const button = (driver, text, within = "") =>
  driver.wait(until.elementLocated(By.xpath(`${within}//button[normalize-space(.)="${text}"]`)), 10000, `the button "${text}"`);

test("the account menu of the rail opens settings on the Account page", async () => {
  const { driver } = session;
  await (await openBotsWindow(driver)).click();
  const menu = await driver.wait(until.elementLocated(By.css('[role="menu"][aria-label="Account"]')), 5000, "the account menu");
  await shot(driver, "settings-01-account-menu");
  await menu.findElement(By.xpath('.//button[normalize-space(.)="Settings"]')).click();
  const nav = await driver.wait(until.elementLocated(By.css('nav[aria-label="Settings"]')), 10000, "the settings navigation");
  const current = await nav.findElement(By.css('[aria-current="page"]'));
  assert.equal(await current.getAttribute("textContent"), "Account");
  await driver.wait(until.elementLocated(By.css('[role="radiogroup"][aria-label="Theme"]')), 10000, "the theme choice");
  await shot(driver, "settings-02-account-page");
});

test("searching for dark finds the appearance and the theme, and the theme switches", async () => {
  const { driver } = session;
  const field = await driver.findElement(By.css('input[aria-label="Search settings"]'));
  await field.sendKeys("dark");
  const found = await driver.wait(until.elementLocated(By.css('[role="listbox"][aria-label="Settings found"]')), 5000, "the results");
  const labels = await driver.executeScript(
    "return [...arguments[0].querySelectorAll('.b-set-found-label')].map((e) => e.textContent)", found);
  assert.deepEqual(labels, ["Appearance", "Theme"]);
  await shot(driver, "settings-03-search-dark");
  await found.findElement(By.xpath('.//li[.//span[normalize-space(.)="Theme"]]')).click();
  const row = await driver.wait(until.elementLocated(By.xpath('//div[contains(@class,"b-row")][.//div[@class="b-row-title" and .="Theme"]]')),
    5000, "the theme row");
  await driver.wait(async () => (await row.getAttribute("class")).includes("b-flash"), 5000, "the theme row to light up");
  await shot(driver, "settings-04-theme-found");

  await row.findElement(By.xpath('.//button[@role="radio" and normalize-space(.)="Dark"]')).click();
  await driver.wait(async () => (await driver.executeScript("return document.documentElement.dataset.theme")) === "dark",
    5000, "the dark theme on the page");
  assert.equal(await driver.executeScript('return localStorage.getItem("tavro-theme")'), "dark");
  const dark = await row.findElement(By.xpath('.//button[@role="radio" and normalize-space(.)="Dark"]'));
  assert.equal(await dark.getAttribute("aria-checked"), "true");
  await shot(driver, "settings-05-dark");
});

test("the Notifications page shows the daily report as the server answers it, a failure as a failure", async () => {
  const { driver } = session;
  const read = await botsRoute(driver, "bots_daily_report_get");
  await (await button(driver, "Notifications", '//nav[@aria-label="Settings"]')).click();
  await driver.wait(until.elementLocated(By.xpath('//h2[.="Notifications"]')), 5000, "the notifications page");
  if (read.error) {
    const alert = await driver.wait(until.elementLocated(By.css('section[aria-label="Daily report"] [role="alert"]')), 10000, "the failure");
    assert.equal(await alert.getAttribute("textContent"), `The daily report settings could not be read: ${read.error}`);
  } else {
    await driver.wait(until.elementLocated(By.css('button[role="switch"][aria-label="Send me a daily report"]')), 10000, "the report switch");
  }
  await shot(driver, "settings-06-notifications");
});
