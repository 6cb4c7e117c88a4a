// "My models": the RunPod account (its key checked by RunPod before it is
// kept in the keyring, its credit in the view), the API models that are the
// saved custom servers (renamed, copied with their key, removed with their
// key and every choice that used them), and the Claude-while-waking switch.
import assert from "node:assert/strict";
import { test } from "node:test";
import { readChoices, setChoice } from "../../../bots/models/ai_settings.js";
import { RUNPOD_KEY_ACCOUNT } from "../../../bots/models/own_account.js";
import { aiFixture, NOWHERE } from "../ai_fixture.js";
import { fakeProvider } from "../fake_provider.js";
import { fakeRunpod } from "../fake_runpod.js";

const RUNPOD_KEY = "rpa_GOODKEY0123456789ABCDEF";
const API_KEY = "sk-or-api-key-0123456789";

function ownFixture(t, runpodApi) {
  const fixture = aiFixture(t);
  fixture.context.env.TAVRO_RUNPOD_API = runpodApi;
  return fixture;
}

function storedSettings(db) {
  return JSON.stringify(db.prepare("SELECT key, value FROM settings").all());
}

test("a RunPod key is kept only after RunPod takes it, and the view shows the credit left", async (t) => {
  const runpod = await fakeRunpod(t, { key: RUNPOD_KEY, balance: 0.05 });
  const fixture = ownFixture(t, runpod.api);

  const before = await fixture.call("bots_own_view", { fresh: true });
  assert.deepEqual(
    [before.ok, before.connected, before.configs, before.api_configs, before.notices],
    [true, false, [], [], []],
  );
  assert.equal(runpod.requests.length, 0, "no key, no call to RunPod");

  const connected = await fixture.call("bots_own_connect", { key: `  ${RUNPOD_KEY}\n` });
  assert.deepEqual(connected, { ok: true, account: { balance: 0.05 } });
  assert.equal(fixture.keyring.secrets.get(RUNPOD_KEY_ACCOUNT), RUNPOD_KEY);
  const [asked] = runpod.requests;
  assert.equal(asked.headers.authorization, `Bearer ${RUNPOD_KEY}`);
  assert.ok(!asked.url.includes(RUNPOD_KEY), "the key never rides in the address");

  const view = await fixture.call("bots_own_view", { fresh: false });
  assert.deepEqual([view.connected, view.account, view.account_error], [true, { balance: 0.05 }, undefined]);
  const asks = runpod.requests.length;
  runpod.balance = 7;
  assert.deepEqual((await fixture.call("bots_own_view", { fresh: false })).account, { balance: 0.05 }, "a poll keeps the last read");
  assert.equal(runpod.requests.length, asks);
  assert.deepEqual((await fixture.call("bots_own_view", { fresh: true })).account, { balance: 7 }, "fresh reads RunPod again");

  // The key deleted on RunPod's side: still connected, with the reason shown.
  runpod.refuseAll();
  const refused = await fixture.call("bots_own_view", { fresh: true });
  assert.deepEqual([refused.connected, refused.account, refused.account_error.code], [true, undefined, "refused"]);

  assert.deepEqual(await fixture.call("bots_own_disconnect"), { ok: true });
  assert.equal(fixture.keyring.secrets.size, 0);
  assert.equal((await fixture.call("bots_own_view", { fresh: true })).connected, false);

  const everything = [storedSettings(fixture.db), fixture.logged.join("\n"), JSON.stringify([connected, view, refused])];
  for (const text of everything) assert.ok(!text.includes(RUNPOD_KEY));
});

