// Local mode is this computer's own, holds from the moment it is chosen even
// with the team server out of reach, and keeps everything here: no sync, no
// share, no audit upload, no published brain and no cloud model. Two data
// folders of one user against a real team server.
import assert from "node:assert/strict";
import fs from "node:fs";
import { test } from "node:test";
import { syncIfDue } from "../../account/cloud_routes.js";
import { botChatModel } from "../../bots/models/model.js";
import { writeAiSettings } from "../../bots/models/ai_settings.js";
import { chatConfig, LOCAL_MODELS_ONLY_TEXT } from "../../models/config.js";
import { routes as modelHandlers } from "../../models/index.js";
import { routes as noteHandlers } from "../../notes/index.js";
import { routes as teamHandlers } from "../../teams/index.js";
import { checkedRoutes } from "../helpers.js";
import { accountContext, addMemory, createTeam, memoryTexts, route, signInByCode, teamServer } from "./team_server.js";

const others = checkedRoutes({ ...modelHandlers, ...noteHandlers, ...teamHandlers });
const call = (name, params, context) => others[name](params, context);
const unreachable = async () => {
  throw new TypeError("fetch failed");
};
const deviceOf = (context) => JSON.parse(context.db.prepare("SELECT value FROM settings WHERE key = 'account.deviceId'").pluck().get());
const remoteMode = async (server, context) =>
  (await server.call("GET", `/v1/cloud/status?deviceId=${deviceOf(context)}`, { token: context.keyring.secrets.get("team-session") })).body.mode;

test("one computer goes local while the team server is out of reach; the other keeps syncing", async (t) => {
  const { server, mail } = await teamServer(t);
  const laptop = accountContext(t, server, { deviceLabel: "laptop" });
  const desktop = accountContext(t, server, { deviceLabel: "desktop" });
  await signInByCode(laptop, mail, "ada@example.test");
  await signInByCode(desktop, mail, "ada@example.test");
  addMemory(laptop, "Laptop memory before");
  await route("cloud/sync", {}, laptop);
  await route("cloud/sync", {}, desktop);

  laptop.fetch = unreachable;
  assert.deepEqual(await route("cloud/mode", { mode: "local" }, laptop), { ok: true, mode: "local" });
  const status = await route("cloud/status", {}, laptop);
  assert.deepEqual([status.mode, status.syncEnabled], ["local", false]);
  addMemory(laptop, "Laptop-only memory");
  assert.equal(await syncIfDue(laptop), false);
  delete laptop.fetch;

  // Reachable again: the team server hears of it at the next turn, for this computer alone.
  assert.equal(await syncIfDue(laptop), false);
  assert.equal(await remoteMode(server, laptop), "local");
  assert.equal(await remoteMode(server, desktop), "cloud");
  addMemory(desktop, "Desktop memory after");
  const desktopSync = await route("cloud/sync", {}, desktop);
  assert.deepEqual([desktopSync.ok, desktopSync.result.pushed], [true, 1]);
  assert.equal((await route("cloud/sync", {}, laptop)).ok, false);

  assert.deepEqual(memoryTexts(laptop), ["Laptop memory before", "Laptop-only memory"]);
  assert.deepEqual(memoryTexts(desktop), ["Desktop memory after", "Laptop memory before"]);
  assert.equal((await route("cloud/status", {}, desktop)).cloudCounts.memories, 2);

  assert.deepEqual(await route("cloud/mode", { mode: "cloud" }, laptop), { ok: true, mode: "cloud" });
  assert.equal(await remoteMode(server, laptop), "cloud");
  const back = await route("cloud/sync", {}, laptop);
  assert.deepEqual([back.result.pushed, back.result.inserted], [1, 1]);
});

test("in local mode nothing new is shared, the log stays here, a brain is only saved and cloud models are off", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  await signInByCode(context, mail, "ada@example.test");
  const team = await createTeam(context, server, "Acme");
  const entity = { teamId: team.id, entityIds: ["acme"], shared: true };
  addMemory(context, "We ship on Fridays", "decision");
  assert.equal((await call("team_brain_share", { teamId: team.id, selection: { buckets: ["decision"] } }, context)).ok, true);
  await call("local_models_set", { settings: { aiMode: "cloud", cloudProvider: "openai", cloudModel: "gpt-x", openaiKey: "sk-test-key-1234567890" } }, context);
  assert.notEqual(await chatConfig(context), null);

  await route("cloud/mode", { mode: "local" }, context);
  const refusals = [
    ["a new share", () => call("team_brain_share", { teamId: team.id, selection: { buckets: ["decision", "fact"] } }, context)],
    ["an entity share", () => call("entity_team_share_set", entity, context)],
    ["the audit upload", () => route("team_audit_sync", {}, context).catch((error) => ({ ok: false, error: error.message }))],
  ];
  for (const [name, attempt] of refusals) {
    const answer = await attempt();
    assert.equal(answer.ok, false, name);
    assert.match(answer.error, /^Local-only mode keeps everything on this computer/, name);
  }
  const removed = await call("team_brain_share", { teamId: team.id, selection: { buckets: [] } }, context);
  assert.deepEqual([removed.ok, removed.removed, removed.changed], [true, 1, 0], "taking a share back still works");

  const brain = await route("company_brain_publish", { name: "Acme brain", destZip: "acme.zip", memories: [] }, context);
  assert.deepEqual([brain.ok, brain.brainId, brain.url], [true, null, null]);
  assert.equal(fs.existsSync(brain.path), true, "the brain is saved here");
  assert.equal(context.db.prepare("SELECT count(*) FROM company_brains_published").pluck().get(), 0);

  assert.equal(await chatConfig(context), null);
  writeAiSettings(context.db, { mode: "open_model", preset: "openrouter", model: "some/model" });
  await assert.rejects(botChatModel(context), { message: LOCAL_MODELS_ONLY_TEXT });
  assert.deepEqual(await call("note_enhance", { kind: "title", text: "x" }, context), { available: false, kind: "title", error: LOCAL_MODELS_ONLY_TEXT });
});
