// The entities and inbox screens in the real window, over a small vault in
// the temporary home: the memory build and the entity build run through our
// server, the entities screen lists the people and the project found, a
// rename shows in the list, and the inbox settles the one name that only one
// memory mentions.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { builtMemories, chooseClassicShell, clickFresh, confirmedVault, invoke, pageReady, paintedScreenshot, sessionForFile, untilGone } from "../lib/support.js";

const NOTES = {
  "Apollo.md": "# Apollo\n\n[[people/Ada Lovelace]] leads the [[projects/Apollo]] launch with [[people/Grace Hopper]].\n\n"
    + "We decided to ship [[projects/Apollo]] before the spring offsite.\n",
  "Garden.md": "# Garden\n\n[[people/Grace Hopper]] prefers tomatoes along the south wall of the roof.\n",
};

let vault = "";
const session = sessionForFile(async (env) => {
  vault = confirmedVault(env, NOTES);
});
const shot = paintedScreenshot;

const rowNames = (driver) => driver.executeScript(
  `return [...document.querySelectorAll(".eb-row")].map((r) => [r.querySelector(".eb-row-name").textContent, r.querySelector(".chip").textContent]);`);

async function openView(driver, view) {
  const page = new URL(await driver.getCurrentUrl());
  page.search = new URLSearchParams({ view }).toString();
  await driver.get(page.toString());
  await pageReady(driver);
}

// The list as the entities screen asks for it: guesses are among the active things.
async function activeEntities(driver) {
  const answer = await invoke(driver, "entities_list", { q: "", status: "active", limit: 50, offset: 0, onlyLinked: false });
  assert.equal(answer.ok, true, JSON.stringify(answer));
  return answer.value.entities;
}
const named = (entities, name) => entities.find((e) => e.displayName === name);

test("a build over the vault fills the entities screen, a rename shows in the list, and the inbox settles a candidate", async () => {
  const { driver } = session;
  await chooseClassicShell(driver);
  await openView(driver, "entities");
  await driver.wait(until.elementLocated(By.xpath('//h1[normalize-space(.)="Entities"]')), 15000, "the entities screen");

  // The memories come first: the entity build links the names they mention.
  await builtMemories(driver, vault, (memories) => memories.length >= 3);

  // The entities follow the memory build by themselves: once they are there,
  // the screen opened again lists them.
  await shot(driver, "entities-01-introduction");
  await driver.wait(async () => {
    const entities = await activeEntities(driver);
    return named(entities, "Apollo") && named(entities, "Grace Hopper");
  }, 60000, "the entities the memory build made");
  await openView(driver, "entities");
  await driver.wait(async () => {
    const rows = await rowNames(driver);
    return rows.some(([n]) => n === "Apollo") && rows.some(([n]) => n === "Grace Hopper");
  }, 30000, "the found people and project in the list");
  const rows = await rowNames(driver);
  assert.deepEqual(rows.filter(([n]) => n === "Apollo" || n === "Grace Hopper").sort(),
    [["Apollo", "project"], ["Grace Hopper", "person"]]);
  await shot(driver, "entities-02-list");

  await clickFresh(driver, By.xpath('//div[contains(@class,"eb-row")][.//span[text()="Apollo"]]'));
  await driver.wait(until.elementLocated(By.xpath('//h2[normalize-space(.)="Apollo"]')), 10000, "the shown entity");
  await clickFresh(driver, By.xpath('//button[normalize-space(.)="Rename"]'));
  const field = await driver.wait(until.elementLocated(By.css('input[aria-label="New name"]')), 10000, "the name field");
  await field.clear();
  await field.sendKeys("Apollo Launch");
  await clickFresh(driver, By.xpath('//button[normalize-space(.)="Save"]'));
  await driver.wait(async () => (await rowNames(driver)).some(([n]) => n === "Apollo Launch"), 10000, "the new name in the list");
  await driver.wait(until.elementLocated(By.xpath('//h2[normalize-space(.)="Apollo Launch"]')), 10000, "the renamed entity shown");
  assert.ok(named(await activeEntities(driver), "Apollo Launch"));
  await shot(driver, "entities-03-renamed");

  // Ada is mentioned by one memory only, so the build left her for review: a guess the screen asks about.
  const guessed = named(await activeEntities(driver), "Ada Lovelace");
  assert.deepEqual([guessed?.inferred, guessed?.userConfirmed], [true, false]);
  await clickFresh(driver, By.xpath('//div[contains(@class,"eb-row")][.//span[text()="Ada Lovelace"]]'));
  await driver.wait(until.elementLocated(By.xpath('//*[starts-with(normalize-space(.),"Tavro guessed this from your notes.")]')),
    10000, "the guessed warning");
  await driver.findElement(By.xpath('//button[normalize-space(.)="✓ Approve"]'));
  await openView(driver, "inbox");
  const title = 'Keep "Ada Lovelace" (person)?';
  const card = await driver.wait(until.elementLocated(By.xpath(`//div[contains(@class,"inbox-card")][.//strong[text()='${title}']]`)),
    15000, "the candidate card");
  await shot(driver, "entities-04-inbox");
  await card.findElement(By.xpath('.//button[normalize-space(.)="Approve"]')).click();
  await untilGone(driver, By.xpath(`//strong[text()='${title}']`), 10000, "the settled candidate leaving the inbox");
  assert.equal(named(await activeEntities(driver), "Ada Lovelace")?.userConfirmed, true);
  await shot(driver, "entities-05-inbox-resolved");
});
