// Routines in the real window: a bot made from a code folder shows in the
// rail, a weekly routine is made for it on the routines screen, and its row
// shows the next run and its panel the times of the rule.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { botListWhenUp, botsRoute, pageReady, paintedScreenshot as shot, sessionForFile, SKIP_DEVICE_SETUP } from "../lib/support.js";

let folder;
const session = sessionForFile(async (env) => {
  folder = path.join(env.HOME, "code", "venue-site");
  mkdirSync(folder, { recursive: true });
  writeFileSync(path.join(folder, "README.md"), "# Venue site\n");
});

const button = (driver, text, within = "") =>
  driver.wait(until.elementLocated(By.xpath(`${within}//button[normalize-space(.)="${text}"]`)), 10000, `the button "${text}"`);

let codeBot = null;

test("a bot made from a code folder shows in the rail", async (t) => {
  const { driver } = session;
  // The reserved preview account of the test build opens the internal previews, where "New routine" is offered.
  await driver.executeScript(`localStorage.setItem("tavro-phase", "app");
    localStorage.setItem("tavro-account", JSON.stringify({ email: "preview@tavro.test", uid: null })); ${SKIP_DEVICE_SETUP}`);
  await driver.navigate().refresh();
  await pageReady(driver);
  await driver.wait(until.elementLocated(By.css('nav.b-rail[aria-label="Bots"]')), 15000, "the bots rail");
  const list = await botListWhenUp(driver);
  if (list.error) {
    t.skip(`the bots engine does not answer in this build ("${list.error}")`);
    return;
  }
  if (!list.data.name_prompt_done) {
    const prompt = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Name your bot"]')), 10000, "the name prompt");
    await shot(driver, "routines-01-name-prompt");
    await (await button(driver, "Save name")).click();
    await driver.wait(until.stalenessOf(prompt), 5000, "the name prompt to close");
  }
  // The system folder picker cannot be driven from here, so the folder it would answer goes to the route the dialog calls.
  const made = await botsRoute(driver, "bots_create_project", { path: folder });
  assert.equal(made.error, undefined, made.error);
  codeBot = made.data.bot;
  assert.equal(made.data.id, codeBot.id);
  const item = await driver.wait(until.elementLocated(By.css(`button.b-bot[data-bot="${codeBot.id}"]`)), 15000, "the code bot in the rail");
  assert.match(await item.getAttribute("textContent"), new RegExp(codeBot.name));
  const wrong = await botsRoute(driver, "bots_create_project", { path: path.join(folder, "missing") });
  assert.equal(wrong.error, "That folder could not be opened.");
  await shot(driver, "routines-02-code-bot");
});

test("a weekly routine made on the routines screen shows its next run and its times", async (t) => {
  const { driver } = session;
  if (!codeBot) {
    t.skip("no bot was made from the folder");
    return;
  }
  await (await button(driver, "Routines", '//nav[@aria-label="Bots"]')).click();
  await driver.wait(until.elementLocated(By.css('section.r-screen[aria-label="Routines"]')), 10000, "the routines screen");
  await shot(driver, "routines-03-empty");
  await (await button(driver, "New routine")).click();
  const dialog = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="New routine"]')), 5000, "the new routine dialog");
  await dialog.findElement(By.css(`select option[value="${codeBot.id}"]`)).click();
  await dialog.findElement(By.css('input[placeholder="Check my inbox for invoices and add them to the sheet"]')).sendKeys("Send the weekly venue numbers");
  await dialog.findElement(By.css('input[placeholder="Every weekday at 09:00"]')).sendKeys("every week on Monday at 9 and 17");
  await shot(driver, "routines-04-new-routine");
  await (await dialog.findElement(By.xpath('.//button[normalize-space(.)="Create routine"]'))).click();
  await driver.wait(until.stalenessOf(dialog), 10000, "the dialog to close");

  const jobs = (await botsRoute(driver, "bots_jobs")).data.jobs;
  const job = jobs.find((j) => j.bot_id === codeBot.id);
  assert.ok(job, "the server keeps the routine");
  assert.equal(job.frequency, "weekly");
  const row = await driver.wait(
    until.elementLocated(By.xpath('//table[@aria-label="Routines"]//tr[.//span[@class="r-name" and normalize-space(.)="Send the weekly venue numbers"]]')),
    10000, "the routine's row");
  const cells = await row.findElements(By.css("td"));
  assert.equal(await cells[3].getText(), "Every Monday at 09:00");
  const next = await cells[4].getText();
  assert.match(next, /(09|17):00|In a few minutes/, `the next run reads "${next}"`);
  await shot(driver, "routines-05-row-next-run");

  await (await row.findElement(By.css(".r-name"))).click();
  const panel = await driver.wait(until.elementLocated(By.css('aside.r-panel[aria-label="Routine"]')), 5000, "the routine panel");
  const chips = await panel.findElements(By.css(".r-times .chip"));
  const times = await Promise.all(chips.map(async (c) => (await c.getText()).replace("×", "").trim()));
  assert.deepEqual(times, ["09:00", "17:00"]);
  await shot(driver, "routines-06-panel");
});
