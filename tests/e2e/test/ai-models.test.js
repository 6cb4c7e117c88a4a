// The AI and models page in the real window, against a fake
// OpenAI-compatible server on 127.0.0.1: the server is added as a custom
// server with a key, tested, saved, made the default for all bots and
// checked again from the own-server region.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { By, until } from "selenium-webdriver";
import { startOpenAiModel } from "../lib/openai_model.js";
import { botsRoute, openBotsWindow, paintedScreenshot as shot, sessionForFile, confirmedVault } from "../lib/support.js";

const session = sessionForFile((env) => {
  // Memory folders are chosen, so the first-build prompt stays out of the way.
  confirmedVault(env, { "welcome.md": "# Welcome\n" });
});
const KEY = "sk-e2e-pod-4242";
let fake;

before(async () => {
  fake = await startOpenAiModel({ model: "fake-chat", key: KEY });
});
after(async () => {
  await fake?.close();
});

const CUSTOM = '//section[@aria-label="Custom servers"]';
const button = (driver, text, within = "") =>
  driver.wait(until.elementLocated(By.xpath(`${within}//button[normalize-space(.)="${text}"]`)), 10000, `the button "${text}"`);
const textOf = (element) => element.getAttribute("textContent");

async function fill(driver, placeholder, value) {
  const field = await driver.wait(until.elementLocated(By.css(`input[placeholder="${placeholder}"]`)), 10000, `the field "${placeholder}"`);
  await field.clear();
  await field.sendKeys(value);
}

test("the AI and models page opens from settings with the default choice", async () => {
  const { driver } = session;
  await (await openBotsWindow(driver)).click();
  const menu = await driver.wait(until.elementLocated(By.css('[role="menu"][aria-label="Account"]')), 5000, "the account menu");
  await menu.findElement(By.xpath('.//button[normalize-space(.)="Settings"]')).click();
  await (await button(driver, "AI and models", '//nav[@aria-label="Settings"]')).click();
  await driver.wait(until.elementLocated(By.xpath('//h2[.="AI and models"]')), 10000, "the AI and models page");
  const choices = await driver.wait(until.elementLocated(By.css('[role="radiogroup"][aria-label="Default for all bots"]')), 15000,
    "the default choice");
  const titles = await driver.executeScript("return [...arguments[0].querySelectorAll('.b-choice .t')].map((t) => t.firstChild.textContent)", choices);
  assert.deepEqual(titles.slice(0, 3), ["Open models", "Your own server", "Claude"]);
  await driver.wait(until.elementLocated(By.xpath(`${CUSTOM}//div[@role="group" and @aria-label="New custom server"]`)), 10000,
    "the empty form for a first custom server");
  await shot(driver, "ai-models-01-page");
});

test("a fake OpenAI-compatible server is tested and saved as a custom server, its key gone from the page", async () => {
  const { driver } = session;
  await fill(driver, "Qwen (RunPod)", "Fake pod");
  await fill(driver, "https://abc123-8000.proxy.runpod.net/v1", `${fake.url}/v1`);
  await fill(driver, "Leave empty if the server has none", KEY);
  await (await button(driver, "Test connection", CUSTOM)).click();
  const result = await driver.wait(until.elementLocated(By.xpath(`${CUSTOM}//p[@role="status"][starts-with(., "Connected.")]`)), 20000,
    "the form's test result");
  assert.match(await textOf(result), /^Connected\. fake-chat answered in \d+\.\d s\.$/);
  await shot(driver, "ai-models-02-tested");

  await (await button(driver, "Save", CUSTOM)).click();
  const row = await driver.wait(until.elementLocated(By.xpath(`${CUSTOM}//div[contains(@class,"b-row")][.//div[@class="b-row-title" and starts-with(., "Fake pod")]]`)),
    20000, "the saved server's row");
  assert.equal(await textOf(await row.findElement(By.css(".b-row-line"))), `${fake.url}/v1 · fake-chat`);
  const page = await driver.executeScript("return document.body.innerHTML");
  assert.equal(page.includes(KEY), false, "the key is not on the page");
  assert.ok(fake.requests.some((r) => r.url === "/v1/chat/completions" && r.authorization === `Bearer ${KEY}`), "the server got the key");
  await shot(driver, "ai-models-03-saved");
});

test("made the default, the server is what all bots use and its connection check is ready", async () => {
  const { driver } = session;
  const rowPath = `${CUSTOM}//div[contains(@class,"b-row")][.//div[@class="b-row-title" and starts-with(., "Fake pod")]]`;
  await (await button(driver, "Make default", rowPath)).click();
  await driver.wait(until.elementLocated(By.xpath(`${rowPath}//span[@class="b-tag" and .="Default"]`)), 10000, "the Default badge");
  const own = await driver.findElement(By.xpath('//label[contains(@class,"b-choice")][.//span[@class="t" and starts-with(., "Your own server")]]//input'));
  await driver.wait(async () => (await own.isSelected()), 5000, "Your own server chosen");
  const view = await botsRoute(driver, "bots_model_get");
  assert.equal(view.error, undefined);
  const server = view.data.providers.find((p) => p.custom && p.name === "Fake pod");
  assert.deepEqual([view.data.settings.mode, view.data.settings.preset, view.data.settings.model], ["open_model", server.id, "fake-chat"]);
  await shot(driver, "ai-models-04-default");

  const region = '//div[contains(@class,"ai-region") and @aria-label="Your own server"]';
  await (await button(driver, "Test", region)).click();
  const verdict = await driver.wait(until.elementLocated(By.xpath(`${region}//div[contains(@class,"ai-verdict")]`)), 30000, "the verdict");
  await driver.wait(async () => (await textOf(verdict)).startsWith("Ready · fake-chat on Fake pod"), 30000, "the server ready");
  await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", verdict);
  await shot(driver, "ai-models-05-ready");
});
