// The AI and models settings against fake providers: model lists from the
// provider's own list API (cached), keys saved into the key store only, the
// connection check, and the team's rules.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { cacheTeamRules } from "../../../bots/models/ai_policy.js";
import { noKeyring } from "../../models/fakes.js";
import { aiFixture } from "../ai_fixture.js";
import { fakeProvider } from "../fake_provider.js";

const KEY = "sk-live-0123456789abcdef";

function everythingStored(fixture) {
  const rows = fixture.db.prepare("SELECT key, value FROM settings").all();
  const files = fs.readdirSync(fixture.dataDir).filter((name) => fs.statSync(path.join(fixture.dataDir, name)).isFile());
  return JSON.stringify(rows) + files.map((name) => fs.readFileSync(path.join(fixture.dataDir, name), "latin1")).join("");
}

const providerOf = (view, id) => view.providers.find((p) => p.id === id);

test("a provider's models come from its list API with the saved key, and the list is cached", async (t) => {
  const fake = await fakeProvider(t, {
    key: KEY,
    models: [
      { id: "qwen3-235b-a22b-instruct-2507" },
      { id: "brand-new-model", name: "Brand New" },
      { id: "bge-embed-large" },
    ],
  });
  const fixture = aiFixture(t, { baseUrls: { scaleway: `${fake.url}/v1` } });

  const saved = await fixture.call("bots_key_save", { preset: "scaleway", key: KEY });
  assert.equal(saved.ok, true);
  const listCalls = fake.requests.filter((r) => r.url === "/v1/models");
  assert.equal(listCalls.length, 1);
  assert.equal(listCalls[0].headers.authorization, `Bearer ${KEY}`);

  const models = providerOf(saved.view, "scaleway").models;
  assert.deepEqual(models.map((m) => m.id), ["qwen3-235b-a22b-instruct-2507", "brand-new-model"]);
  assert.deepEqual(
    models.map((m) => [m.label, m.price_in, m.currency, m.recommended]),
    [
      ["Qwen3 235B", 0.75, "EUR", true],
      ["Brand New", null, "EUR", false],
    ],
  );
  assert.deepEqual(saved.view.keys.scaleway, { saved: true, hint: "…cdef", holder: "keyring" });

  await fixture.call("bots_model_set", { preset: "scaleway" });
  await fixture.call("bots_model_get");
  assert.equal(fake.requests.filter((r) => r.url === "/v1/models").length, 1, "a fresh list is not asked again");
  await fixture.call("bots_ai_models", { fresh: true });
  assert.equal(fake.requests.filter((r) => r.url === "/v1/models").length, 2);
});

test("a provider that cannot be reached keeps the models it is known to serve", async (t) => {
  const fixture = aiFixture(t);
  await fixture.call("bots_key_save", { preset: "nebius", key: KEY });
  const view = await fixture.call("bots_model_get");
  assert.ok(providerOf(view, "nebius").models.length > 0);
  assert.equal(view.settings.mode, "claude_code", "nothing chosen yet reads as the usual default");
});

test("the connection check tells ready, limited and a refused key apart", async (t) => {
  const cases = [
    { name: "ready", fake: { key: KEY }, typed: KEY, verdict: "ready", failed: [] },
    { name: "no tool use", fake: { key: KEY, usesTools: false }, typed: KEY, verdict: "limited", failed: ["tools"] },
    { name: "refused key", fake: { key: KEY }, typed: "sk-wrong-99999999", verdict: "not_ready", failed: ["key"] },
    { name: "model not offered", fake: { key: KEY, models: [{ id: "other" }] }, typed: KEY, verdict: "not_ready", failed: ["model"] },
  ];
  for (const c of cases) {
    const fake = await fakeProvider(t, c.fake);
    const fixture = aiFixture(t, { baseUrls: { together: `${fake.url}/v1` } });
    await fixture.call("bots_key_save", { preset: "together", key: c.typed });
    await fixture.call("bots_model_set", { preset: "together", model: "test-model" });
    const result = await fixture.call("bots_model_test");
    assert.equal(result.verdict, c.verdict, c.name);
    assert.deepEqual(result.steps.filter((s) => !s.ok && !s.skipped).map((s) => s.id), c.failed, c.name);
    assert.ok(!JSON.stringify(result).includes(c.typed), `${c.name}: the key is never quoted back`);
    const view = await fixture.call("bots_model_get");
    assert.deepEqual(
      [view.settings.last_test.preset, view.settings.last_test.model, view.settings.last_test.verdict],
      ["together", "test-model", c.verdict],
    );
  }
});

