import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { routes as uncheckedRoutes } from "../../models/local_routes.js";
import { configuredChatModel, configuredEmbeddingModel } from "../../models/config.js";
import { MODEL_SETTINGS_FILE } from "../../models/store.js";
import { fakeOllama, fakeOpenAi, modelsContext, startFakeServer } from "./fakes.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

const CLOSED = "http://127.0.0.1:9";

test("the status reads both servers at the addresses the settings give", async (t) => {
  const ollama = await fakeOllama(t);
  const lmstudio = await fakeOpenAi(t, { models: ["qwen2.5-7b"], prefix: "/v1" });
  const context = modelsContext(t);
  await routes.ollama_set_host({ host: ollama.url }, context);
  const status = await routes.local_models_set(
    { settings: { lmstudioHost: lmstudio.url, chatModel: "llama3.2:3b", embedModel: "nomic-embed-text" } },
    context,
  );
  assert.deepEqual(status.effective, { chatProvider: "ollama", chatModel: "llama3.2:3b", embedModel: "nomic-embed-text" });
  assert.equal(status.settings.lmstudioHost, lmstudio.url);
  assert.equal("ollamaHost" in status.settings, false);
  assert.deepEqual(
    [status.ollama.host, status.ollama.configured, status.ollama.running, status.ollama.install.installed],
    [ollama.url, ollama.url, true, true],
  );
  assert.deepEqual(status.ollama.models[0], { name: "llama3.2:3b", family: "llama", parameterSize: "3B", source: "ollama" });
  assert.deepEqual(status.lmstudio.models, [{ name: "qwen2.5-7b", family: null, parameterSize: null, source: "lmstudio" }]);
  assert.equal("configured" in status.lmstudio, false);

  await routes.ollama_set_host({ host: CLOSED }, context);
  const onlyLmstudio = await routes.local_models_status({}, context);
  assert.equal(onlyLmstudio.effective.chatProvider, "lmstudio", "auto picks the server that answers");
  assert.deepEqual(onlyLmstudio.ollama.install, { installed: false });
  assert.equal(onlyLmstudio.ollama.diagnosis.status, "not-installed", "a silent Ollama comes with its diagnosis");
  assert.equal("diagnosis" in status.ollama, false);

  const automatic = await routes.ollama_set_host({ host: "" }, context);
  assert.deepEqual(automatic, { host: "http://127.0.0.1:11434", configured: null, running: automatic.running });
  assert.equal((await routes.local_models_status({}, context)).ollama.configured, null, "no address of the user's own");
});

test("a status with no address set names none as configured", async (t) => {
  const context = modelsContext(t);
  await routes.ollama_set_host({ host: CLOSED }, context);
  await routes.ollama_set_host({ host: "" }, context);
  const status = await routes.local_models_status({}, context);
  assert.equal(status.ollama.configured, null);
  assert.equal(status.settings.aiMode, "local");
});

test("OLLAMA_HOST gives the address when the user set none", async (t) => {
  const ollama = await fakeOllama(t);
  const context = modelsContext(t, { env: { OLLAMA_HOST: ollama.url.replace("http://", "") } });
  assert.deepEqual(await routes.ollama_get_host({}, context), { host: ollama.url, configured: null, running: true });
});

test("a diagnosis tells the states of Ollama apart", async (t) => {
  const ollama = await fakeOllama(t);
  const cases = [
    [ollama.url, {}, "running"],
    ["http://10.255.255.1:11434", {}, "remote-unreachable"],
    [CLOSED, { find: () => null }, "not-installed"],
    [CLOSED, { find: () => "/usr/bin/ollama", running: () => true }, "running-unreachable"],
    [CLOSED, { find: () => "/usr/bin/ollama", running: () => false }, "stopped"],
  ];
  for (const [host, programs, expected] of cases) {
    const context = modelsContext(t);
    Object.assign(context.programs, programs);
    await routes.ollama_set_host({ host }, context);
    const diagnosis = await routes.ollama_diagnose({}, context);
    assert.equal(diagnosis.status, expected, host);
    assert.equal(typeof diagnosis.message, "string");
  }
});

