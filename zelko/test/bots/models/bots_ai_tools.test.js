// The AI command-line tools' status (installed, signed in, answering), and
// the AI choice of a bot and of one of its chats.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { STANDARD_ID } from "../../../bots/store.js";
import { aiFixture } from "../ai_fixture.js";
import { ollamaModel } from "../bots_fixture.js";
import { fakeProvider } from "../fake_provider.js";

// Programs found on the PATH, their sign-in files, and what running them answers.
function withTools(fixture, { installed = [], signedIn = [], answers = true }) {
  const ran = [];
  fixture.context.programs = { ...fixture.context.programs, find: (name) => (installed.includes(name) ? `/usr/bin/${name}` : null) };
  fixture.context.commands = {
    run: async (file, args) => {
      ran.push([file, ...args]);
      if (args[0] === "--version") return { code: 0, stdout: "2.1.4 (Claude Code)\n", stderr: "" };
      return answers ? { code: 0, stdout: '{"result":"OK"}', stderr: "" } : { code: 1, stdout: "", stderr: "limit" };
    },
  };
  const files = { claude: ".claude/.credentials.json", codex: ".codex/auth.json", grok: ".grok/auth.json" };
  for (const name of signedIn) {
    const file = path.join(fixture.home, files[name]);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, "{}");
  }
  return ran;
}

test("the Claude status answers both the banner's error code and the settings block's action", async (t) => {
  const cases = [
    { name: "not installed", tools: {}, ask: {}, ok: false, code: "not_installed", action: "install" },
    { name: "not signed in", tools: { installed: ["claude"] }, ask: {}, ok: false, code: "not_signed_in", action: "signin" },
    { name: "signed in", tools: { installed: ["claude"], signedIn: ["claude"] }, ask: {}, ok: true },
    {
      name: "live test answered",
      tools: { installed: ["claude"], signedIn: ["claude"] },
      ask: { fresh: true, tiny: true },
      ok: true,
      reply: true,
    },
    {
      name: "live test unanswered",
      tools: { installed: ["claude"], signedIn: ["claude"], answers: false },
      ask: { fresh: true, tiny: true },
      ok: false,
      code: "no_reply",
      action: null,
    },
  ];
  for (const c of cases) {
    const fixture = aiFixture(t);
    withTools(fixture, c.tools);
    const status = await fixture.call("bots_claude_status", c.ask);
    assert.equal(status.ok, c.ok, c.name);
    assert.equal(status.error?.code, c.code, c.name);
    assert.equal(status.error?.action, c.action, c.name);
    if (c.tools.installed) assert.equal(status.version, "2.1.4 (Claude Code)", c.name);
    const reply = status.steps.find((s) => s.id === "reply");
    assert.equal(reply.skipped, c.reply === undefined && c.code !== "no_reply", c.name);
  }
});

test("the connect check gives the command that fixes what is missing", async (t) => {
  const cases = [
    [{}, { engine: "codex" }, { ready: false, kind: "install", command: "npm install -g @openai/codex" }],
    [{ installed: ["codex"] }, { engine: "codex" }, { ready: false, kind: "signin", command: "codex login" }],
    [{ installed: ["grok"], signedIn: ["grok"] }, { engine: "grok_acp" }, { ready: true }],
    [{ installed: ["grok"], signedIn: ["grok"], answers: false }, { engine: "grok", live: true }, { ready: false, kind: "test", command: null }],
  ];
  for (const [tools, args, expected] of cases) {
    const fixture = aiFixture(t);
    withTools(fixture, tools);
    const answer = await fixture.call("bots_engine_check", args);
    assert.deepEqual({ ready: answer.ready, ...(answer.fix ? { kind: answer.fix.kind, command: answer.fix.command } : {}) }, expected);
  }
  const fixture = aiFixture(t);
  withTools(fixture, { installed: ["codex"], signedIn: ["codex"] });
  assert.deepEqual(await fixture.call("bots_codex_status"), { installed: true, signed_in: true });
  assert.deepEqual(await fixture.call("bots_grok_status"), { installed: false, signed_in: false });
});

test("each AI subscription says its state and a detail line", async (t) => {
  const fixture = aiFixture(t);
  withTools(fixture, { installed: ["claude", "codex"], signedIn: ["claude"] });
  const { groups } = await fixture.call("bots_ai_models", {});
  assert.deepEqual(
    groups.map(({ ai, name, installed, connected, state, summary }) => ({ ai, name, installed, connected, state, summary })),
    [
      { ai: "claude_code", name: "Claude", installed: true, connected: true, state: "ready", summary: "Claude Code found, signed in" },
      { ai: "codex", name: "ChatGPT", installed: true, connected: false, state: "not_signed_in", summary: "Codex found, not signed in: run codex login" },
      { ai: "grok", name: "Grok", installed: false, connected: false, state: "not_found", summary: null },
    ],
  );
  // Nothing installed still lists every subscription, so the panel can offer each one to connect.
  withTools(fixture, {});
  const none = await fixture.call("bots_ai_models", {});
  assert.deepEqual(none.groups.map(({ ai, state }) => [ai, state]), [["claude_code", "not_found"], ["codex", "not_found"], ["grok", "not_found"]]);
});

