// The AI apps screens in the real window, over a temporary home that holds a
// Cursor and a Claude Code folder: connecting each writes our entry into the
// app's own configuration file, the row shows it connected, Claude Code gets
// the instruction block in its CLAUDE.md, and the access panel in the
// settings shows the policy. In the bots interface, the AI and models page
// shows the AI subscriptions, and the Apps dialog the apps that now use the
// memory.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { By, until } from "selenium-webdriver";
import { chooseClassicShell, openBotsWindow, paintedScreenshot, sessionForFile, openPage, confirmedVault } from "../lib/support.js";

const session = sessionForFile(async (env) => {
  // Memory folders are chosen, so the first-build prompt stays out of the way.
  confirmedVault(env, { "welcome.md": "# Welcome\n" });
  mkdirSync(path.join(env.HOME, ".cursor"), { recursive: true });
  mkdirSync(path.join(env.HOME, ".claude"), { recursive: true });
});

const row = (id) => By.css(`.ai-app-row[data-app="${id}"]`);
const rowButton = (driver, id) => driver.findElement(row(id)).findElement(By.css(".ai-app-foot button"));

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
  assert.equal(await line.getText(), "They only suggest: each change waits for your approval in Tavro's inbox.");
  await paintedScreenshot(driver, "aiapps-05-access-policy");
});

// A small Claude setup of the user's own: two agents (one without front
// matter, so it cannot load), a skill, a command and CLAUDE.md.
function writeClaudeSetup(home) {
  const claude = path.join(home, ".claude");
  const file = (relative, text) => {
    mkdirSync(path.dirname(path.join(claude, relative)), { recursive: true });
    writeFileSync(path.join(claude, relative), text);
  };
  file("agents/reviewer.md", "---\nname: reviewer\ndescription: Reviews code before it ships\n---\nRead the diff first.\n");
  file("agents/drafts.md", "Just some notes, no front matter.\n");
  file("skills/pdf/SKILL.md", "---\nname: pdf\ndescription: Reads PDF files\n---\nUse the pdf tools.\n");
  file("commands/ship.md", "---\ndescription: Ship the current branch\n---\nRun the tests, then push.\n");
  if (!existsSync(path.join(claude, "CLAUDE.md"))) file("CLAUDE.md", "Answer briefly.\n");
}

describe("the Claude view", () => {
  test("shows the user's Claude setup by type, a broken agent's finding, and opens a file read-only", async () => {
    const { driver, env } = session;
    writeClaudeSetup(env.HOME);
    await chooseClassicShell(driver);
    await openPage(driver, { view: "claude" });
    const typeCard = (label) => By.xpath(`//button[contains(@class,"cs-type-card")][.//strong[normalize-space(.)="${label}"]]`);
    await driver.wait(until.elementLocated(typeCard("Agents")), 30000, "the Agents card");
    for (const label of ["Skills", "Commands", "Memory files"]) await driver.findElement(typeCard(label));
    const counts = await driver.findElement(By.css(".cs-header p.small")).getText();
    assert.match(counts, /2 agents · 1 skill · 1 command · 1 memory file$/);
    await paintedScreenshot(driver, "aiapps-06-claude-overview");

    await driver.findElement(typeCard("Agents")).click();
    await driver.wait(until.elementLocated(By.xpath('//strong[contains(@class,"cs-item-name")][normalize-space(.)="reviewer"]')), 10000, "the reviewer agent");
    const toggle = await driver.findElement(By.xpath('//button[contains(@class,"cs-toggle")][contains(normalize-space(.),"Findings by Tavro · 1")]'));
    assert.equal(await toggle.getAttribute("aria-expanded"), "false", "findings start folded on a type tab");
    await toggle.click();
    const head = await driver.wait(until.elementLocated(By.css(".cs-finding .cs-finding-head")), 10000, "the finding card");
    assert.equal(await driver.findElement(By.css(".cs-finding .cs-label")).getAttribute("textContent"), "Broken · not loading");
    assert.equal(await driver.findElement(By.css(".cs-finding .cs-summary")).getAttribute("textContent"), "drafts does not load");
    await head.click();
    await driver.wait(until.elementLocated(By.xpath('//*[normalize-space(.)="will not load"]')), 10000, "the broken row");
    await paintedScreenshot(driver, "aiapps-07-claude-finding");

    await driver.findElement(By.css(".cs-finding")).findElement(By.xpath('.//button[normalize-space(.)="Open"]')).click();
    const viewer = await driver.wait(until.elementLocated(By.css(".cs-viewer-card .cs-file-text")), 10000, "the file's text");
    assert.equal(await viewer.getAttribute("textContent"), "Just some notes, no front matter.\n");
    assert.equal(await driver.findElement(By.css(".cs-viewer-title")).getText(), "drafts.md");
    await paintedScreenshot(driver, "aiapps-08-claude-viewer");
    await driver.findElement(By.xpath('//div[contains(@class,"cs-viewer-card")]//button[normalize-space(.)="Close"]')).click();
    await driver.wait(async () => (await driver.findElements(By.css(".cs-viewer"))).length === 0, 5000, "the viewer closed");
  });
});

