import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { KEY_FILE } from "../../models/keys.js";
import { DEFAULT_SETTINGS, MODEL_SETTINGS_FILE, readModelSettings, updateModelSettings } from "../../models/store.js";
import { routes as uncheckedCloud } from "../../models/cloud_routes.js";
import { memoryKeyring, modelsContext, noKeyring, refusingKeyring } from "./fakes.js";
import { checkedRoutes } from "../helpers.js";

const cloud = checkedRoutes(uncheckedCloud);

const settingsFile = (context) => path.join(context.dataDir, MODEL_SETTINGS_FILE);
const stored = (context) => JSON.parse(fs.readFileSync(settingsFile(context), "utf8"));

test("a patch changes only its members, and keys never reach the settings file", async (t) => {
  const context = modelsContext(t);
  assert.deepEqual(await readModelSettings(context), DEFAULT_SETTINGS);
  const settings = await updateModelSettings(context, {
    chatModel: " llama3 ",
    aiMode: "cloud",
    cloudProvider: "openai",
    openaiKey: "sk-TEST-1234",
  });
  assert.equal(settings.chatModel, "llama3");
  assert.equal(settings.embedModel, null);
  assert.deepEqual(stored(context), settings);
  assert.doesNotMatch(fs.readFileSync(settingsFile(context), "utf8"), /sk-TEST/);
  assert.equal(context.keyring.secrets.get("openai"), "sk-TEST-1234");

  const status = await cloud.cloud_status({}, context);
  assert.deepEqual(
    [status.hasKey, status.hasOpenaiKey, status.hasOpenrouterKey, status.keyHint, status.keyStore],
    [true, true, false, "…1234", "keyring"],
  );
  assert.doesNotMatch(JSON.stringify(status), /sk-TEST/);

  await updateModelSettings(context, { openaiKey: null });
  assert.equal(context.keyring.secrets.has("openai"), false);
  assert.equal((await cloud.cloud_status({}, context)).hasKey, false);
});

test("a patch that cannot be kept changes nothing", async (t) => {
  const context = modelsContext(t);
  await updateModelSettings(context, { chatModel: "llama3" });
  const cases = [
    ["a text", /settings must be an object/],
    [["chatModel"], /settings must be an object/],
    [null, /settings must be an object/],
    [{ chatModel: "qwen", colour: "red" }, /unknown setting: colour/],
    [{ aiMode: "Cloud" }, /aiMode must be one of/],
    [{ aiMode: "managed" }, /aiMode must be one of local, cloud, subscription$/],
    [{ chatModel: 7 }, /chatModel must be a text or null/],
    [{ engineChosen: "yes" }, /engineChosen must be true or false/],
  ];
  for (const [patch, error] of cases) {
    await assert.rejects(updateModelSettings(context, patch), error, JSON.stringify(patch));
  }
  assert.equal(stored(context).chatModel, "llama3");
});

test("with no keyring service the key lives only in an owner-only file", async (t) => {
  const context = modelsContext(t, { keyring: noKeyring });
  await updateModelSettings(context, { cloudProvider: "anthropic", anthropicKey: "sk-ant-9876" });
  const file = path.join(context.dataDir, KEY_FILE);
  assert.equal(fs.statSync(file).mode & 0o777, 0o600);
  assert.deepEqual(JSON.parse(fs.readFileSync(file, "utf8")), { anthropic: "sk-ant-9876" });
  const status = await cloud.cloud_status({}, context);
  assert.deepEqual([status.hasAnthropicKey, status.keyStore, status.keyHint], [true, "file", "…9876"]);

  await updateModelSettings(context, { anthropicKey: "" });
  assert.equal(fs.existsSync(file), false);
});

test("a keyring that does not answer in time fails the save and the key goes nowhere else", async (t) => {
  const silent = { get: () => new Promise(() => {}), set: () => new Promise(() => {}), delete: async () => {} };
  const context = modelsContext(t, { keyring: silent });
  process.env.TAVRO_KEYRING_TIMEOUT_MS = "50";
  t.after(() => delete process.env.TAVRO_KEYRING_TIMEOUT_MS);
  await assert.rejects(
    updateModelSettings(context, { cloudProvider: "openai", openaiKey: "sk-TEST-5678" }),
    /keyring did not answer in time/,
  );
  assert.equal(fs.existsSync(path.join(context.dataDir, KEY_FILE)), false);
});

