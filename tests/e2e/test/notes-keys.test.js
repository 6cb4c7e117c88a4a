// The notes screens from the keyboard in the real window: the hide dialog,
// quick capture, the search palette and the outline take the focus, keep Tab
// inside and close on Escape.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { chooseClassicShell, screenshot, sessionForFile, untilGone, patient } from "../lib/support.js";
import { focusInside, openPage, pressTimes, writeVault } from "../lib/notes_layout.js";

const session = sessionForFile(async (env) => {
  writeVault(env.HOME);
});

test("dialogs, the palette and the outline take the focus, keep Tab inside and close on Escape", { timeout: patient(120000) }, async () => {
  const { driver } = session;
  await chooseClassicShell(driver);
  await openPage(driver, { view: "notes", cascade: "1" });
  const dialog = ".hide-card";
  await driver.wait(until.elementLocated(By.css(dialog)), 10000);
  await pressTimes(driver, Key.TAB, 10);
  assert.ok(await focusInside(driver, dialog), "focus inside the hide dialog after Tab ×10");
  await screenshot(driver, "notes-layout-hide-dialog");
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await untilGone(driver, By.css(dialog), 3000, "Escape closes the hide dialog");

  await openPage(driver, { view: "notes" });
  await driver.wait(until.elementLocated(By.css(".notes-view")), 10000);
  await driver.actions().keyDown(Key.CONTROL).keyDown(Key.SHIFT).sendKeys("c").keyUp(Key.SHIFT).keyUp(Key.CONTROL).perform();
  await driver.wait(until.elementLocated(By.css(".capture-card")), 5000);
  await pressTimes(driver, Key.TAB, 10);
  assert.ok(await focusInside(driver, ".capture-card"), "focus inside quick capture after Tab ×10");
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await untilGone(driver, By.css(".capture-card"), 3000);

  await driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
  const input = await driver.wait(until.elementLocated(By.css(".palette-input")), 5000);
  await input.sendKeys("zzqqxx");
  await driver.wait(until.elementLocated(By.xpath("//p[contains(@class,'palette-empty')]")), 5000);
  await screenshot(driver, "notes-layout-palette-empty");
  await input.clear();
  await input.sendKeys("Quarterly");
  await driver.wait(until.elementLocated(By.css(".palette-row-selected")), 15000);
  await input.sendKeys(Key.ARROW_DOWN, Key.ARROW_UP);
  const chosen = await driver.findElement(By.css(".palette-row-selected b")).getText();
  await pressTimes(driver, Key.TAB, 10);
  assert.ok(await focusInside(driver, ".palette-card"), "focus inside the palette after Tab ×10");
  await driver.executeScript("document.querySelector('.palette-input').focus()");
  await driver.actions().sendKeys(Key.ENTER).perform();
  await untilGone(driver, By.css(".palette-card"), 5000, "Enter closes the palette");
  await driver.wait(async () => (await driver.executeScript(
    "return document.querySelector('.note-name-text')?.textContent")) === chosen, 5000, `Enter opens ${chosen}`);

  await driver.findElement(By.css(".note-outline > .chip")).click();
  await driver.wait(until.elementLocated(By.css(".note-outline-menu")), 3000);
  assert.ok(await focusInside(driver, ".note-outline-menu"));
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await untilGone(driver, By.css(".note-outline-menu"), 3000, "Escape closes the outline");
});
