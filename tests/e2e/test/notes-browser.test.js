// The notes browser in the real window on a temporary vault: a note opened
// from the address, shown rendered, edited in the source editor and saved to
// disk by the autosave.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { chooseClassicShell, pageReady, screenshot, sessionForFile, untilGone } from "../lib/support.js";

let note;

const session = sessionForFile(async (env) => {
  const vault = path.join(env.HOME, "notes");
  mkdirSync(vault, { recursive: true });
  note = path.join(vault, "Plan.md");
  writeFileSync(note, "---\ntitle: Plan\n---\n# Plan\n\nShip the notes browser.\n\n## Goals\n\n- Save as you type\n");
});

test("a note opens rendered, is edited in split mode and lands on disk", async () => {
  const { driver } = session;
  await chooseClassicShell(driver);
  const page = new URL(await driver.getCurrentUrl());
  page.search = new URLSearchParams({ view: "notes", note }).toString();
  await driver.get(page.toString());
  await pageReady(driver);

  const heading = await driver.wait(until.elementLocated(By.css(".note-rendered h2")), 10000);
  assert.equal(await heading.getText(), "Goals");
  await screenshot(driver, "notes-01-preview");
  // The name is cut with an ellipsis when long, which the driver's visible text leaves out: read the text itself.
  assert.equal(await driver.findElement(By.css(".note-name-text")).getAttribute("textContent"), "Plan");

  const split = await driver.findElement(By.xpath("//div[@aria-label='View mode']/button[text()='split']"));
  await split.click();
  const editor = await driver.wait(until.elementLocated(By.css(".cm-content")), 5000);
  await editor.click();
  await driver.executeScript(`
    const line = [...document.querySelectorAll(".cm-line")].pop();
    const range = document.createRange();
    range.selectNodeContents(line);
    range.collapse(false);
    const selection = getSelection();
    selection.removeAllRanges();
    selection.addRange(range);`);
  await editor.sendKeys("- Typed in the real window");
  await driver.wait(until.elementLocated(By.xpath("//li[text()='Typed in the real window']")), 5000);

  await driver.wait(() => readFileSync(note, "utf8").includes("- Typed in the real window"), 5000, "the autosave");
  assert.equal(readFileSync(note, "utf8"),
    "---\ntitle: Plan\n---\n# Plan\n\nShip the notes browser.\n\n## Goals\n\n- Save as you type\n- Typed in the real window");
  await untilGone(driver, By.css('.note-saving'), 5000);
  await screenshot(driver, "notes-02-split-saved");
});
