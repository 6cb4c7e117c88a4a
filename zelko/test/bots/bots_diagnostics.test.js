import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { saveSession } from "../../account/session.js";
import { routes as uncheckedRoutes } from "../../bots/diagnostics.js";
import { bots_outlook_status, outlookStatus } from "../../bots/apps/outlook.js";
import { addMessage } from "../../bots/threads/messages.js";
import { insertRun, setRun } from "../../bots/engine/runs_store.js";
import { ensureStandardBot } from "../../bots/store.js";
import { memoryKeyring } from "../models/fakes.js";
import { botsFixture } from "./bots_fixture.js";
import { accountContext, signInByCode, teamServer } from "../account/team_server.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

test("the local facts name the engine, the data and the newest failed runs first", (t) => {
  const { db, dataDir, context } = botsFixture(t);
  const bot = ensureStandardBot(db, dataDir);
  for (const [id, when, error] of [["r1", 1000, { code: "model_down", message: "The model did not answer.", action: "retry" }], ["r2", 2000, { message: "Stopped by the model server." }]]) {
    insertRun(db, { id, botId: bot.id, thread: id, status: "error" }, when);
    const reply = addMessage(db, { botId: bot.id, role: "bot", runId: id, data: { error } }, when);
    setRun(db, id, { reply_message_id: reply.id, ended_at: when });
  }
  insertRun(db, { id: "ok", botId: bot.id, thread: "ok", status: "done" }, 3000);

  const facts = routes.bots_diagnostics({}, { ...context, env: { HOME: "/home/ada", SHELL: "/usr/bin/zsh" } });
  assert.deepEqual([facts.zelko.ok, facts.zelko.node, facts.zelko.platform], [true, process.version, process.platform]);
  assert.deepEqual([facts.path.source, facts.path.shell, facts.home], ["environment", "zsh", "/home/ada"]);
  assert.deepEqual(facts.failures.map((f) => [f.at, f.bot, f.code, f.words, f.fix]), [
    [2000, "Assistant", "run_failed", "Stopped by the model server.", ""],
    [1000, "Assistant", "model_down", "The model did not answer.", "Send the message again."],
  ]);
  assert.deepEqual([facts.data.data_folder, facts.data.db_found, facts.data.db_bytes > 0], [dataDir, true, true]);
});

test("the report is saved in the data folder, readable by its owner only", (t) => {
  const { dataDir, context } = botsFixture(t);
  const { file } = routes.bots_diagnostics_save({ text: "Tavro diagnostics\n" }, context);
  assert.equal(path.dirname(file), path.join(dataDir, "diagnostics"));
  assert.equal(fs.readFileSync(file, "utf8"), "Tavro diagnostics\n");
  assert.equal(fs.statSync(file).mode & 0o777, 0o600);
  assert.throws(() => routes.bots_diagnostics_save({ text: "  " }, context), /no report to save/);
  assert.throws(() => routes.bots_diagnostics_save({}, context), { message: "bad_request: text is required" });
});

test("the cloud fact tells signed out, connected, refused and unreachable apart", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  assert.deepEqual(await routes.bots_diagnostics_cloud({}, context), { state: "signed_out" });
  await signInByCode(context, mail, "ada@example.test");
  const ok = await routes.bots_diagnostics_cloud({}, context);
  assert.equal(ok.state, "ok");
  assert.equal(typeof ok.ms, "number");

  const stale = accountContext(t, server);
  await saveSession(stale, { baseUrl: server.url, token: "a-session-the-server-never-made" });
  assert.deepEqual(await routes.bots_diagnostics_cloud({}, stale), { state: "rejected" });
  const away = accountContext(t, server, { keyring: memoryKeyring() });
  await saveSession(away, { baseUrl: "http://127.0.0.1:9", token: "t" });
  assert.deepEqual(await routes.bots_diagnostics_cloud({}, away), { state: "unreachable" });
});

test("the Outlook status names the model drafts would use, and drafts are on only where classic Outlook runs", async (t) => {
  const { dataDir, context } = botsFixture(t);
  fs.writeFileSync(path.join(dataDir, "local-models.json"), JSON.stringify({ aiMode: "local", chatProvider: "ollama", chatModel: "llama3" }));
  const status = await bots_outlook_status({}, context);
  assert.deepEqual(status, { available: false, product_name: "Tavro", platform: "linux", last_draft_at: null, model: { label: "llama3", region: "On this computer" }, last_error: null });
  assert.equal((await outlookStatus(context, "win32")).available, true);
  assert.equal((await outlookStatus(context, "darwin")).available, false);
});