test("a saved key lives in the key store only: never in an answer, a setting, a file or the log", async (t) => {
  const fake = await fakeProvider(t, { key: KEY });
  const fixture = aiFixture(t, { baseUrls: { scaleway: `${fake.url}/v1` } });
  const saved = await fixture.call("bots_key_save", { preset: "scaleway", key: `  ${KEY}\n` });
  await fixture.call("bots_model_set", { preset: "scaleway", model: "test-model" });
  const answers = [saved, await fixture.call("bots_model_get"), await fixture.call("bots_model_test")];
  assert.equal(fixture.keyring.secrets.get("scaleway"), KEY);
  for (const text of [JSON.stringify(answers), everythingStored(fixture), fixture.logged.join("\n")])
    assert.ok(!text.includes(KEY));

  const cleared = await fixture.call("bots_key_clear", { preset: "scaleway" });
  assert.deepEqual(cleared.keys.scaleway, { saved: false, hint: null, holder: null });
  assert.equal(fixture.keyring.secrets.has("scaleway"), false);
});

test("a key that cannot be saved, or is not a key, answers ok false with the reason", async (t) => {
  const fixture = aiFixture(t);
  const refused = [
    [{ preset: "scaleway", key: "   " }, /Paste the access key/],
    [{ preset: "scaleway", key: "sk-one two" }, /does not look like an access key/],
    [{ preset: "nowhere", key: KEY }, /Unknown provider/],
  ];
  for (const [args, reason] of refused) {
    const answer = await fixture.call("bots_key_save", args);
    assert.equal(answer.ok, false);
    assert.match(answer.error.message, reason);
  }

  // No keyring service, and the owner-only key file cannot be written.
  fixture.context.keyring = noKeyring;
  fs.mkdirSync(path.join(fixture.dataDir, "provider-keys.json"), { recursive: true });
  const failed = await fixture.call("bots_key_save", { preset: "scaleway", key: KEY });
  assert.equal(failed.ok, false);
  assert.match(failed.error.message, /^The key could not be saved: /);
  assert.ok(!JSON.stringify(failed).includes(KEY));
  assert.ok(!everythingStored(fixture).includes(KEY));
});

test("the team's rules decide which providers and defaults are allowed", async (t) => {
  const fixture = aiFixture(t);
  cacheTeamRules(fixture.db, { team: { id: "t1", name: "Acme" }, admin: false, rules: { in_region_only: true }, set_by: "ana@acme.test" });
  const view = await fixture.call("bots_model_get");
  assert.deepEqual(
    view.providers.filter((p) => !p.own).map((p) => [p.id, p.allowed, p.blocked_by]),
    [
      ["scaleway", true, null],
      ["nebius", true, null],
      ["together", false, "region"],
      ["openrouter", false, "region"],
    ],
  );
  assert.equal(view.policy.set_by, "ana@acme.test");
  await assert.rejects(fixture.call("bots_model_set", { preset: "together" }), /AI rules do not allow/);
  await assert.rejects(fixture.call("bots_model_set", { mode: "claude_code" }), /AI rules do not allow/);
  const chosen = await fixture.call("bots_model_set", { preset: "scaleway" });
  assert.deepEqual([chosen.settings.mode, chosen.settings.model], ["open_model", "qwen3-235b-a22b-instruct-2507"]);
});

test("a backup model and provider parameters are kept with the settings", async (t) => {
  const fixture = aiFixture(t);
  await fixture.call("bots_model_set", { preset: "scaleway" });
  const view = await fixture.call("bots_model_set", {
    backup: { preset: "nebius", model: "openai/gpt-oss-120b" },
    params: { scaleway: { project: " p-1 " } },
  });
  assert.deepEqual(view.settings.backup, { preset: "nebius", model: "openai/gpt-oss-120b" });
  assert.deepEqual(view.settings.params, { scaleway: { project: "p-1" } });
  assert.equal((await fixture.call("bots_model_set", { backup: null })).settings.backup, null);
  await assert.rejects(fixture.call("bots_model_set", { mode: "gemini" }), /mode must be one of/);
});
