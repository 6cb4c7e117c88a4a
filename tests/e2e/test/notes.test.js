// The notes screens in the real window, on a small vault in the temporary
// home: the first screen comes without the notes screen's editor and Markdown
// renderer, which load when it opens; open a note from the sidebar, edit it
// and find the edit on disk, find the note again through the search palette,
// and capture a line into Captures.md.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { chooseClassicShell, pageReady, screenshot, sessionForFile, patient } from "../lib/support.js";

const PLAN = "# Project Plan\n\n## Goals\n\nShip the quarterly report before the offsite.\n";

let vault;
const session = sessionForFile(async (env) => {
  vault = path.join(env.HOME, "vault");
  mkdirSync(vault, { recursive: true });
  writeFileSync(path.join(vault, "Project Plan.md"), PLAN);
  writeFileSync(path.join(vault, "Ideas.md"), "# Ideas\n\nA garden on the roof.\n");
  // The home folder's notes are those of its confirmed memory folders.
  mkdirSync(path.join(env.HOME, ".tavro"), { recursive: true });
  writeFileSync(path.join(env.HOME, ".tavro", "memory-scope.json"), JSON.stringify({ confirmed: true, folders: [vault] }));
});

// The window shows a change only once it has painted it.
async function shot(driver, name) {
  await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
    requestAnimationFrame(() => requestAnimationFrame(() => done()));`);
  await screenshot(driver, name);
}

const planPath = () => path.join(vault, "Project Plan.md");

// Polls the file until `check` holds for its text, and answers the text.
async function fileWhere(file, check, ms, what) {
  const end = Date.now() + patient(ms);
  let text = null;
  while (Date.now() < end) {
    text = existsSync(file) ? readFileSync(file, "utf8") : null;
    if (text !== null && check(text)) return text;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`${what}; the file holds ${JSON.stringify(text)}`);
}

// A button whose text, or the text of one of its parts, is exactly `text`.
const buttonNamed = (driver, text, ms = 10000) => {
  const is = `normalize-space(.)=${JSON.stringify(text)}`;
  return driver.wait(until.elementLocated(By.xpath(`//button[${is} or .//span[${is}]]`)), ms, `a button "${text}"`);
};

const chord = (driver, ...keys) => {
  const actions = driver.actions();
  for (const key of keys.slice(0, -1)) actions.keyDown(key);
  actions.sendKeys(keys[keys.length - 1]);
  for (const key of keys.slice(0, -1).reverse()) actions.keyUp(key);
  return actions.perform();
};

// The names of the script files the page has fetched. WebKit keeps no resource
// timings for the program's own scheme; the page's script element and the
// module preloads tell, which the page adds for each chunk it loads and the
// chunks that one imports.
const scriptsFetched = (driver) => driver.executeScript(`
  return [...document.querySelectorAll("script[src], link[rel=modulepreload]")]
    .map((element) => new URL(element.src || element.href).pathname.split("/").pop());`);

// The editor's and the Markdown renderer's chunks, which only the notes screen needs.
const NOTES_CHUNKS = [/^codemirror-.*\.js$/, /^markdown-.*\.js$/];

