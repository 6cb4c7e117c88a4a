// The Connections page in the real window with our server and local
// stand-ins started by the test: an IMAP server that Gmail's Advanced mode
// reads, a small website that the website card adds and reads, and Notion's
// API, which the Notion card connects to with an integration token.
import assert from "node:assert/strict";
import { readdirSync, readFileSync, statSync } from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import path from "node:path";
import { after, before, test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { fakeImap, message } from "../../../zelko/test/connectors/fake_imap.js";
import { fakeNotion } from "../../../zelko/test/connectors/fake_notion.js";
import { html } from "../../../zelko/test/connectors/fakes.js";
import { chooseClassicShell, pageReady, paintedScreenshot, repo, sessionForFile, confirmedVault } from "../lib/support.js";

const Database = createRequire(path.join(repo, "zelko/package.json"))("better-sqlite3");
const EMAIL = "ada@example.test";
const PASSWORD = "abcdefghijklmnop";
const session = sessionForFile((env) => {
  // Memory folders are chosen, so the first-build prompt stays out of the way.
  confirmedVault(env, { "welcome.md": "# Welcome\n" });
});

// The stand-ins stop when the file's checks are done.
const stops = [];
const t = { after: (stop) => stops.push(stop) };
let imap;
let site;

before(async () => {
  const recent = (days) => new Date(Date.now() - days * 86_400_000).toUTCString();
  imap = await fakeImap(t, {
    user: EMAIL,
    password: PASSWORD,
    mailboxes: {
      INBOX: [
        message({ from: "Grace <grace@example.test>", to: EMAIL, subject: "Board meeting", date: recent(3),
          body: "We decided to move the board meeting to Thursday afternoon in Leeds." }),
      ],
    },
  });
  const pages = {
    "/": html("Acme Widgets | Home", "<p>Acme Widgets sells durable garden tools to small farms in Yorkshire.</p>", ["/pricing"]),
    "/pricing": html("Pricing", "<p>The basic plan costs twenty pounds each month for every farm.</p>", ["/"]),
  };
  const server = http.createServer((req, res) => {
    const page = pages[new URL(req.url, "http://x").pathname];
    res.writeHead(page ? 200 : 404, { "content-type": page ? "text/html; charset=utf-8" : "text/plain" });
    res.end(page ?? "not here");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  site = `http://127.0.0.1:${server.address().port}`;
  stops.push(() => new Promise((resolve) => server.close(resolve)));
});
after(async () => {
  for (const stop of stops.reverse()) await stop();
});

function findFile(folder, name) {
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const full = path.join(folder, entry.name);
    if (entry.isFile() && entry.name === name) return full;
    if (entry.isDirectory() && !entry.isSymbolicLink()) {
      const found = findFile(full, name);
      if (found) return found;
    }
  }
  return null;
}

// Our server reads Gmail at imap.gmail.com; this run points it at the stand-in.
function pointGmailAtStandIn(home) {
  const file = findFile(home, "zelko.db");
  assert.ok(file, "our server's database");
  const db = new Database(file);
  try {
    db.prepare("INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value").run(
      "connectors.gmailImapServer",
      JSON.stringify({ host: "127.0.0.1", port: imap.port, secure: false }),
    );
  } finally {
    db.close();
  }
}

const byText = (text) => By.xpath(`//*[normalize-space(.)=${JSON.stringify(text)}]`);
const button = (text) => By.xpath(`//button[normalize-space(.)=${JSON.stringify(text)}]`);
const tile = (title) => By.xpath(`//button[contains(@class,"source-tile")][.//b[normalize-space(.)=${JSON.stringify(title)}]]`);
const tileLine = async (driver, title) =>
  driver.executeScript("return arguments[0].querySelector('.source-line')?.textContent ?? ''", await driver.findElement(tile(title)));

async function openConnections(driver) {
  const page = new URL(await driver.getCurrentUrl());
  page.search = new URLSearchParams({ view: "integrations" }).toString();
  await driver.get(page.toString());
  await pageReady(driver);
  await driver.wait(until.elementLocated(tile("Gmail")), 30000, "the source tiles");
}

test("Gmail's Advanced mode connects to the IMAP stand-in and a website is added and read", async () => {
  const { driver, env } = session;
  await chooseClassicShell(driver);
  await openConnections(driver);
  await driver.wait(async () => (await tileLine(driver, "Gmail")) === "Not connected", 30000, "the first status lines");
  assert.equal(await tileLine(driver, "Website scan"), "Not added yet");
  await paintedScreenshot(driver, "connections-01-page");
  pointGmailAtStandIn(env.HOME);

  await driver.findElement(tile("Gmail")).click();
  await driver.wait(until.elementLocated(button("Use Advanced")), 30000, "the mode chooser").click();
  const email = await driver.wait(until.elementLocated(By.css('input[type="email"]')), 10000);
  await email.sendKeys(EMAIL);
  await driver.findElement(By.css('input[type="password"]')).sendKeys(PASSWORD, Key.ENTER);
  await driver.wait(until.elementLocated(button("Connect")), 10000, "the connect confirmation").click();
  await driver.wait(until.elementLocated(byText("memories from your email")), 60000, "Gmail connected");
  await paintedScreenshot(driver, "connections-02-gmail-connected");
  await driver.wait(until.elementLocated(By.xpath('//*[contains(normalize-space(.), "directly from Gmail. Last checked")]')), 60000, "the first read done");
  assert.ok(imap.logins() > 0, "the stand-in was logged in to");

  await driver.findElement(tile("Website scan")).click();
  const address = await driver.wait(until.elementLocated(By.css('input[aria-label="Website address"]')), 30000, "the add form");
  await address.sendKeys(site);
  await driver.findElement(button("I own it")).click();
  await driver.findElement(button("Add website")).click();
  await driver.wait(until.elementLocated(button("Scan now")), 30000, "the site row").click();
  await driver.wait(until.elementLocated(By.xpath('//*[contains(@class,"source-message")][starts-with(normalize-space(.), "Read 2 pages")]')), 120000, "the site read");
  await driver.wait(until.elementLocated(By.xpath('//*[starts-with(normalize-space(.), "Last scanned")]')), 30000);
  await paintedScreenshot(driver, "connections-03-website-read");

  await openConnections(driver);
  await driver.wait(async () => /^Connected \(Advanced\) · \d+ memories$/.test(await tileLine(driver, "Gmail")), 30000, "the Gmail line");
  assert.match(await tileLine(driver, "Website scan"), /^Connected · \d+ memories$/);
  const chip = await driver.findElement(By.css(".live-chip")).getText();
  assert.match(chip, /^[2-9] live today$/);
  await paintedScreenshot(driver, "connections-04-two-live");
});

// Files under `folder` whose text contains `needle`.
function filesHolding(folder, needle) {
  const found = [];
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory() && !entry.isSymbolicLink()) found.push(...filesHolding(full, needle));
    else if (entry.isFile() && statSync(full).size < 50_000_000 && readFileSync(full).includes(needle)) found.push(full);
  }
  return found;
}