test("starting a server runs its program and waits until it answers", async (t) => {
  let serving = false;
  const lmstudio = await startFakeServer(t, {
    "GET /v1/models": () => (serving ? { data: [] } : { status: 503, body: {} }),
  });
  const context = modelsContext(t);
  await routes.local_models_set({ settings: { lmstudioHost: lmstudio.url } }, context);
  assert.deepEqual(await routes.lmstudio_ensure_running({}, context), { running: false, installed: false });

  const started = [];
  context.programs.find = (name) => `/opt/bin/${name}`;
  context.programs.start = (file, args) => {
    started.push([file, ...args]);
    serving = true;
  };
  assert.deepEqual(await routes.lmstudio_ensure_running({}, context), { running: true, installed: true });
  assert.deepEqual(started, [["/opt/bin/lms", "server", "start", "--port", new URL(lmstudio.url).port]]);
  assert.deepEqual(await routes.lmstudio_ensure_running({}, context), { running: true, installed: true });
  assert.equal(started.length, 1, "a server that answers is not started again");
});

test("models left to Tavro are chosen from the list of the server that answers", async (t) => {
  const ollama = await fakeOllama(t, { models: ["nomic-embed-text:latest", "qwen2.5:7b", "llama3.2:3b"] });
  const context = modelsContext(t);
  await routes.ollama_set_host({ host: ollama.url }, context);
  const status = await routes.local_models_status({}, context);
  assert.deepEqual(status.effective, { chatProvider: "ollama", chatModel: "llama3.2:3b", embedModel: "nomic-embed-text:latest" });
  const chat = await configuredChatModel(context);
  assert.deepEqual([chat?.provider, chat?.model], ["ollama", "llama3.2:3b"]);
  assert.equal((await configuredEmbeddingModel(context))?.model, "nomic-embed-text:latest");
  const chosen = await routes.local_models_set({ settings: { chatModel: "qwen2.5:7b" } }, context);
  assert.equal(chosen.effective.chatModel, "qwen2.5:7b", "a model the user named wins");
});

test("a bare port is a server on this machine, and an address that does not parse is refused", async (t) => {
  const context = modelsContext(t);
  const cases = [
    ["11500", "http://127.0.0.1:11500"],
    ["localhost:11434", "http://localhost:11434"],
    ["https://ollama.example.com/", "https://ollama.example.com"],
  ];
  for (const [typed, saved] of cases) assert.equal((await routes.ollama_set_host({ host: typed }, context)).configured, saved, typed);
  for (const typed of ["http://11500", "99999", "not a host", "ftp://x"])
    await assert.rejects(routes.ollama_set_host({ host: typed }, context), /is not an address of a model server/, typed);
  assert.equal((await routes.ollama_get_host({}, context)).configured, "https://ollama.example.com");
});

test("the hosted mode of an earlier build can no longer be saved, and its file asks for an engine again", async (t) => {
  const context = modelsContext(t);
  await routes.local_models_set({ settings: { aiMode: "cloud", engineChosen: true } }, context);
  await assert.rejects(
    routes.local_models_set({ settings: { aiMode: "managed", engineChosen: true } }, context),
    { message: 'bad_request: settings.aiMode must be one of "local", "cloud", "subscription"' },
  );
  assert.equal((await routes.local_models_status({}, context)).settings.aiMode, "cloud", "the refused save changed nothing");

  fs.writeFileSync(path.join(context.dataDir, MODEL_SETTINGS_FILE), JSON.stringify({ aiMode: "managed", engineChosen: true }));
  const { settings } = await routes.local_models_status({}, context);
  assert.deepEqual([settings.aiMode, settings.engineChosen], ["local", false]);
});
