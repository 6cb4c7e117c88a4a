// The support dialog in the real window: Zuva answers a suggestion from the
// help texts our server ships, with the help text as its source; a hand-over
// with no team server set up is shown as not gone through and leads to the
// contact form with the question; the Diagnostics page reads this computer.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { botsInterfaceReady, paintedScreenshot as shot, sessionForFile } from "../lib/support.js";

const session = sessionForFile();

const button = (driver, text, within = "") =>
  driver.wait(until.elementLocated(By.xpath(`${within}//button[normalize-space(.)="${text}"]`)), 15000, `the button "${text}"`);

async function openSettings(driver) {
  await botsInterfaceReady(driver);
  await driver.findElement(By.css('.b-rail-foot button[aria-label="Account"]')).click();
  const menu = await driver.wait(until.elementLocated(By.css('[role="menu"][aria-label="Account"]')), 5000, "the account menu");
  await menu.findElement(By.xpath('.//button[normalize-space(.)="Settings"]')).click();
  await driver.wait(until.elementLocated(By.css('nav[aria-label="Settings"]')), 10000, "the settings navigation");
}

test("Zuva answers from the help texts, and a hand-over that cannot go through leads to the form", async () => {
  const { driver } = session;
  await openSettings(driver);
  await (await button(driver, "Updates and support", '//nav[@aria-label="Settings"]')).click();
  await (await button(driver, "Contact support")).click();
  const dialog = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Support"]')), 10000, "the support dialog");
  await driver.wait(until.elementLocated(By.xpath('//*[@role="tab" and .="Ask Zuva"]')), 25000, "the assistant tab");
  await (await button(driver, "How do I connect Claude Desktop?", '//*[@role="dialog"]')).click();
  const source = await driver.wait(until.elementLocated(By.css(".sd-source")), 30000, "the answer's source");
  assert.match(await source.getAttribute("textContent"), /Connecting Claude Desktop and other AI apps/);
  assert.equal(await source.getAttribute("title"), "connect-ai-apps.md");
  await shot(driver, "help-01-answered");

  await (await button(driver, "Talk to a person", '//*[@role="dialog"]')).click();
  const address = await dialog.findElement(By.css('.sd-handover input[type="email"]'));
  await address.clear();
  await address.sendKeys("ada@example.org");
  await (await button(driver, "Send to the team", '//*[@role="dialog"]')).click();
  await driver.wait(until.elementLocated(By.xpath("//*[contains(., \"That didn't go through.\")]")), 30000, "the failed hand-over");
  await shot(driver, "help-02-handover-failed");
  const write = await dialog.findElements(By.xpath('.//button[normalize-space(.)="Write to the team"]'));
  await write.at(-1).click();
  const message = await driver.wait(until.elementLocated(By.css(".sd-form textarea")), 5000, "the form's message");
  assert.equal(await message.getAttribute("value"), "How do I connect Claude Desktop?");
  await (await button(driver, "Cancel", '//*[@role="dialog"]')).click();
  await driver.wait(until.stalenessOf(dialog), 5000, "the dialog to close");
});

test("the Diagnostics page shows the running local engine", async () => {
  const { driver } = session;
  await (await button(driver, "Diagnostics", '//nav[@aria-label="Settings"]')).click();
  await driver.wait(until.elementLocated(By.xpath('//h2[.="Diagnostics"]')), 5000, "the diagnostics page");
  const engine = await driver.wait(until.elementLocated(By.xpath('//div[@class="b-row"][.//div[@class="b-row-title" and .="Local engine"]]')),
    5000, "the engine row");
  await driver.wait(async () => !/Checking/.test(await engine.getAttribute("textContent")), 15000, "the engine to be checked");
  assert.match(await engine.getAttribute("textContent"), /Running, up \d+ min/);
  await shot(driver, "help-03-diagnostics");
});
