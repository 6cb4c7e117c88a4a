// The notes sidebar in the real window: a folder of PDFs only, a folder made
// with "+ Folder", a 300-note folder and the menu of its rows.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { chooseClassicShell, screenshot, sessionForFile, untilGone, patient } from "../lib/support.js";
import { SIZES, focusInside, openPage, sizeTo, writeVault } from "../lib/notes_layout.js";

let vault;

// Opens a folder row of the sidebar and waits for the breadcrumb to end in it.
// The sidebar's sections arrive one by one and push the listing down, so a
// click can land on the row above; it is made again on a fresh row then.
async function openFolder(driver, name, timeout = 10000) {
  const row = By.xpath(`//button[contains(@class,'ns-row')][.//span[text()='${name}']]`);
  const opened = By.xpath(`//button[contains(@class,'ns-crumb-last') and text()='${name}']`);
  const end = Date.now() + patient(timeout);
  for (;;) {
    await driver.wait(until.elementLocated(row), Math.max(end - Date.now(), 1)).click();
    try {
      return await driver.wait(until.elementLocated(opened), 2000);
    } catch (error) {
      if (Date.now() > end) throw error;
    }
  }
}

const session = sessionForFile(async (env) => {
  ({ vault } = writeVault(env.HOME));
});

test("a folder of PDFs is listed, and a new folder is made and opened", async () => {
  const { driver } = session;
  await chooseClassicShell(driver);
  await openPage(driver, { view: "notes" });
  await sizeTo(driver, SIZES[0]);
  await openFolder(driver, "notes");
  await openFolder(driver, "Papers");
  await driver.wait(until.elementLocated(By.xpath("//div[contains(@class,'ns-pdf')][.//span[text()='report.pdf']]")), 5000);
  await screenshot(driver, "notes-layout-pdf-folder");

  await driver.findElement(By.xpath("//button[contains(@class,'ns-crumb') and text()='notes']")).click();
  // The listing of the folder gone back to replaces the one shown, and with it a new entry begun before it came.
  await driver.wait(until.elementLocated(By.xpath("//button[contains(@class,'ns-crumb-last') and text()='notes']")), 5000);
  await driver.wait(until.elementLocated(By.xpath("//button[contains(@class,'ns-row')][.//span[text()='Papers']]")), 5000);
  await driver.findElement(By.xpath("//button[text()='+ Folder']")).click();
  const field = await driver.wait(until.elementLocated(By.css(".ns-new-input")), 5000);
  await field.sendKeys("Fresh", Key.ENTER);
  await driver.wait(until.elementLocated(By.xpath("//button[contains(@class,'ns-crumb-last') and text()='Fresh']")), 5000);
  assert.ok(existsSync(path.join(vault, "Fresh")));
  await screenshot(driver, "notes-layout-new-folder");
});

test("a long folder keeps its head, breadcrumb and + buttons in sight; its menu stays in the window", { timeout: patient(120000) }, async () => {
  const { driver } = session;
  for (const size of SIZES) {
    await openPage(driver, { view: "notes" });
    await sizeTo(driver, size);
    await openFolder(driver, "notes");
    await openFolder(driver, "Many");
    const last = await driver.wait(until.elementLocated(By.xpath("//button[contains(@class,'ns-row')][.//span[text()='Many 99']]")), 10000);
    await driver.executeScript("document.querySelector('.ns-sidebar').scrollTop = 1e6");
    const inSight = await driver.executeScript(`
      const box = document.querySelector(".ns-sidebar").getBoundingClientRect();
      const shown = (el) => { const r = el.getBoundingClientRect(); return r.top >= box.top - 1 && r.bottom <= box.bottom + 1; };
      return [".ns-folder-top .ns-head", ".ns-folder-top .ns-crumbs", ".ns-folder-top .ns-new"].filter((css) => !shown(document.querySelector(css)));`);
    assert.deepEqual(inSight, [], `scrolled out of sight at ${size}`);
    await screenshot(driver, `notes-layout-long-folder-${size[0]}`);

    const low = await driver.executeScript(`
      const box = document.querySelector(".ns-sidebar").getBoundingClientRect();
      const rows = [...document.querySelectorAll(".ns-sidebar .ns-row")];
      return rows.filter((r) => r.getBoundingClientRect().bottom <= box.bottom - 2).pop();`);
    // A right-click on the lowest row, near the window's foot.
    await driver.executeScript(`const r = arguments[0].getBoundingClientRect();
      arguments[0].dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: r.left + 40, clientY: r.bottom - 4 }));`, low);
    const menu = await driver.wait(until.elementLocated(By.css(".ns-menu")), 5000);
    const rect = await menu.getRect();
    assert.ok(rect.y + rect.height <= size[1] && rect.x + rect.width <= size[0], `menu ${JSON.stringify(rect)} in ${size}`);
    assert.ok(await focusInside(driver, ".ns-menu"));
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await untilGone(driver, By.css(".ns-menu"), 3000, "Escape closes the menu");

    await driver.executeScript("arguments[0].focus()", last);
    await driver.actions().keyDown(Key.SHIFT).sendKeys(Key.F10).keyUp(Key.SHIFT).perform();
    await driver.wait(until.elementLocated(By.css(".ns-menu")), 3000);
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await untilGone(driver, By.css(".ns-menu"), 3000);
  }
});
