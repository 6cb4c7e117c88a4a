// Every screen of the bots interface in both themes at 1240×800 and 900×600,
// each kept as a screenshot to read by eye, and the faults seen that way held
// as checks: text readable on the cards it sits on in the dark theme, nothing
// drawn over the Send button, and the memory map inside its frame.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import path from "node:path";
import { after, test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { startStreamingModel } from "../lib/streaming_model.js";
import { MEASURE, SIZES, sizeTo } from "../lib/notes_layout.js";
import {
  botsRoute, builtMemories, confirmedVault, invoke, paintedScreenshot, sessionForFile, standardBotOnModel,
} from "../lib/support.js";

const BEFORE = "# Groceries\n\n- milk\n- bread\n";
const AFTER = "# Groceries\n\n- oat milk\n- bread\n- apples\n";
let model;
let vault = "";
const session = sessionForFile(async (env) => {
  vault = confirmedVault(env, {
    "Headless Sync.md": "# General\n\nHeadless sync keeps a vault in step on a server without the desktop app.\n",
    "Apollo.md": "# Apollo\n\n[[people/Ada Lovelace]] leads the [[projects/Apollo]] launch with [[people/Grace Hopper]] at [[companies/Acme]].\n",
    "Garden.md": "# Garden\n\n[[people/Grace Hopper]] prefers tomatoes along the south wall of the roof.\n",
    "Hiring.md": "# Hiring\n\n[[people/Ada Lovelace]] interviews [[people/Alan Turing]] for [[companies/Acme]] next week.\n",
  });
  model = await startStreamingModel([
    { text: ["I'll update the list."], tools: [{ name: "write_file", arguments: { path: "groceries.md", content: AFTER } }] },
    { text: ["Done: groceries.md now has oat milk and apples."] },
  ]);
});
after(() => model?.close());

const rail = (name) => By.xpath(`//nav[@aria-label="Bots"]//button[normalize-space(.)="${name}"]`);

// Contrast of an element's text against what is drawn behind it; null when it is not there.
const contrastOf = (driver, css) => driver.executeScript(
  "const el = document.querySelector(arguments[0]); return el ? window.__contrast(el) : null;", css);

async function openSettings(driver, section) {
  await driver.findElement(By.css('.b-rail-foot button[aria-label="Account"]')).click();
  await driver.findElement(By.xpath('//*[@role="menu"][@aria-label="Account"]//*[@role="menuitem"][normalize-space(.)="Settings"]')).click();
  const nav = await driver.wait(until.elementLocated(By.css('nav[aria-label="Settings"]')), 10000, "the settings");
  await nav.findElement(By.xpath(`.//button[normalize-space(.)="${section}"]`)).click();
  return nav;
}

async function backToBots(driver) {
  await driver.findElement(By.xpath('//nav[@aria-label="Settings"]//button[normalize-space(.)="Back to bots"]')).click();
  await driver.wait(until.elementLocated(By.css('nav.b-rail[aria-label="Bots"]')), 10000, "the bots rail");
}

// What the memory map draws outside its frame, and the nodes the legend covers.
const MAP_FAULTS = `
  const frame = document.querySelector(".mp-map .mm-box");
  if (!frame) return null;
  const box = frame.getBoundingClientRect();
  const legend = frame.querySelector(".mm-legend")?.getBoundingClientRect();
  const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  const out = [];
  for (const node of frame.querySelectorAll(".mm-node")) {
    const dot = node.querySelector("circle").getBoundingClientRect();
    const label = node.querySelector("text")?.getBoundingClientRect();
    const name = node.getAttribute("data-entity");
    if (dot.left < box.left - 1 || dot.right > box.right + 1 || dot.top < box.top - 1 || dot.bottom > box.bottom + 1) out.push(name + " outside");
    if (label && (label.left < box.left - 1 || label.right > box.right + 1)) out.push(name + " label clipped");
    if (legend && overlaps(dot, legend)) out.push(name + " under the legend");
  }
  return out;`;

test("every screen of the bots interface in both themes and both sizes", { timeout: 600000 }, async () => {
  const { driver } = session;
  // Memories and the people and companies in them, for the memory page and its map,
  // built before a model is set up, by the plain extractor.
  await builtMemories(driver, vault, (memories) => memories.length >= 3);
  assert.equal((await invoke(driver, "entities_build", {})).ok, true, "the entities are built");
  const bot = await standardBotOnModel(driver, model.url);
  assert.ok((await botsRoute(driver, "bots_update", { id: bot.id, patch: { skip_approvals: true } })).data, "skip approvals saved");
  writeFileSync(path.join(bot.folder, "groceries.md"), BEFORE);
  const box = await driver.wait(until.elementLocated(By.css('[data-region="composer"] textarea')), 15000, "the message box");
  await driver.wait(until.elementIsEnabled(box), 5000);
  await box.sendKeys("Swap the milk for oat milk and add apples to groceries.md", Key.ENTER);
  await driver.wait(until.elementLocated(By.css('section[aria-label="Ready to ship"]')), 30000, "the ship card");
  await driver.executeScript(MEASURE);

  const faults = [];
  for (const theme of ["light", "dark"]) {
    const current = await driver.executeScript("return document.documentElement.dataset.theme || 'light'");
    if (current !== theme) await driver.findElement(By.css(".b-rail-foot button[aria-label^='Switch to']")).click();
    await driver.wait(async () => (await driver.executeScript("return document.documentElement.dataset.theme || 'light'")) === theme,
      5000, `the ${theme} theme`);
    for (const size of SIZES) {
      await sizeTo(driver, size);
      const name = (screen) => `bots-screens-${theme}-${size[0]}x${size[1]}-${screen}`;

      await driver.findElement(By.css(`button.b-bot[data-bot="${bot.id}"]`)).click();
      await driver.wait(until.elementLocated(By.css(".b-threads button.t-row")), 10000, "the thread in the rail").then((row) => row.click());
      const ship = await driver.wait(until.elementLocated(By.css('section[aria-label="Ready to ship"]')), 10000, "the ship card");
      await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", ship);
      await paintedScreenshot(driver, name("chat"));
      const shipText = await contrastOf(driver, 'section[aria-label="Ready to ship"] h3');
      if (shipText < 4.5) faults.push(`${theme} ${size}: the ship card's title at ${shipText?.toFixed(2)}:1`);
      const covered = await driver.executeScript(`
        const send = document.querySelector(".c-send");
        if (!send) return [];
        const r = send.getBoundingClientRect();
        const x = r.left + r.width / 2, y = r.top + r.height / 2;
        return [[r.left + 3, r.top + 3], [r.right - 3, r.top + 3], [r.left + 3, r.bottom - 3], [r.right - 3, r.bottom - 3], [x, y]]
          .map(([px, py]) => document.elementFromPoint(px, py))
          .filter((el) => el && !send.contains(el)).map((el) => el.className || el.tagName);`);
      if (covered.length) faults.push(`${theme} ${size}: over the Send button: ${covered.join(", ")}`);

      await driver.findElement(By.css("button.b-details-toggle")).click();
      await driver.wait(until.elementLocated(By.css("aside.b-details .bd-tabs button[aria-selected='true']")), 10000, "the details tabs");
      await paintedScreenshot(driver, name("details"));
      const pill = await contrastOf(driver, "aside.b-details .bd-tabs button[aria-selected='true']");
      if (pill < 4.5) faults.push(`${theme} ${size}: the selected Details tab at ${pill?.toFixed(2)}:1`);
      await driver.findElement(By.css("button.b-details-toggle")).click();

      await driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
      await driver.wait(until.elementLocated(By.css('input[aria-label="Search bots, threads and chats"]')), 5000, "the bots palette");
      await paintedScreenshot(driver, name("palette"));
      await driver.actions().sendKeys(Key.ESCAPE).perform();

      for (const [screen, ready] of [
        ["Routines", By.css(".b-main")],
        ["Marketplace", By.css(".bm-screen")],
        ["Archived threads", By.css(".b-main")],
      ]) {
        await driver.findElement(rail(screen)).click();
        await driver.wait(until.elementLocated(ready), 10000, screen);
        await driver.sleep(400);
        await paintedScreenshot(driver, name(screen.toLowerCase().replace(/ /g, "-")));
      }

      await driver.findElement(rail("Memory")).click();
      await driver.sleep(600);
      await paintedScreenshot(driver, name("memory"));
      for (const tab of ["Memories", "People", "Map", "Sources"]) {
        const button = await driver.wait(until.elementLocated(By.xpath(`//*[@role="tablist"]//button[normalize-space(.)="${tab}"]`)), 10000, tab);
        await button.click();
        await driver.sleep(tab === "Map" ? 2500 : 400);
        await paintedScreenshot(driver, name(`memory-${tab.toLowerCase()}`));
        if (tab === "Map") {
          const map = await driver.executeScript(MAP_FAULTS);
          if (map?.length) faults.push(`${theme} ${size}: the map: ${map.join("; ")}`);
        }
      }

      for (const section of ["Account", "Notes and files", "AI and models", "Apps and tools"]) {
        await openSettings(driver, section);
        await driver.sleep(600);
        await paintedScreenshot(driver, name(`settings-${section.toLowerCase().replace(/ /g, "-")}`));
        if (section === "Notes and files") {
          await driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
          const field = await driver.wait(until.elementLocated(By.css(".palette-input")), 5000, "the notes palette");
          await field.sendKeys("headless sync");
          await driver.sleep(800);
          await paintedScreenshot(driver, name("settings-notes-palette"));
          await driver.actions().sendKeys(Key.ESCAPE).perform();
        }
        await backToBots(driver);
      }
      await driver.findElement(rail("New bot")).click();
      await driver.sleep(400);
      await paintedScreenshot(driver, name("new-bot"));
      await driver.actions().sendKeys(Key.ESCAPE).perform();
    }
  }
  assert.deepEqual(faults, []);
});
