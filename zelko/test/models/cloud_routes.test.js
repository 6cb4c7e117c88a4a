import assert from "node:assert/strict";
import { test } from "node:test";
import { routes as uncheckedCloud } from "../../models/cloud_routes.js";
import { updateModelSettings } from "../../models/store.js";
import { fakeOpenAi, modelsContext, noKeyring } from "./fakes.js";
import { checkedRoutes } from "../helpers.js";

const cloud = checkedRoutes(uncheckedCloud);

async function providerContext(t, extra = {}) {
  const openai = await fakeOpenAi(t, { key: "sk-TEST-1234", prefix: "/v1" });
  const openrouter = await fakeOpenAi(t, { key: "sk-or-1", models: ["deepseek/deepseek-v4-flash"], prefix: "/api/v1" });
  const endpoints = {
    openai: { baseUrl: `${openai.url}/v1` },
    openrouter: { baseUrl: `${openrouter.url}/api/v1` },
    anthropic: { baseUrl: "http://127.0.0.1:9/v1" },
  };
  return { openai, openrouter, context: modelsContext(t, { endpoints, ...extra }) };
}

test("a key test asks the provider with the typed key or the saved one", async (t) => {
  const { openai, openrouter, context } = await providerContext(t);
  assert.deepEqual(await cloud.cloud_test({ provider: "openai", key: null }, context), {
    ok: false,
    error: "No ChatGPT key is saved. Paste one first.",
  });
  assert.deepEqual(await cloud.cloud_test({ provider: "openai", key: "sk-TEST-1234" }, context), { ok: true });
  assert.equal(openai.requests.at(-1).url, "/v1/models");

  const wrong = await cloud.cloud_test({ provider: "openai", key: "sk-WRONG-0000" }, context);
  assert.equal(wrong.ok, false);
  assert.match(wrong.error, /^ChatGPT refused the key: Incorrect API key provided: …$/);

  await updateModelSettings(context, { cloudProvider: "openrouter", openrouterKey: "sk-or-1" });
  assert.deepEqual(await cloud.cloud_test({ provider: null, key: null }, context), { ok: true });
  assert.deepEqual(await cloud.openrouter_test({}, context), { ok: true });
  assert.equal(openrouter.requests.at(-1).url, "/api/v1/key");
  assert.equal(openrouter.requests.at(-1).headers.authorization, "Bearer sk-or-1");

  const unreachable = await cloud.cloud_test({ provider: "anthropic", key: "sk-ant-1" }, context);
  assert.deepEqual(unreachable, { ok: false, error: "Claude could not be reached." });
});

test("the model lists come from the chosen provider, chat and embedding apart", async (t) => {
  const { context } = await providerContext(t, { keyring: noKeyring });
  await updateModelSettings(context, { cloudProvider: "openai" });
  await assert.rejects(cloud.cloud_models({}, context), /Save a ChatGPT key to list its models/);
  await updateModelSettings(context, { openaiKey: "sk-TEST-1234" });
  assert.deepEqual(await cloud.cloud_models({}, context), {
    chat: [{ id: "gpt-x", name: "GPT-X" }],
    embed: [{ id: "text-embedding-3-small", name: "TEXT-EMBEDDING-3-SMALL" }],
  });
});

test("cloud mode embeds with the provider's own model until the user picks one", async (t) => {
  const { context } = await providerContext(t);
  const cases = [
    [{ cloudProvider: "openai", cloudEmbedModel: null }, "text-embedding-3-small"],
    [{ cloudProvider: "anthropic", cloudEmbedModel: null }, null],
    [{ cloudProvider: "openai", cloudEmbedModel: "text-embedding-3-large" }, "text-embedding-3-large"],
  ];
  for (const [settings, model] of cases) {
    await updateModelSettings(context, { aiMode: "cloud", ...settings });
    assert.equal((await cloud.cloud_status({}, context)).cloudEmbedModel, model, JSON.stringify(settings));
  }
});