const localDay = (d = new Date()) =>
  `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;

test("the first screen is shown without the editor and the Markdown renderer", async () => {
  const { driver } = session;
  await driver.wait(until.elementLocated(By.css(".ob-root")), 10000, "the onboarding screen");
  const fetched = await scriptsFetched(driver);
  for (const chunk of [/^index-.*\.js$/, /^OnboardingRoot-.*\.js$/]) {
    assert.ok(fetched.some((name) => chunk.test(name)), `${chunk} among ${fetched}`);
  }
  for (const chunk of NOTES_CHUNKS) assert.equal(fetched.find((name) => chunk.test(name)), undefined, `${chunk} was fetched`);
  await shot(driver, "notes-00-first-screen");
});

test("the classic shell starts on the notes view", async () => {
  const { driver } = session;
  await chooseClassicShell(driver);
  await driver.navigate().refresh();
  await pageReady(driver);
  await driver.wait(until.elementLocated(By.css("nav.classic-sidebar")), 10000);
});

test("the notes view fetches the editor and the Markdown renderer when it opens", async () => {
  const { driver } = session;
  await driver.wait(until.elementLocated(By.xpath("//h2[normalize-space(.)='Nothing open.']")), 10000, "the notes view");
  const fetched = await scriptsFetched(driver);
  for (const chunk of NOTES_CHUNKS) assert.ok(fetched.some((name) => chunk.test(name)), `${chunk} among ${fetched}`);
  await shot(driver, "notes-00-notes-view");
});

test("opens a note of the vault from the notes sidebar", async () => {
  const { driver } = session;
  await (await buttonNamed(driver, "vault", 15000)).click();
  await (await buttonNamed(driver, "Project Plan")).click();
  await driver.wait(until.elementLocated(By.xpath("//h2[normalize-space(.)='Goals']")), 10000, "the rendered note");
  await shot(driver, "notes-01-note-open");
});

test("an edit in the editor is saved to disk", async () => {
  const { driver } = session;
  await (await driver.findElement(By.xpath("//*[@aria-label='View mode']/button[normalize-space(.)='edit']"))).click();
  const editor = await driver.wait(until.elementLocated(By.css(".cm-content")), 10000, "the editor");
  await editor.click();
  await chord(driver, Key.CONTROL, Key.END);
  await editor.sendKeys(Key.ENTER, "Book the train to the offsite.");
  const saved = await fileWhere(planPath(), (t) => t.includes("Book the train to the offsite."), 10000,
    "the edit never reached the disk");
  assert.ok(saved.startsWith(PLAN.trimEnd()), "the rest of the note is kept");
  await shot(driver, "notes-02-edited-and-saved");
});

test("the search palette finds the edit and opens its note from another view", async () => {
  const { driver } = session;
  await (await driver.findElement(By.xpath("//nav[contains(@class,'classic-sidebar')]//button[normalize-space(.)='Memories']"))).click();
  await chord(driver, Key.CONTROL, "k");
  const palette = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Search"]')), 5000);
  await palette.findElement(By.css("input")).sendKeys("train");
  const hit = await driver.wait(
    until.elementLocated(By.xpath("//*[@role='dialog']//button[.//b[normalize-space(.)='Project Plan']]")), 15000,
    "the note among the results");
  assert.match(await hit.getAttribute("textContent"), /Book the train to the offsite\..*Project Plan\.md$/);
  await shot(driver, "notes-03-palette-results");
  await hit.click();
  await driver.wait(until.elementLocated(By.xpath("//p[contains(., 'Book the train to the offsite.')]")), 10000,
    "the note open in the notes view");
  assert.equal((await driver.findElements(By.css('[role="dialog"][aria-label="Search"]'))).length, 0);
  await shot(driver, "notes-04-opened-from-palette");
});

test("quick capture appends a line to Captures.md under today's heading", async () => {
  const { driver, env } = session;
  const dayBefore = localDay();
  await chord(driver, Key.CONTROL, Key.SHIFT, "c");
  const dialog = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Quick capture"]')), 5000);
  await dialog.findElement(By.css("textarea")).sendKeys("Call the printer about the report");
  await shot(driver, "notes-05-capture");
  await chord(driver, Key.CONTROL, Key.ENTER);
  await driver.wait(until.elementTextContains(dialog, "Captured to Captures.md."), 5000, "the capture to be confirmed");
  await shot(driver, "notes-06-captured");
  const captures = await fileWhere(path.join(env.HOME, "Captures.md"), (t) => t.includes("Call the printer"), 5000,
    "the capture never reached Captures.md");
  const day = captures.includes(`## ${dayBefore}`) ? dayBefore : localDay();
  assert.match(captures, new RegExp(`^# Captures\\n\\n## ${day}\\n\\n- \\*\\*\\d\\d:\\d\\d\\*\\* Call the printer about the report\\n$`));
});
