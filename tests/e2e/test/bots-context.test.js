// What goes with a message, in the real window with our server and a fake
// model server: a file attached through the system file dialog and a quote
// cited from a reply's selected text reach the model with the message.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { startStreamingModel } from "../lib/streaming_model.js";
import { invoke, pageReady, screenshot, sessionForFile, SKIP_DEVICE_SETUP } from "../lib/support.js";

let model;
let plan;
const session = sessionForFile(async (env) => {
  model = await startStreamingModel([
    { text: ["The launch budget is 40k, shared by design and ads."] },
    { text: ["Yes, the 40k is before tax."] },
  ]);
  const data = path.join(env.HOME, ".tavro");
  mkdirSync(data, { recursive: true });
  writeFileSync(path.join(data, "local-models.json"),
    JSON.stringify({ aiMode: "local", chatProvider: "ollama", chatModel: "fake-chat", ollamaHost: model.url }));
  plan = path.join(env.HOME, "launch-plan.md");
  writeFileSync(plan, "# Launch\n\nBudget: 40k\n");
});
after(() => model?.close());

const shot = async (driver, name) => {
  await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
    requestAnimationFrame(() => requestAnimationFrame(() => done()));`);
  await screenshot(driver, name);
};
const xdotool = (...args) => execFileSync("xdotool", args, { env: session.env, encoding: "utf8", timeout: 15000 }).trim();

async function standardBot(driver) {
  const end = Date.now() + 15000;
  while (Date.now() < end) {
    const answer = await invoke(driver, "bots_call", { route: "bots_list", args: {} });
    const data = answer.ok && answer.value?.ok ? answer.value.data : null;
    const bot = data?.bots?.find((b) => b.is_standard);
    if (bot) return { bot, promptDone: data.name_prompt_done };
    await new Promise((r) => setTimeout(r, 250));
  }
  throw new Error("the bots engine never listed the standard bot");
}

const chatBodies = () => model.requests.filter((r) => r.url === "/api/chat").map((r) => JSON.parse(r.body || "{}"));

test("a file from the file dialog and a cited quote go with the message to the model", async () => {
  const { driver } = session;
  await driver.executeScript(`localStorage.setItem("tavro-phase", "app"); ${SKIP_DEVICE_SETUP}`);
  await driver.navigate().refresh();
  await pageReady(driver);
  await driver.wait(until.elementLocated(By.css('nav.b-rail[aria-label="Bots"]')), 15000, "the bots rail");
  const { promptDone } = await standardBot(driver);
  if (!promptDone) {
    const prompt = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Name your bot"]')), 5000, "the name prompt");
    await prompt.findElement(By.xpath('.//button[starts-with(normalize-space(.), "Keep")]')).click();
    await driver.wait(until.stalenessOf(prompt), 5000, "the name prompt to close");
  }
  const set = await invoke(driver, "local_models_set", {
    settings: { aiMode: "local", chatProvider: "ollama", chatModel: "fake-chat", ollamaHost: model.url },
  });
  assert.equal(set.ok, true, set.error);

  const box = await driver.wait(until.elementLocated(By.css('[data-region="composer"] textarea')), 15000, "the message box");
  await driver.wait(until.elementIsEnabled(box), 5000);
  await box.sendKeys("What is the launch budget?", Key.ENTER);
  const reply = await driver.wait(until.elementLocated(By.xpath('//*[@data-cite-mid][contains(., "shared by design and ads")]')),
    30000, "the first reply");

  // The system file dialog: its location field takes the path.
  await driver.findElement(By.css('button[aria-label="Attach files"]')).click();
  const dialog = xdotool("search", "--sync", "--onlyvisible", "--name", "Attach files").split("\n")[0];
  xdotool("windowfocus", "--sync", dialog);
  xdotool("key", "--window", dialog, "ctrl+l");
  xdotool("type", "--window", dialog, "--delay", "20", plan);
  xdotool("key", "--window", dialog, "Return");
  await driver.wait(until.elementLocated(By.css('[aria-label="Attached files"] button[aria-label="Remove launch-plan.md"]')), 15000,
    "the attached file's chip");

  // Selecting words inside the reply shows the bar; Cite makes them a quote.
  await driver.executeScript(`const text = [...arguments[0].querySelectorAll("*")].map((e) => e.firstChild).find((n) => n && n.nodeType === 3 && n.data.includes("40k"));
    const at = text.data.indexOf("The launch budget is 40k");
    const range = document.createRange();
    range.setStart(text, at);
    range.setEnd(text, at + "The launch budget is 40k".length);
    const sel = getSelection();
    sel.removeAllRanges();
    sel.addRange(range);
    document.dispatchEvent(new MouseEvent("mouseup", { bubbles: true }));`, reply);
  const bar = await driver.wait(until.elementLocated(By.css('[role="toolbar"][aria-label="Selected text"]')), 5000, "the selection bar");
  await shot(driver, "bots-context-01-selection-bar");
  await bar.findElement(By.xpath('.//button[normalize-space(.)="Cite"]')).click();
  await driver.wait(until.elementLocated(By.css('button[aria-label="Remove quote"]')), 5000, "the quote chip");
  await box.sendKeys("Is that before tax?");
  await shot(driver, "bots-context-02-quote-and-file");
  await box.sendKeys(Key.ENTER);

  await driver.wait(until.elementLocated(By.xpath('//*[@data-cite-mid][contains(., "before tax.")]')), 30000, "the second reply")
    .catch(async (e) => {
      await shot(driver, "bots-context-00-no-reply");
      throw e;
    });
  const asked = chatBodies().at(-1).messages.filter((m) => m.role === "user").at(-1).content;
  assert.match(asked, /^> The launch budget is 40k\n\nIs that before tax\?/);
  assert.match(asked, /\(Attached files: [^)]*launch-plan\.md\)/);
  const quoteBox = await driver.findElement(By.css(".cx-sent-quote"));
  assert.equal(await quoteBox.getText(), "The launch budget is 40k");
  await shot(driver, "bots-context-03-sent");
});
