// Moving a Claude setup in the real window: the export writes a zip through
// the system save dialog, and importing that zip over a changed CLAUDE.md
// shows that file as differing, writes the zip's version when asked, and the
// restore puts the changed text back from the backup.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { By } from "selenium-webdriver";
import { answerFileDialog, appearsWithin } from "../lib/file_dialog.js";
import { chooseClassicShell, clickFresh, confirmedVault, pageReady, paintedScreenshot, sessionForFile, untilFound } from "../lib/support.js";

const SETUP = {
  "agents/reviewer.md": "---\nname: reviewer\ndescription: Reviews code before it ships\n---\nRead the diff first.\n",
  "skills/pdf/SKILL.md": "---\nname: pdf\ndescription: Reads PDF files\n---\nUse the pdf tools.\n",
  "CLAUDE.md": "Answer briefly.\n",
};
const CHANGED = "Answer at length, with examples.\n";

const session = sessionForFile(async (env) => {
  // Memory folders are chosen, so the first-build prompt stays out of the way.
  confirmedVault(env, { "welcome.md": "# Welcome\n" });
  for (const [relative, text] of Object.entries(SETUP)) {
    const file = path.join(env.HOME, ".claude", relative);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, text);
  }
});

const button = (text) => By.xpath(`//button[normalize-space(.)="${text}"]`);
const card = By.css(".setup-transfer");
const text = async (driver, locator) => (await driver.findElement(locator)).getAttribute("textContent");
const unzip = (...args) => execFileSync("unzip", args, { encoding: "utf8" });

// Each preview row as "type: chip", in the order shown.
async function previewRows(driver) {
  const rows = await driver.findElements(By.css(".transfer-preview .transfer-row"));
  return Promise.all(rows.map(async (row) => {
    const part = async (css) => (await row.findElement(By.css(css))).getAttribute("textContent");
    return `${await part(".transfer-type")}: ${await part(".transfer-status")}`;
  }));
}

// A step that fails with the card's error text beside the wait's own message.
const step = (driver, waiting) => waiting.catch(async (error) => {
  const shown = await driver.findElements(By.css(".setup-transfer .warn-card"));
  assert.fail(`${error.message}; ${shown.length ? await shown[0].getAttribute("textContent") : "no error shown"}`);
});

test("a setup exported to a zip comes back in over a changed file, and the restore undoes that", async () => {
  const { driver, env } = session;
  const claudeMd = path.join(env.HOME, ".claude", "CLAUDE.md");
  const zip = path.join(env.HOME, "moved", "my-claude-setup.zip");
  mkdirSync(path.dirname(zip));

  await chooseClassicShell(driver);
  const page = new URL(await driver.getCurrentUrl());
  page.search = new URLSearchParams({ view: "claude" }).toString();
  await driver.get(page.toString());
  await pageReady(driver);
  await (await untilFound(driver, button("Move your setup"), 30000, "the Claude view's Move your setup button")).click();
  const exportButton = await untilFound(driver, button("Export 3 items…"), 10000, "the export button");
  await paintedScreenshot(driver, "setup-transfer-01-export");

  await exportButton.click();
  const saved = By.css(".setup-transfer .transfer-result");
  await step(driver, answerFileDialog(env, zip, appearsWithin(driver, saved), "the exported zip's result"));
  assert.equal(await text(driver, saved), `Saved a zip with 3 files.${zip}`);
  assert.deepEqual(unzip("-Z1", zip).split("\n").filter(Boolean).sort(), [
    "files/claude/CLAUDE.md", "files/claude/agents/reviewer.md", "files/claude/skills/pdf/SKILL.md", "manifest.json",
  ]);
  for (const [relative, original] of Object.entries(SETUP)) assert.equal(unzip("-p", zip, `files/claude/${relative}`), original, relative);
  await paintedScreenshot(driver, "setup-transfer-02-exported");

  writeFileSync(claudeMd, CHANGED);
  await driver.findElement(card).findElement(By.xpath('.//div[contains(@class,"transfer-tabs")]/button[normalize-space(.)="Import"]')).click();
  await (await untilFound(driver, button("Choose a zip…"), 10000, "the import's Choose a zip button")).click();
  const preview = By.css(".setup-transfer .transfer-preview");
  await step(driver, answerFileDialog(env, zip, appearsWithin(driver, preview), "the zip's preview"));
  assert.equal(await text(driver, By.css(".transfer-preview > p")), "0 new, 1 differ, 2 already here · MCP: 0 new, 0 differ");
  assert.deepEqual((await previewRows(driver)).sort(), ["agent: same", "claude-md: differs", "skill: same"]);
  await paintedScreenshot(driver, "setup-transfer-03-preview");

  const differing = By.xpath('//div[contains(@class,"transfer-row")][.//span[contains(@class,"transfer-status")][normalize-space(.)="differs"]]');
  const theirs = await driver.findElement(differing).findElement(By.xpath('.//button[normalize-space(.)="theirs"]'));
  assert.equal(await theirs.getAttribute("aria-pressed"), "false", "a differing file keeps mine unless told");
  await theirs.click();
  await driver.wait(async () => (await theirs.getAttribute("aria-pressed")) === "true", 5000, "theirs chosen for the differing file");
  await paintedScreenshot(driver, "setup-transfer-04-theirs");

  await clickFresh(driver, button("Apply import"));
  const done = await step(driver, untilFound(driver, By.css(".setup-transfer .transfer-result"), 30000, "the import's result"));
  assert.equal(await done.findElement(By.css("div")).getAttribute("textContent"),
    "Imported 1 file, merged 0 MCP servers, skipped 2. Backed up 1 existing item (reversible).");
  assert.equal(readFileSync(claudeMd, "utf8"), SETUP["CLAUDE.md"]);
  await paintedScreenshot(driver, "setup-transfer-05-imported");

  await clickFresh(driver, button("Restore"));
  const line = "Restored 1 file from the backup. Everything this import overwrote is back the way it was.";
  await step(driver, untilFound(driver, By.xpath(`//div[contains(@class,"transfer-result")]/div[normalize-space(.)="${line}"]`), 30000,
    "the restore's line"));
  assert.equal(readFileSync(claudeMd, "utf8"), CHANGED);
  await paintedScreenshot(driver, "setup-transfer-06-restored");
});