test("keys an earlier build wrote into the settings file move to the key store", async (t) => {
  const context = modelsContext(t);
  fs.mkdirSync(context.dataDir, { recursive: true });
  const old = { chatModel: "llama3", aiMode: "cloud", openrouterKey: "sk-or-OLD-5555", anthropicKey: "" };
  fs.writeFileSync(settingsFile(context), JSON.stringify(old));
  const settings = await readModelSettings(context);
  assert.equal(settings.chatModel, "llama3");
  assert.equal(context.keyring.secrets.get("openrouter"), "sk-or-OLD-5555");
  const text = fs.readFileSync(settingsFile(context), "utf8");
  assert.doesNotMatch(text, /Key|sk-or/);
  assert.equal(JSON.parse(text).aiMode, "cloud");
});

test("a file left on the hosted mode of an earlier build reads as no engine chosen, and the next save keeps that", async (t) => {
  const context = modelsContext(t);
  fs.mkdirSync(context.dataDir, { recursive: true });
  fs.writeFileSync(settingsFile(context), JSON.stringify({ aiMode: "managed", engineChosen: true, chatModel: "llama3" }));
  const settings = await readModelSettings(context);
  assert.deepEqual([settings.aiMode, settings.engineChosen, settings.chatModel], ["local", false, "llama3"]);
  assert.equal((await cloud.cloud_status({}, context)).aiMode, "local");

  await updateModelSettings(context, { embedModel: "nomic-embed-text" });
  assert.deepEqual([stored(context).aiMode, stored(context).engineChosen], ["local", false]);
  assert.equal((await updateModelSettings(context, { engineChosen: true })).engineChosen, true, "a choice made since holds");
});

test("a settings file that is not JSON is kept aside before it is replaced", async (t) => {
  const context = modelsContext(t);
  fs.mkdirSync(context.dataDir, { recursive: true });
  fs.writeFileSync(settingsFile(context), "{ torn");
  assert.deepEqual(await readModelSettings(context), DEFAULT_SETTINGS);
  await updateModelSettings(context, { embedModel: "nomic-embed-text" }, { now: () => 42 });
  assert.equal(fs.readFileSync(`${settingsFile(context)}.invalid-42`, "utf8"), "{ torn");
  assert.equal(stored(context).embedModel, "nomic-embed-text");
});

test("concurrent patches are applied one after another", async (t) => {
  const context = modelsContext(t);
  await Promise.all([
    updateModelSettings(context, { chatModel: "a" }),
    updateModelSettings(context, { embedModel: "b" }),
    updateModelSettings(context, { cloudModel: "c" }),
  ]);
  const settings = stored(context);
  assert.deepEqual([settings.chatModel, settings.embedModel, settings.cloudModel], ["a", "b", "c"]);
});

test("a keyring that is there but refuses fails the save with its reason, and the key goes nowhere else", async (t) => {
  const context = modelsContext(t, { keyring: refusingKeyring("the prompt was dismissed") });
  await assert.rejects(
    updateModelSettings(context, { cloudProvider: "openai", openaiKey: "sk-TEST-5678" }),
    /The system keyring did not keep the key: the prompt was dismissed/,
  );
  assert.equal(fs.existsSync(path.join(context.dataDir, KEY_FILE)), false);
});

test("a key saved while no keyring answered wins over the keyring's older copy, which then goes", async (t) => {
  const keyring = memoryKeyring();
  let present = true;
  const context = modelsContext(t, { keyring: { ...keyring, present: async () => present } });
  await updateModelSettings(context, { cloudProvider: "openai", openaiKey: "sk-OLD-1111" });
  present = false;
  await updateModelSettings(context, { openaiKey: "sk-NEW-2222" });
  present = true;
  const status = await cloud.cloud_status({}, context);
  assert.deepEqual([status.keyStore, status.keyHint], ["file", "…2222"]);
  assert.equal(keyring.secrets.has("openai"), false, "the keyring copy is dropped");
});
