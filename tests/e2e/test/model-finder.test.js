// The model finder in the real window, against a fake model hub and a fake
// Ollama that this file starts: the popular list shows the hub's models that
// this machine can run, and a size is downloaded through Ollama and made the
// chat model.
import assert from "node:assert/strict";
import { after, test } from "node:test";
import { By, until } from "selenium-webdriver";
import { fakeHub, GB } from "../../../zelko/test/bots/fake_hub.js";
import { fakeOllama } from "../../../zelko/test/models/fakes.js";
import { openLocalModelsCard } from "../lib/engine_panel.js";
import { invoke, screenshot, sessionForFile } from "../lib/support.js";

const TAG = "hf.co/Qwen/Qwen3-0.6B-GGUF:Q8_0";
const PULL_LINES = [
  { status: "pulling manifest" },
  { status: "pulling aa", digest: "sha256:aa", total: 1000, completed: 1000 },
  { status: "success" },
];

// The fakes want a test's `after`; this file closes them when it ends.
const closing = [];
const owner = { after: (close) => closing.push(close) };
let ollama;

const session = sessionForFile(async (env) => {
  const hub = await fakeHub(owner, {
    "Qwen/Qwen3-0.6B-GGUF": { downloads: 1_250_000, files: { "Qwen3-0.6B-Q8_0.gguf": 0.6 * GB, "Qwen3-0.6B-Q4_K_M.gguf": 0.4 * GB } },
    "huge/Model-9000B-GGUF": { downloads: 9_000_000, files: { "Model-9000B-Q4_K_M.gguf": 5000 * GB } },
  });
  ollama = await fakeOllama(owner, {
    models: ["qwen3:8b"],
    pull: (_request, res) => {
      res.writeHead(200, { "Content-Type": "application/x-ndjson" });
      res.end(PULL_LINES.map((line) => `${JSON.stringify(line)}\n`).join(""));
    },
  });
  env.TAVRO_HF_BASE = hub.url;
  env.OLLAMA_HOST = ollama.url;
});

after(async () => {
  for (const close of closing) await close();
});

const inFinder = (xpath) => By.xpath(`//div[@role="dialog" and @aria-label="Find a model"]${xpath}`);

test("the finder lists the models this machine can run and downloads one for chat", async () => {
  const { driver } = session;
  await openLocalModelsCard(driver);
  const find = await driver.wait(until.elementLocated(By.xpath('//button[.="Find a model"]')), 20000, "the finder's button");
  await find.click();

  const head = await driver.wait(until.elementLocated(inFinder('//button[contains(@class, "mf-repo-head")]')), 20000, "the popular list");
  assert.equal(await driver.findElement(inFinder('//div[contains(@class, "lm-section")]')).getAttribute("textContent"), "Popular models that fit");
  assert.equal((await driver.findElements(inFinder('//button[contains(@class, "mf-repo-head")]'))).length, 1, "the huge model is left out");
  const headText = await head.getAttribute("textContent");
  assert.ok(headText.startsWith("Qwen3-0.6B-GGUFQwen · 1.3M downloadsBest fit: Q8_0, 614 MB, fits"), headText);
  const intro = await driver.findElement(inFinder("/p")).getAttribute("textContent");
  assert.match(intro, /^Open models from Hugging Face, sized for your computer with \d+ GB of memory\./);
  await screenshot(driver, "model-finder-01-popular");

  await head.click();
  await driver.findElement(inFinder('//button[normalize-space(.)="Download Q8_0 · 614 MB"]')).click();
  const use = await driver.wait(until.elementLocated(inFinder('//button[.="Use it for chat"]')), 20000, "the finished download");
  assert.equal(await driver.findElement(inFinder('//div[@class="mf-action"]/span')).getAttribute("textContent"), "Ready on this computer.");
  await use.click();
  await driver.wait(until.elementLocated(inFinder('//span[.="Used for chat."]')), 10000, "the model used for chat");
  await screenshot(driver, "model-finder-02-used-for-chat");

  assert.deepEqual(ollama.requests.filter((r) => r.url === "/api/pull").map((r) => r.body), [{ model: TAG, stream: true }]);
  const saved = await invoke(driver, "local_models_status");
  assert.deepEqual([saved.value.settings.chatProvider, saved.value.settings.chatModel], ["ollama", TAG]);
});
