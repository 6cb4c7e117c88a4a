// The AI engine in the real window, against fake local model servers that
// this file starts: choosing the private mode shows the local models card with
// the models they hold, and switching the chat engine from Ollama to LM Studio
// updates the status line of the sidebar.
import assert from "node:assert/strict";
import http from "node:http";
import { after, test } from "node:test";
import { By, until } from "selenium-webdriver";
import { openLocalModelsCard } from "../lib/engine_panel.js";
import { confirmedVault, screenshot, sessionForFile } from "../lib/support.js";

// A local model server that answers the model lists of Ollama and LM Studio.
function fakeModelServer(routes) {
  const server = http.createServer((req, res) => {
    const body = routes[req.url.split("?")[0]];
    res.writeHead(body ? 200 : 404, { "content-type": "application/json" });
    res.end(JSON.stringify(body ?? { error: "not found" }));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const servers = [];
let lmstudioUrl;

const session = sessionForFile(async (env) => {
  // Memory folders are chosen, so the first-build prompt stays out of the way.
  confirmedVault(env, { "welcome.md": "# Welcome\n" });
  const ollama = await fakeModelServer({
    "/api/tags": {
      models: [
        { name: "qwen3:8b", details: { family: "qwen3", parameter_size: "8.2B" } },
        { name: "nomic-embed-text:latest", details: { family: "nomic-bert", parameter_size: "137M" } },
      ],
    },
    "/api/version": { version: "0.9.0" },
  });
  const lmstudio = await fakeModelServer({ "/v1/models": { data: [{ id: "gemma-3-12b", object: "model" }] } });
  servers.push(ollama, lmstudio);
  env.OLLAMA_HOST = `http://127.0.0.1:${ollama.address().port}`;
  lmstudioUrl = `http://127.0.0.1:${lmstudio.address().port}`;
});

after(() => {
  for (const server of servers) server.close();
});

const detail = (driver) => driver.findElement(By.css("[data-engine-detail]")).getText();

async function optionTexts(driver, label) {
  return driver.executeScript(
    `const s = [...document.querySelectorAll("label.lm-field")].find((l) => l.textContent.startsWith(arguments[0]))?.querySelector("select");
     return s ? [...s.options].map((o) => o.textContent) : null;`, label);
}

async function chooseOption(driver, label, text) {
  await driver.executeScript(
    `const s = [...document.querySelectorAll("label.lm-field")].find((l) => l.textContent.startsWith(arguments[0])).querySelector("select");
     const o = [...s.options].find((x) => x.textContent === arguments[1]);
     const set = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set;
     set.call(s, o.value);
     s.dispatchEvent(new Event("change", { bubbles: true }));`, label, text);
}

async function typeInto(driver, label, text) {
  const field = await driver.findElement(By.css(`input[aria-label="${label}"]`));
  await field.clear();
  await field.sendKeys(text);
}

const button = (driver, text) => driver.findElement(By.xpath(`//div[@role="dialog"]//button[normalize-space(.)="${text}"]`));

async function saveAdvanced(driver) {
  await button(driver, "Save advanced settings").click();
  await driver.wait(until.elementLocated(By.xpath('//p[@role="status" and .="Advanced settings saved."]')), 15000, "the saved message");
}

test("the local models card lists the fake server's models and the status line follows the engine", async () => {
  const { driver } = session;
  await openLocalModelsCard(driver);
  let shown = "";
  await driver.wait(async () => (shown = await detail(driver)).startsWith("Ollama"), 20000).catch(async (e) => {
    await screenshot(driver, "models-00-status-line");
    throw new Error(`the status line reads "${shown}": ${e.message}`);
  });
  await button(driver, "Advanced").click();
  await driver.wait(async () => (await optionTexts(driver, "Chat model"))?.includes("qwen3:8b (8.2B)"), 15000, "Ollama's chat models");
  assert.deepEqual(await optionTexts(driver, "Chat model"), ["Automatic", "qwen3:8b (8.2B)"]);
  assert.deepEqual(await optionTexts(driver, "Embedding model"), ["Automatic", "nomic-embed-text:latest (137M)"]);
  await chooseOption(driver, "Chat model", "qwen3:8b (8.2B)");
  await saveAdvanced(driver);
  await driver.wait(async () => (await detail(driver)) === "Ollama · qwen3:8b", 15000, "the status line on Ollama");
  await screenshot(driver, "models-01-local-card-ollama");

  await driver.findElement(By.xpath('//div[@class="lm-choices"]/button[strong="LM Studio"]')).click();
  await typeInto(driver, "LM Studio address", lmstudioUrl);
  await saveAdvanced(driver);
  await driver.wait(async () => (await optionTexts(driver, "Chat model"))?.includes("gemma-3-12b (LM Studio)"), 15000, "LM Studio's models");
  await chooseOption(driver, "Chat model", "gemma-3-12b (LM Studio)");
  await saveAdvanced(driver);
  await driver.wait(async () => (await detail(driver)) === "LM Studio · gemma-3-12b", 15000, "the status line on LM Studio");
  const title = await driver.findElement(By.css('[role="dialog"] .lm-title')).getText();
  assert.equal(title, "Local brain is ready");
  await screenshot(driver, "models-02-switched-to-lmstudio");
});
