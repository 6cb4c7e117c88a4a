// Each sensitive action, done through the route that does it, is in our
// server's audit log under the Security log's chip meant for it (the chips
// are the page's own data), with the right one named as having done it.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { routes as accountRoutes } from "../../account/index.js";
import { routes as botRoutes } from "../../bots/index.js";
import { botExtractor } from "../../bots/memory.js";
import { routes as entityRoutes } from "../../entities/index.js";
import { createEntity } from "../../entities/store.js";
import { routes as memoryRoutes } from "../../memories/index.js";
import { addMemory } from "../../memories/store.js";
import { routes as ignoreRoutes } from "../../notes/ignore_bridges.js";
import { routes as teamRoutes } from "../../teams/index.js";
import { follow, openaiModel } from "../bots/bots_fixture.js";
import { startStreamModel } from "../bots/fake_stream_model.js";
import { checkedRoutes } from "../helpers.js";
import { modelsContext } from "../models/fakes.js";
import { accountContext, signInByCode, teamServer } from "./team_server.js";

const CHIPS = JSON.parse(fs.readFileSync(fileURLToPath(new URL("../../../data/audit_chips.json", import.meta.url)), "utf8"));
const routes = checkedRoutes({ ...accountRoutes, ...botRoutes, ...entityRoutes, ...memoryRoutes, ...ignoreRoutes, ...teamRoutes });
const call = (name, params, context) => routes[name](params, context);

// The entries the chip lists, as [action, who, what].
async function underChip(context, chipId) {
  const chip = CHIPS.find((c) => c.id === chipId);
  const { events } = await call("audit_list", { ...chip.filter, limit: 100 }, context);
  return events.map((e) => [e.action, e.actorName, e.targetLabel]);
}

function withHome(t, home) {
  const saved = process.env.HOME;
  process.env.HOME = home;
  t.after(() => (process.env.HOME = saved));
}

test("forgetting, hiding a source and exporting memories are listed under their chips and under all sensitive", async (t) => {
  const context = modelsContext(t);
  withHome(t, context.home);
  const note = path.join(context.home, "notes", "flat.md");
  fs.mkdirSync(path.dirname(note));
  fs.writeFileSync(note, "# Flat\n\nThe old flat had a red door.\n");
  const first = addMemory(context.db, { text: "The old flat had a red door", kind: "fact", sourceTitle: "Flat" });
  const second = addMemory(context.db, { text: "The old flat was damp", kind: "fact", sourceTitle: "Flat" });
  context.db.prepare("UPDATE memories SET source_path = ? WHERE id = ?").run(note, first);

  await call("forget_apply", { topic: "red door", mode: "forget", memories: [{ id: first, action: "delete" }], files: [] }, context);
  // An AI app forgets through the MCP server, whose context names it.
  await call("forget_apply", { topic: "memories named by id", mode: "forget", memories: [{ id: second }], files: [] },
    { ...context, agent: "Scribe" });
  // Rewording alone forgets nothing.
  const kept = addMemory(context.db, { text: "The new flat is bright", kind: "fact", sourceTitle: "Flat" });
  await call("forget_apply", { topic: "bright", mode: "update", memories: [{ id: kept, newFact: "The new flat is sunny" }], files: [] }, context);
  assert.deepEqual(await underChip(context, "forget"), [["memory.forget", "Scribe", "memories named by id"], ["memory.forget", "You", "red door"]]);

  const hidden = await call("ignore_cascade", { path: path.dirname(note), kind: "folder", removeMemories: true }, context);
  assert.equal(hidden.removedMemories, true);
  assert.deepEqual(await underChip(context, "hidden"), [["memory.source_ignored", "You", path.dirname(note)]]);

  const exported = await call("memories_export", {}, context);
  assert.deepEqual(await underChip(context, "exports"), [["memory.bulk_export", "You", exported.out]]);
  assert.deepEqual((await underChip(context, "all")).map(([action]) => action),
    ["memory.bulk_export", "memory.source_ignored", "memory.forget", "memory.forget"]);
});