test("the bots settings list the AI subscriptions, and the Apps dialog names the apps that use the memory", async () => {
  const { driver } = session;
  await driver.executeScript('localStorage.removeItem("tavro-classic-view")');
  await (await openBotsWindow(driver)).click();
  const menu = await driver.wait(until.elementLocated(By.css('[role="menu"][aria-label="Account"]')), 5000, "the account menu");
  await menu.findElement(By.xpath('.//button[normalize-space(.)="Settings"]')).click();
  await driver.wait(until.elementLocated(By.xpath('//nav[@aria-label="Settings"]//button[normalize-space(.)="AI and models"]')), 10000).click();
  const panel = await driver.wait(until.elementLocated(By.css('section[aria-label="Your AI subscriptions"]')), 30000, "the subscriptions panel");
  const tiles = await driver.executeScript(
    "return [...arguments[0].querySelectorAll('[data-ai]')].map((t) => [t.dataset.ai, t.querySelector('.ai-sub-state').textContent, !!t.querySelector('.b-tag')])",
    panel);
  // No AI tool is installed in the test home; Claude is the default until another is picked.
  assert.deepEqual(tiles, [["claude_code", "Not installed", true], ["codex", "Not installed", false], ["grok", "Not installed", false]]);
  assert.match(await panel.getAttribute("textContent"), /Connect any one of these and your bots use it everywhere\./);
  await paintedScreenshot(driver, "aiapps-09-subscriptions");

  await driver.findElement(By.xpath('//button[normalize-space(.)="Back to bots"]')).click();
  await driver.wait(until.elementLocated(By.css('.b-rail-foot button[title="Apps your bots use, and your memory in other AIs"]')), 10000).click();
  const dialog = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Apps"]')), 10000, "the Apps dialog");
  const tab = await dialog.findElement(By.xpath('.//button[@role="tab" and normalize-space(.)="Your memory in other AIs"]'));
  if ((await tab.getAttribute("aria-selected")) !== "true") await tab.click();
  const title = await driver.wait(until.elementLocated(By.css('[role="dialog"] .ai-apps.sheet .ai-apps-headline')), 10000, "the sheet");
  await driver.wait(async () => / use your memory$/.test(await title.getAttribute("textContent")), 30000, "the connected apps in the title");
  assert.equal(await title.getAttribute("textContent"), "Claude and Cursor use your memory");
  const disconnects = await dialog.findElements(By.xpath('.//button[normalize-space(.)="Disconnect"]'));
  assert.equal(disconnects.length, 0, "the sheet offers no disconnect");
  assert.equal(await dialog.findElement(By.css('[data-app="cursor"]')).getAttribute("title"), "Connected. Restart Cursor to apply.");
  await paintedScreenshot(driver, "aiapps-10-sheet");
});