test("Notion is connected from the window with an integration token, and the token is only in the key store", async () => {
  const { driver, env } = session;
  const TOKEN = "ntn_e2eSecretToken4711";
  const notion = await fakeNotion(t, { token: TOKEN });
  notion.page("p1", "Launch plan", [["paragraph", "The spring launch of the seed drill happens in the second week of April."]]);
  const file = findFile(env.HOME, "zelko.db");
  const db = new Database(file);
  try {
    db.prepare("INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value").run(
      "connectors.notionApi", JSON.stringify(notion.url));
  } finally {
    db.close();
  }

  await openConnections(driver);
  await driver.findElement(tile("Notion pages")).click();
  const field = await driver.wait(until.elementLocated(By.css('input[aria-label="Notion integration token"]')), 30000, "the token field");
  await paintedScreenshot(driver, "connections-05-notion-token");
  await field.sendKeys(TOKEN, Key.ENTER);
  await driver.wait(until.elementLocated(button("Stop auto-reading")), 60000, "Notion connected");
  await driver.wait(async () => notion.requests.some((p) => p.startsWith("/v1/blocks/p1")), 60000, "the shared page read");
  await openConnections(driver);
  await driver.wait(async () => /^Connected · \d+ memories$/.test(await tileLine(driver, "Notion pages")), 60000, "the Notion line");
  await paintedScreenshot(driver, "connections-06-notion-connected");

  const holders = filesHolding(env.HOME, TOKEN).filter((f) => path.basename(f) !== "provider-keys.json");
  assert.deepEqual(holders, [], "the token is in no log, database or settings file");
});