test("renaming, re-typing, merging and deleting entities are listed under all sensitive", async (t) => {
  const context = modelsContext(t);
  const ada = createEntity(context.db, { name: "Ada", type: "person", status: "active", origin: "build" });
  const lovelace = createEntity(context.db, { name: "A. Lovelace", type: "person", status: "active", origin: "build" });
  const apollo = createEntity(context.db, { name: "Apollo", type: "topic", status: "active", origin: "build" });
  for (const [name, params] of [
    ["entity_rename", { id: ada, name: "Ada Lovelace" }],
    ["entity_retype", { id: apollo, type: "project" }],
    ["entity_merge", { survivorId: ada, loserId: lovelace, keepName: "" }],
    ["entity_delete", { id: apollo }],
  ]) assert.equal((await call(name, params, context)).ok, true, name);
  assert.deepEqual(await underChip(context, "all"), [
    ["memory.entity_deleted", "You", "Apollo"],
    ["memory.entity_merged", "You", "Ada Lovelace"],
    ["memory.entity_retyped", "You", "Apollo"],
    ["memory.entity_renamed", "You", "Ada Lovelace"],
  ]);
});

test("inviting, joining, promoting and removing members are listed under Members once the team server did them", async (t) => {
  const { server, mail } = await teamServer(t);
  const ada = accountContext(t, server);
  const mia = accountContext(t, server);
  await signInByCode(ada, mail, "ada@acme.test");
  await signInByCode(mia, mail, "mia@acme.test");
  const { team } = await call("team_create", { name: "Acme" }, ada);
  assert.equal((await call("invite_create", { teamId: team.id, email: "mia@acme.test", role: null }, ada)).ok, true);
  const link = await mail.take("mia@acme.test", /(tavro:\/\/invite\?code=[A-Za-z0-9_-]+)/);
  assert.equal((await call("invite_accept", { code: link }, mia)).ok, true);
  const { members } = await call("config_team_roster", { teamId: team.id }, ada);
  const membershipId = members.find((m) => m.email === "mia@acme.test").membershipId;
  assert.equal((await call("team_member_promote", { teamId: team.id, membershipId }, ada)).ok, true);
  assert.equal((await call("team_member_remove", { teamId: team.id, membershipId }, ada)).ok, true);
  // A refusal changed nobody, so nothing is kept of it.
  assert.equal((await call("team_member_remove", { teamId: team.id, membershipId }, ada)).ok, false);

  assert.deepEqual((await underChip(ada, "members")).map(([action, , what]) => [action, what]), [
    ["member.removed", null], ["member.role_changed", null], ["member.invited", "mia@acme.test"],
  ]);
  assert.deepEqual(await underChip(mia, "members"), [["member.joined", "You", "Acme"]]);
});

test("a bot's tool calls are listed under Bot reads and its routine runs in the day's count, by the bot", async (t) => {
  const model = await startStreamModel([
    { tools: [{ name: "search_memory", arguments: { query: "coffee order" } }] },
    { text: ["Flat white."] },
    { text: ["Report written."] },
  ]);
  t.after(model.close);
  const context = modelsContext(t);
  fs.writeFileSync(path.join(context.dataDir, "local-models.json"), JSON.stringify(openaiModel(model.url)));
  const botCall = (name, params = {}) => call(name, params, context);
  const { bot } = await botCall("bots_ensure_standard");
  const sent = await botCall("bots_send", { id: bot.id, text: "What is my coffee order?" });
  await follow(botCall, sent.run.id);
  assert.deepEqual(await underChip(context, "reads"), [["bot.tool.called", bot.name, bot.name]]);
  const [read] = (await call("audit_list", { action: "bot.tool.called" }, context)).events;
  assert.deepEqual([read.actorType, read.detail.tool, read.detail.summary], ["agent", "search_memory", "coffee order"]);

  const { job } = await botCall("bots_job_save", { job: { bot_id: bot.id, name: "Report", what: "Write the report", schedule: { rrule: "FREQ=DAILY;BYHOUR=9" } } });
  const { run } = await botCall("bots_job_run_now", { id: job.id });
  await follow(botCall, run.id);
  const today = new Date().setHours(0, 0, 0, 0);
  const finished = await call("audit_list", { action: "bot.run.finished", since: today, limit: 1 }, context);
  assert.equal(finished.total, 1);
  assert.deepEqual([finished.events[0].actorName, finished.events[0].detail.routine, finished.events[0].detail.status], [bot.name, "Report", "done"]);
  assert.deepEqual((await call("audit_list", { actions: ["bot.run.started", "bot.run.finished"] }, context)).events.map((e) => e.action),
    ["bot.run.finished", "bot.run.started"]);
  // Runs and reads stay out of all sensitive.
  assert.deepEqual(await underChip(context, "all"), []);

  const fact = addMemory(context.db, { text: "Takes the early train", kind: "fact", sourceTitle: bot.name, extractor: botExtractor(bot.id) });
  assert.equal((await botCall("bots_memory_delete", { id: bot.id, memory_id: fact })).deleted, true);
  assert.deepEqual(await underChip(context, "forget"), [["memory.forget", "You", "Takes the early train"]]);
});
