// A new user's first hour in the real window: a fresh home holding a small
// vault of help pages in a dozen languages and scripts under ~/Notes, from
// the first window through the folder question ("Start with 1 folder" is
// the one thing the user does: the memories and then the entities build by
// themselves), to a chat whose answer cites a note, against the local model
// stand-in.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import path from "node:path";
import { after, test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { writeMultilingualVault } from "../../../bench/multilingual_vault.js";
import { startStreamingModel } from "../lib/streaming_model.js";
import { botsInterfaceReady, clickFresh, invoke, paintedScreenshot as shot, sessionForFile, untilFound } from "../lib/support.js";

const OFFSITE = "The Beacon offsite moves to the boathouse on the fourteenth of May.";
const NOTE = [
  "---", "people: [Grace Hopper]", "---", "# Offsite", "",
  "Grace Hopper works at Northwind Labs and leads the Beacon project this year.", "",
  `${OFFSITE} ![[lucide-cog.svg]]`, "",
  "[[#Offsite]]", "",
].join("\n");

// The stand-in answers from what the program told it: the first memory
// under "From your notes:", with the note it names.
function answerFromNotes(body) {
  const system = body.messages?.find((m) => m.role === "system")?.content ?? "";
  const cited = /\nFrom your notes:\n- (.+) \(([^)\n]+)\)\n/.exec(`${system}\n`);
  return { text: cited ? ["From your note ", `${cited[2]}: `, cited[1]] : ["Your notes say nothing about it."] };
}

let vault = "";
let model;
const session = sessionForFile(async (env) => {
  vault = path.join(env.HOME, "Notes");
  writeMultilingualVault(vault, { count: 72 });
  writeFileSync(path.join(vault, "Offsite.md"), NOTE);
  model = await startStreamingModel(answerFromNotes);
});
after(() => model?.close());

const rowTexts = (driver) => driver.executeScript(
  `return [...document.querySelectorAll(".mp-row .mp-text")].map((e) => e.textContent);`);

async function linkedEntities(driver) {
  const answer = await invoke(driver, "entities_list", { q: "", type: null, status: "active", limit: 500, offset: 0, onlyLinked: true });
  assert.equal(answer.ok, true, JSON.stringify(answer));
  return answer.value.entities ?? [];
}

test("a fresh home goes from the first window to memories, people and a chat answer that cites a note", async () => {
  const { driver, env } = session;
  await shot(driver, "new-user-01-first-window");
  // The first window asks about the AIs the user has; this user skips it.
  await driver.wait(until.elementLocated(By.css(".ob-root")), 15000, "the first window's setup");
  await botsInterfaceReady(driver);

  // A fresh home is asked which folders to read, with ~/Notes found and ticked.
  const ask = await untilFound(driver, By.xpath('//*[normalize-space(.)="Which folders should Tavro read?"]'), 20000, "the folder question");
  assert.ok(ask);
  await untilFound(driver, By.xpath(`//*[normalize-space(.)=${JSON.stringify(vault)}]`), 10000, "~/Notes among the folders");
  await shot(driver, "new-user-02-which-folders");
  await clickFresh(driver, By.xpath('//button[normalize-space(.)="Start with 1 folder"]'));

  // The memories land without another click; the page shows them once opened again.
  await driver.wait(async () => {
    const answer = await invoke(driver, "list_memories", { q: "Beacon offsite", status: "active", limit: 20 });
    return answer.ok && answer.value.memories.some((m) => m.text === OFFSITE);
  }, 60000, "the memories of the vault");
  // The entities follow the memories by themselves: people, companies and projects of the vault, no file names.
  await driver.wait(async () => {
    const names = (await linkedEntities(driver)).map((e) => `${e.displayName}:${e.type}`);
    return ["Grace Hopper:person", "Northwind Labs:company", "Beacon:project"].every((n) => names.includes(n));
  }, 60000, "the people, companies and projects of the vault");
  const entities = await linkedEntities(driver);
  assert.equal(entities.some((e) => /\.(svg|png|ogg)$/i.test(e.displayName)), false, JSON.stringify(entities.map((e) => e.displayName)));

  // The entity build ends the memory build: the boilerplate is gone by then.
  const all = await invoke(driver, "list_memories", { q: "", status: "active", limit: 1000 });
  const texts = all.value.memories.map((m) => m.text);
  for (const text of texts) assert.doesNotMatch(text, /^!?\[\[|\.svg|\.ogg|^#/, "no embed, link or heading is a memory");
  assert.equal(texts.filter((t) => t === "This page is part of the help vault and is edited by the community.").length, 0,
    "the footer every page repeats is no memory");

  await clickFresh(driver, By.xpath('//nav[@aria-label="Bots"]//button[starts-with(@aria-label,"Approvals")]'));
  await clickFresh(driver, By.xpath('//nav[@aria-label="Bots"]//button[normalize-space(.)="Memory"]'));
  await driver.wait(async () => (await rowTexts(driver)).length > 0, 20000, "the memories in the page's list");
  const search = await driver.findElement(By.css('input[placeholder="Search your memories"]'));
  await search.sendKeys("boathouse");
  await driver.wait(async () => (await rowTexts(driver)).includes(OFFSITE), 20000, "the note's memory found");
  await shot(driver, "new-user-03-memories");
  await search.sendKeys(Key.ESCAPE);
  await driver.findElement(By.xpath('//button[@role="tab" and normalize-space(.)="People"]')).click();
  const people = await untilFound(driver, By.xpath('//div[@aria-label="People and companies"]//button[.//span[normalize-space(.)="Grace Hopper"]]'),
    15000, "Grace Hopper among the people");
  await people.click();
  await driver.wait(until.elementLocated(By.xpath('//div[@class="mp-detail"]//h2[normalize-space(.)="Grace Hopper"]')), 10000, "her page");
  await shot(driver, "new-user-04-people");

  // The user's model server, set up as the settings page stores it; then a question.
  const set = await invoke(driver, "local_models_set", {
    settings: { aiMode: "local", chatProvider: "ollama", chatModel: "fake-chat", ollamaHost: model.url },
  });
  assert.equal(set.ok, true, set.error);
  const standard = await driver.findElement(By.css("button.b-bot"));
  await standard.click();
  const box = await driver.wait(until.elementLocated(By.css('[data-region="composer"] textarea')), 15000, "the message box");
  await driver.wait(until.elementIsEnabled(box), 5000);
  await box.sendKeys("When is the Beacon offsite?");
  await box.sendKeys(Key.ENTER);
  const reply = await driver.wait(
    until.elementLocated(By.xpath('//*[contains(@class,"c-bubble") and contains(@class,"bot")][contains(., "From your note")]')),
    30000, "the answer",
  ).catch(async (error) => {
    await shot(driver, "new-user-05-no-answer");
    throw new Error(`${error.message}; the model saw ${JSON.stringify(model.requests.filter((r) => r.url === "/api/chat").map((r) => r.body.slice(0, 1500)))}`);
  });
  await driver.wait(async () => (await reply.getText()).includes(OFFSITE), 15000, "the whole answer");
  assert.ok((await reply.getText()).includes(`From your note Offsite: ${OFFSITE}`), await reply.getText());
  await shot(driver, "new-user-05-answer");
});