test("the agents check says each tool's state and fix, and a refresh drops the held Claude status", async (t) => {
  const fixture = aiFixture(t);
  withTools(fixture, { installed: ["codex"] });
  assert.equal((await fixture.call("bots_claude_status")).error.code, "not_installed");
  withTools(fixture, { installed: ["claude", "codex"], signedIn: ["claude"] });
  const { agents } = await fixture.call("bots_agents_status", { refresh: true });
  assert.deepEqual(
    agents.map(({ engine, state, found, path: file, fix }) => ({ engine, state, found, file, fix })),
    [
      { engine: "claude_code", state: "ready", found: true, file: "/usr/bin/claude", fix: null },
      { engine: "codex", state: "not_signed_in", found: true, file: "/usr/bin/codex", fix: { label: "Sign in", command: "codex login" } },
      { engine: "grok", state: "not_found", found: false, file: null, fix: { label: "Install", command: "npm install -g @vibe-kit/grok-cli" } },
    ],
  );
  assert.equal((await fixture.call("bots_claude_status")).ok, true);
});

test("a bot's AI choice, a chat's own choice, and back to the default", async (t) => {
  const fake = await fakeProvider(t, { models: [{ id: "pod-model" }] });
  const fixture = aiFixture(t);
  withTools(fixture, { installed: ["claude", "codex"], signedIn: ["claude", "codex"] });
  await fixture.call("bots_ensure_standard");
  const saved = await fixture.call("bots_custom_save", { id: null, name: "Pod", base_url: `${fake.url}/v1`, key: "", model: "pod-model" });
  const pod = saved.server.id;

  const first = await fixture.call("bots_ai_models", { bot_id: STANDARD_ID });
  assert.deepEqual(first.groups.map((g) => [g.ai, g.connected]), [["claude_code", true], ["codex", true], ["grok", false]]);
  assert.deepEqual(first.open_groups.map((g) => [g.id, g.custom, g.models.map((m) => m.id)]), [[pod, true, ["pod-model"]]]);
  assert.equal(first.current.source, "app");

  const forBot = await fixture.call("bots_ai_choose", {
    bot_id: STANDARD_ID, ai: "open_model", preset: pod, model: "pod-model", as_bot_default: true,
  });
  assert.deepEqual([forBot.current.ai, forBot.current.preset, forBot.current.source], ["open_model", pod, "bot"]);

  const forChat = await fixture.call("bots_ai_choose", {
    bot_id: STANDARD_ID, ai: "codex", model: "gpt-5", account: "auto", as_bot_default: false, thread: "run-1",
  });
  assert.deepEqual([forChat.current.label, forChat.current.source, forChat.chat_account], ["No model set up", "chat", null]);
  const otherChat = await fixture.call("bots_ai_models", { bot_id: STANDARD_ID, thread: "run-2" });
  assert.equal(otherChat.current.source, "bot");

  await fixture.call("bots_ai_choose", { bot_id: STANDARD_ID, ai: "app_default", model: null, as_bot_default: true, thread: "run-1" });
  const reset = await fixture.call("bots_ai_models", { bot_id: STANDARD_ID, thread: "run-1" });
  assert.equal(reset.current.source, "app");

  await assert.rejects(fixture.call("bots_ai_choose", { bot_id: STANDARD_ID, ai: "gemini", as_bot_default: true }), /unknown AI/);
  await assert.rejects(fixture.call("bots_ai_choose", { bot_id: "gone", ai: "codex", as_bot_default: true }), /bot_not_found/);
});

test("the default model of each subscription and the small-jobs model are kept", async (t) => {
  const fixture = aiFixture(t);
  withTools(fixture, { installed: ["claude"], signedIn: ["claude"] });
  const set = await fixture.call("bots_ai_defaults_set", { cli_models: { claude_code: "opus", codex: "gpt-5" } });
  assert.deepEqual(set.app_default.cli_models, { claude_code: "opus", codex: "gpt-5" });
  const cleared = await fixture.call("bots_ai_defaults_set", { cli_models: { codex: null } });
  assert.deepEqual(cleared.app_default.cli_models, { claude_code: "opus" });

  const chore = await fixture.call("bots_chore_get");
  assert.deepEqual(chore, {
    held: false,
    setting: "auto",
    options: [{ value: "claude_code:haiku", label: "Claude Haiku", ai_name: "Claude" }],
    auto: { label: "Claude Haiku" },
  });
  assert.equal((await fixture.call("bots_chore_set", { setting: "off" })).setting, "off");
  await assert.rejects(fixture.call("bots_chore_set", { setting: "bigger" }), /setting must be/);
});