test("a key RunPod does not take is not kept, and the error says why without quoting it", async (t) => {
  const runpod = await fakeRunpod(t, { key: RUNPOD_KEY });
  const cases = [
    { name: "empty", api: runpod.api, key: "   ", code: "empty", message: /^Paste your RunPod key first\.$/ },
    { name: "spaces inside", api: runpod.api, key: "rpa_ONE TWO", code: "invalid", message: /does not look like/ },
    { name: "refused", api: runpod.api, key: "rpa_WRONGKEY000000", code: "refused", message: /refused the key/ },
    { name: "unreachable", api: `${NOWHERE}/graphql`, key: RUNPOD_KEY, code: "unreachable", message: /isn't answering/ },
    { name: "quoting the key", api: runpod.api, key: RUNPOD_KEY, failWith: "error for TOKEN", code: "failed", message: /for Bearer …\./ },
    { name: "refused in a 200", api: runpod.api, key: RUNPOD_KEY, failWith: "Unauthorized: TOKEN", code: "refused", message: /refused/ },
  ];
  for (const c of cases) {
    const fixture = ownFixture(t, c.api);
    runpod.failWith = c.failWith ?? null;
    const answer = await fixture.call("bots_own_connect", { key: c.key });
    assert.equal(answer.ok, false, c.name);
    assert.equal(answer.error.code, c.code, c.name);
    assert.match(answer.error.message, c.message, c.name);
    if (c.key.trim()) assert.ok(!JSON.stringify(answer).includes(c.key.trim()), c.name);
    assert.equal(fixture.keyring.secrets.size, 0, c.name);
    assert.equal((await fixture.call("bots_own_view", { fresh: true })).connected, false, c.name);
  }
});

test("a kept key with RunPod out of reach shows the account error in the view", async (t) => {
  const fixture = ownFixture(t, `${NOWHERE}/graphql`);
  fixture.keyring.secrets.set(RUNPOD_KEY_ACCOUNT, RUNPOD_KEY);
  const view = await fixture.call("bots_own_view", { fresh: true });
  assert.deepEqual([view.ok, view.connected, view.account], [true, true, undefined]);
  assert.deepEqual(view.account_error, {
    code: "unreachable",
    message: "RunPod isn't answering.",
    hint: "Check your internet connection, then try again.",
  });
});

async function savedApiModel(fixture, { name, base_url, key }) {
  const saved = await fixture.call("bots_custom_save", { id: null, name, base_url, key, model: "deepseek/flash" });
  assert.equal(saved.ok, true, name);
  return saved.server.id;
}

test("the saved custom servers are the API models: listed, renamed and copied with their own key", async (t) => {
  const provider = await fakeProvider(t, { key: API_KEY, models: [{ id: "deepseek/flash" }] });
  const fixture = ownFixture(t, `${NOWHERE}/graphql`);
  const keyed = await savedApiModel(fixture, { name: "DeepSeek Flash", base_url: `${provider.url}/v1`, key: API_KEY });
  const keyless = await savedApiModel(fixture, { name: "Office", base_url: "http://127.0.0.1:9/v1", key: "" });
  await fixture.call("bots_server_add", { address: provider.url, key: API_KEY });

  const { api_configs } = await fixture.call("bots_own_view", { fresh: true });
  const host = new URL(provider.url).host;
  assert.deepEqual(api_configs, [
    { id: keyed, name: "DeepSeek Flash", host, model_id: "deepseek/flash", base_url: `${provider.url}/v1`, needs_key: true, key_holder: "keyring" },
    { id: keyless, name: "Office", host: "127.0.0.1:9", model_id: "deepseek/flash", base_url: "http://127.0.0.1:9/v1", needs_key: false, key_holder: null },
  ]);
  assert.ok(!JSON.stringify(api_configs).includes(API_KEY));

  assert.deepEqual(await fixture.call("bots_own_api_rename", { id: keyed, name: "  Flash  " }), { ok: true });
  const ownServer = (await fixture.call("bots_model_get")).providers.find((p) => p.own && !p.custom);
  const refusals = [
    [{ id: keyed, name: "   " }, /name of up to 60/],
    [{ id: keyed, name: "x".repeat(61) }, /name of up to 60/],
    [{ id: "custom-gone", name: "Other" }, /no longer there/],
    [{ id: ownServer.id, name: "Other" }, /no longer there/],
  ];
  for (const [args, reason] of refusals) {
    const answer = await fixture.call("bots_own_api_rename", args);
    assert.equal(answer.ok, false, JSON.stringify(args));
    assert.match(answer.error.message, reason);
  }

  const copied = await fixture.call("bots_own_api_duplicate", { id: keyed });
  assert.equal(copied.ok, true);
  assert.equal(fixture.keyring.secrets.get(`server:${copied.id}`), API_KEY);
  const after = (await fixture.call("bots_own_view", { fresh: true })).api_configs;
  assert.deepEqual(after.map((a) => [a.name, a.needs_key]), [["Flash", true], ["Office", false], ["Flash copy", true]]);
  assert.equal((await fixture.call("bots_own_api_duplicate", { id: keyless })).ok, true);
  assert.equal(fixture.keyring.secrets.size, 3, "a keyless model's copy gets no key");

  // The copy answers with its own key once the original is gone.
  await fixture.call("bots_own_api_remove", { id: keyed });
  const tested = await fixture.call("bots_custom_test", { base_url: `${provider.url}/v1`, id: copied.id, model: "deepseek/flash" });
  assert.equal(tested.ok, true);
});

test("removing an API model deletes its key and puts the bots and chats that used it back on the default", async (t) => {
  const fixture = ownFixture(t, `${NOWHERE}/graphql`);
  const gone = await savedApiModel(fixture, { name: "Gone", base_url: "http://127.0.0.1:9/v1", key: API_KEY });
  const kept = await savedApiModel(fixture, { name: "Kept", base_url: "http://127.0.0.1:9/v2", key: "other-key-0123456" });
  await fixture.call("bots_model_set", { mode: "open_model", preset: gone, region: "own", model: "deepseek/flash" });
  const choice = (preset) => ({ ai: "open_model", model: "deepseek/flash", preset, account: null });
  setChoice(fixture.db, "bot-a", null, choice(gone));
  setChoice(fixture.db, "bot-b", null, choice(kept));
  setChoice(fixture.db, "bot-b", "thread-1", choice(gone));

  assert.deepEqual(await fixture.call("bots_own_api_remove", { id: gone }), { ok: true });
  const { settings } = await fixture.call("bots_model_get");
  assert.deepEqual([settings.preset, settings.model], [null, null]);
  assert.deepEqual(readChoices(fixture.db), { bots: { "bot-b": choice(kept) }, threads: { "bot-b": {} } });
  assert.deepEqual([...fixture.keyring.secrets.keys()], [`server:${kept}`]);
  assert.deepEqual((await fixture.call("bots_own_view")).api_configs.map((a) => a.name), ["Kept"]);

  const again = await fixture.call("bots_own_api_remove", { id: gone });
  assert.deepEqual([again.ok, again.error.message], [false, "That API model is no longer there."]);
});

