import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { LOOK_ONLY_TEXT } from "../../../bots/engine/approval_gate.js";
import { closeAllServers } from "../../../bots/apps/mcp_servers.js";
import { botsFixture, follow, openaiModel, pendingApproval } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";

const SERVER = fileURLToPath(new URL("../fake_mcp_server.js", import.meta.url));
const WRITE = { name: "write_file", arguments: { path: "plan.md", content: "# Plan\n" } };

test("a bot's permissions are kept whole, with the level, and answered in its records", async (t) => {
  const { call, db } = botsFixture(t);
  const { bot } = await call("bots_ensure_standard");
  assert.deepEqual(bot.permissions, {});
  db.prepare("INSERT INTO bot_tool_grants (bot_id, tool, granted_at) VALUES (?, 'write_file', 1)").run(bot.id);
  const permissions = { level: "read_only", trusted_apps: ["notion", "notion"], ask_before: ["send_email"], note: { x: 1 } };

  const answer = await call("bots_update", { id: bot.id, patch: { permissions } });
  assert.deepEqual(answer.bot.permissions, { level: "read_only", trusted_apps: ["notion"], ask_before: ["send_email"], note: { x: 1 } });
  const listed = (await call("bots_list")).bots[0].permissions;
  assert.deepEqual(listed, { ...answer.bot.permissions, allowed_tools: ["write_file"] });
  assert.deepEqual((await call("bots_get", { id: bot.id })).bot.permissions, listed);

  // The editor's save: the same object with another level.
  await call("bots_update", { id: bot.id, patch: { name: "Ada", permissions: { ...listed, level: "trusted" } } });
  assert.deepEqual((await call("bots_get", { id: bot.id })).bot.permissions, { ...listed, level: "trusted" });
});

test("a patch with bad permissions is refused whole, with a text that says why", async (t) => {
  const { call } = botsFixture(t);
  const { bot } = await call("bots_ensure_standard");
  const instructions = fs.readFileSync(path.join(bot.folder, "instructions.md"), "utf8");
  const cases = [
    ["an unknown level", { level: "admin" }, /Unknown permission level "admin": use read_only, standard, trusted\./],
    ["a level that is not a text", { level: 2 }, /Unknown permission level 2/],
    ["an empty level", { level: null }, /Unknown permission level null/],
    ["no object", ["read_only"], /permissions must be an object/],
    ["trusted apps that are not names", { trusted_apps: "notion" }, /trusted_apps must be a list of names/],
    ["allowed tools that are not names", { allowed_tools: [1] }, /allowed_tools must be a list of names/],
    ["a huge object", { level: "standard", note: "x".repeat(20_000) }, /too large/],
  ];
  for (const [what, permissions, message] of cases) {
    await assert.rejects(
      call("bots_update", { id: bot.id, patch: { name: "Changed", instructions: "Other", permissions } }),
      { message },
      what,
    );
  }
  const kept = (await call("bots_get", { id: bot.id })).bot;
  assert.deepEqual([kept.name, kept.permissions], ["Assistant", { allowed_tools: [] }]);
  assert.equal(fs.readFileSync(path.join(bot.folder, "instructions.md"), "utf8"), instructions);
});

test("taking a tool off the allowed list ends its grant; adding one grants nothing", async (t) => {
  const { call, db } = botsFixture(t);
  const { bot } = await call("bots_ensure_standard");
  const grant = db.prepare("INSERT INTO bot_tool_grants (bot_id, tool, granted_at) VALUES (?, ?, ?)");
  grant.run(bot.id, "write_file", 1);
  grant.run(bot.id, "mcp__notion__create_page", 2);
  await call("bots_update", {
    id: bot.id,
    patch: { permissions: { level: "standard", allowed_tools: ["mcp__notion__create_page", "edit_file"] } },
  });
  assert.deepEqual((await call("bots_get", { id: bot.id })).bot.permissions, {
    level: "standard",
    allowed_tools: ["mcp__notion__create_page"],
  });
});