test("with no plan linked, or only Grok, the small-jobs choice offers nothing and names no automatic model", async (t) => {
  // A small job hands the tool a bot's reply, and Grok's tool cannot be kept from running commands.
  for (const tools of [{ installed: [], signedIn: [] }, { installed: ["grok"], signedIn: ["grok"] }]) {
    const fixture = aiFixture(t);
    withTools(fixture, tools);
    assert.deepEqual(await fixture.call("bots_chore_get"), { held: false, setting: "auto", options: [] }, tools.installed.join());
    await assert.rejects(fixture.call("bots_chore_set", { setting: "grok:grok-code-fast-1" }), /setting must be/);
  }
});

test("the bot record carries the AI it is pinned to, as the details read it", async (t) => {
  const fake = await fakeProvider(t, { models: [{ id: "pod-model" }] });
  const fixture = aiFixture(t);
  withTools(fixture, { installed: ["claude", "codex"], signedIn: ["claude", "codex"] });
  await fixture.call("bots_ensure_standard");
  const pod = (await fixture.call("bots_custom_save", { id: null, name: "Pod", base_url: `${fake.url}/v1`, key: "", model: "pod-model" })).server.id;
  const fields = async () => {
    const { bot } = await fixture.call("bots_get", { id: STANDARD_ID });
    return { ai: bot.ai, model: bot.model, bot_account: bot.bot_account };
  };
  assert.deepEqual(await fields(), { ai: "app_default", model: null, bot_account: undefined });

  const cases = [
    { choose: { ai: "codex", account: "work" }, shows: { ai: "codex", model: null, bot_account: "work" } },
    { choose: { ai: "claude_code", model: "opus", account: "auto" }, shows: { ai: "claude_code", model: "opus", bot_account: undefined } },
    { choose: { ai: "open_model", preset: pod, model: "pod-model" }, shows: { ai: "open_model", model: `${pod}::pod-model`, bot_account: undefined } },
    { choose: { ai: "app_default", account: "auto" }, shows: { ai: "app_default", model: null, bot_account: undefined } },
  ];
  for (const { choose, shows } of cases) {
    const view = await fixture.call("bots_ai_choose", { bot_id: STANDARD_ID, ...choose, as_bot_default: true });
    assert.deepEqual(await fields(), shows, choose.ai);
    assert.equal(view.bot_account, shows.bot_account ?? null);
    // The Uses row reloads the view with the bot's id alone.
    assert.equal((await fixture.call("bots_ai_models", { bot_id: STANDARD_ID })).bot_account, shows.bot_account ?? null, choose.ai);
  }
  // A chat's own choice is the chat's: the bot's record keeps the bot's.
  await fixture.call("bots_ai_choose", { bot_id: STANDARD_ID, ai: "codex", account: "work", as_bot_default: false, thread: "run-1" });
  const listed = (await fixture.call("bots_list")).bots.find((b) => b.id === STANDARD_ID);
  assert.deepEqual([listed.ai, listed.bot_account], ["app_default", undefined]);
});

test("a subscription pick names the model runs really use, and only a Claude pick raises the banner", async (t) => {
  const fixture = aiFixture(t);
  withTools(fixture, {});
  await fixture.call("bots_ensure_standard");
  fixture.useModel(ollamaModel("http://127.0.0.1:9"));
  const fresh = await fixture.call("bots_ai_models", { bot_id: STANDARD_ID });
  assert.deepEqual([fresh.current.label, fresh.current.where], ["test-model", "ollama"]);
  const status = await fixture.call("bots_claude_status");
  assert.deepEqual([status.error.code, status.needed], ["not_installed", false]);

  const picked = await fixture.call("bots_ai_choose", { bot_id: STANDARD_ID, ai: "claude_code", model: "opus", as_bot_default: true });
  assert.deepEqual(
    [picked.current.ai, picked.current.model, picked.current.label, picked.current.source],
    ["open_model", "test-model", "test-model", "bot"],
  );
  assert.equal((await fixture.call("bots_claude_status")).needed, true);
});

test("with one subscription as the default for all bots, the Uses row's view names the engine's model from Settings", async (t) => {
  const fixture = aiFixture(t);
  withTools(fixture, { installed: ["codex"], signedIn: ["codex"] });
  await fixture.call("bots_ensure_standard");
  fixture.useModel(ollamaModel("http://127.0.0.1:9"));
  await fixture.call("bots_model_set", { mode: "codex" });
  const view = await fixture.call("bots_ai_models", { bot_id: STANDARD_ID });
  assert.deepEqual(view.groups.filter((g) => g.connected).map((g) => g.ai), ["codex"]);
  assert.deepEqual(view.open_groups, []);
  const { ai, label, where, source } = view.current;
  assert.deepEqual({ ai, label, where, source }, { ai: "open_model", label: "test-model", where: "ollama", source: "app" });
});
