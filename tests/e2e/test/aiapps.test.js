// The AI apps screens in the real window, over a temporary home that holds a
// Cursor and a Claude Code folder: connecting each writes our entry into the
// app's own configuration file, the row shows it connected, Claude Code gets
// the instruction block in its CLAUDE.md, and the access panel in the
// settings shows the policy.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { chooseClassicShell, pageReady, paintedScreenshot, sessionForFile } from "../lib/support.js";

const session = sessionForFile(async (env) => {
  mkdirSync(path.join(env.HOME, ".cursor"), { recursive: true });
  mkdirSync(path.join(env.HOME, ".claude"), { recursive: true });
});

const row = (id) => By.css(`.ai-app-row[data-app="${id}"]`);
const rowButton = (driver, id) => driver.findElement(row(id)).findElement(By.css(".ai-app-foot button"));

async function openPage(driver, params) {
  const page = new URL(await driver.getCurrentUrl());
  page.search = new URLSearchParams(params).toString();
  await driver.get(page.toString());
  await pageReady(driver);
}

async function connect(driver, id) {
  await driver.wait(async () => (await rowButton(driver, id).getText()) === "Connect", 30000, `${id} ready to connect`);
  await rowButton(driver, id).click();
  await driver.wait(async () => /\bconnected\b/.test(await driver.findElement(row(id)).getAttribute("class")), 30000, `${id} connected`);
}

const readJson = (file) => JSON.parse(readFileSync(file, "utf8"));

test("connecting Cursor and Claude Code writes our entry into their files and the rows show them connected", async () => {
  const { driver, env } = session;
  await chooseClassicShell(driver);
  await openPage(driver, { view: "integrations" });
  const appsTile = By.xpath('//button[contains(@class,"source-tile")][.//b[normalize-space(.)="AI apps"]]');
  await (await driver.wait(until.elementLocated(appsTile), 30000, "the AI apps tile")).click();
  await driver.wait(until.elementLocated(row("cursor")), 30000, "the Cursor row");
  await paintedScreenshot(driver, "aiapps-01-found");

  await connect(driver, "cursor");
  const cursor = readJson(path.join(env.HOME, ".cursor", "mcp.json"));
  assert.ok(cursor.mcpServers?.tavro?.command, JSON.stringify(cursor));
  assert.ok(cursor.mcpServers.tavro.env?.TAVRO_AGENT_KEY, "the entry carries an agent key of its own");
  const status = await driver.findElement(By.css(".status-message")).getText();
  assert.match(status, /^Cursor connected/);
  assert.equal(await driver.findElement(By.css(".ai-apps-headline")).getText(), "1 AI app connected");
  assert.equal(await rowButton(driver, "cursor").getText(), "Disconnect");
  await paintedScreenshot(driver, "aiapps-02-cursor-connected");

  await connect(driver, "claude-code");
  const claude = readJson(path.join(env.HOME, ".claude.json"));
  assert.ok(claude.mcpServers?.tavro, JSON.stringify(claude));
  const add = await driver.wait(until.elementLocated(By.xpath('//button[normalize-space(.)="Add it to CLAUDE.md"]')), 10000, "the offer");
  await paintedScreenshot(driver, "aiapps-03-instruction-offer");
  await add.click();
  const hint = path.join(env.HOME, ".claude", "CLAUDE.md");
  await driver.wait(async () => existsSync(hint), 10000, "CLAUDE.md written");
  const text = readFileSync(hint, "utf8");
  assert.ok(text.startsWith("<!-- tavro:begin -->\n") && text.endsWith("<!-- tavro:end -->\n"), text.slice(0, 80));
  await driver.wait(async () => (await driver.findElement(By.css(".ai-apps-headline")).getText()) === "2 AI apps connected", 10000);
  await paintedScreenshot(driver, "aiapps-04-two-connected");
});

test("the settings' AI access tab shows the policy and its memory-changing tools", async () => {
  const { driver } = session;
  await openPage(driver, { view: "notes", settings: "access" });
  await driver.wait(until.elementLocated(By.xpath('//*[normalize-space(.)="Allow AI apps to access Tavro"]')), 30000, "the access panel");
  const summary = await driver.findElement(By.css(".disclosure .toggle-sub")).getText();
  assert.equal(summary, "All 12 permissions on · all memory kinds visible");
  await driver.findElement(By.css(".disclosure")).click();
  const line = await driver.wait(until.elementLocated(By.xpath(
    '//button[.//*[normalize-space(.)="Suggest memory updates (you approve them)"]]//*[@class="toggle-sub"]')), 10000);
  assert.equal(await line.getText(), "They change your memory directly; your AI app asks you before each change.");
  await paintedScreenshot(driver, "aiapps-05-access-policy");
});