async function runOf(t, turns, permissions, { patch = {}, grants = [] } = {}) {
  const model = await startStreamModel(turns);
  t.after(model.close);
  const fixture = botsFixture(t);
  fixture.useModel(openaiModel(model.url));
  const { bot } = await fixture.call("bots_ensure_standard");
  await fixture.call("bots_update", { id: bot.id, patch: { ...patch, permissions } });
  for (const tool of grants)
    fixture.db.prepare("INSERT INTO bot_tool_grants (bot_id, tool, granted_at) VALUES (?, ?, 1)").run(bot.id, tool);
  const sent = await fixture.call("bots_send", { id: bot.id, text: "Go on" });
  return { ...fixture, model, bot, runId: sent.run.id };
}

test("a look-only bot is offered no changing tool and a change it asks for is refused without a card", async (t) => {
  // Skipping approvals and an "always" grant do not let a look-only bot change anything.
  const { call, db, model, bot, runId } = await runOf(t, [{ tools: [WRITE] }, { text: ["Fine."] }], { level: "read_only" }, {
    patch: { skip_approvals: true },
    grants: ["write_file"],
  });
  await follow(call, runId);
  const offered = model.requests[0].body.tools.map((tool) => tool.function.name);
  assert.ok(offered.includes("read_file"));
  assert.ok(!offered.includes("write_file") && !offered.includes("remember"), offered.join(", "));
  assert.equal(fs.existsSync(path.join(bot.folder, "plan.md")), false);
  assert.equal(model.requests[1].body.messages.at(-1).content, LOOK_ONLY_TEXT);
  assert.equal(db.prepare("SELECT count(*) FROM bot_approvals").pluck().get(), 0);
  const reply = (await call("bots_messages", { id: bot.id })).find((m) => m.role === "bot" && m.data.steps);
  assert.equal(reply.data.steps[0].status, "blocked");
});

test("the standard and trusted levels still ask before a change", async (t) => {
  for (const level of ["standard", "trusted"]) {
    await t.test(level, async (t) => {
      const { call, bot, runId } = await runOf(t, [{ tools: [WRITE] }, { text: ["Done."] }], { level });
      const item = await pendingApproval(call);
      assert.equal(item.card.tool, "write_file");
      await call("bots_approval", { id: item.id, decision: "once" });
      await follow(call, runId);
      assert.equal(fs.readFileSync(path.join(bot.folder, "plan.md"), "utf8"), "# Plan\n");
    });
  }
});

test("a trusted app's changing tools run without asking; another app's, or one that changes the memory, still wait", async (t) => {
  const add = (app, text) => ({ name: `mcp__${app}__add_item`, arguments: { text } });
  const model = await startStreamModel([
    { tools: [add("items", "milk")] },
    { tools: [add("other", "eggs")] },
    { tools: [add("tavro_memory", "a fact")] },
    { text: ["Done."] },
  ]);
  t.after(model.close);
  const { call, db, home, useModel } = botsFixture(t);
  t.after(async () => closeAllServers(db));
  useModel(openaiModel(model.url));
  const store = (app) => path.join(home, `${app}.txt`);
  for (const app of ["items", "other", "tavro_memory"])
    await call("bots_server_add", { name: app, command: process.execPath, args: [SERVER, store(app)] });
  const { bot } = await call("bots_ensure_standard");
  const permissions = { level: "trusted", trusted_apps: ["items", "tavro_memory"] };
  await call("bots_update", { id: bot.id, patch: { apps: "all", permissions } });
  const sent = await call("bots_send", { id: bot.id, text: "Add milk and eggs, and remember it" });

  for (const app of ["other", "tavro_memory"]) {
    const item = await pendingApproval(call);
    assert.equal(item.card.tool, `mcp__${app}__add_item`);
    await call("bots_approval", { id: item.id, decision: "deny" });
  }
  await follow(call, sent.run.id);
  assert.equal(fs.readFileSync(store("items"), "utf8"), "milk\n");
  assert.equal(fs.existsSync(store("other")) || fs.existsSync(store("tavro_memory")), false);
});
