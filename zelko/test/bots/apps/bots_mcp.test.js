import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { closeAllServers } from "../../../bots/apps/mcp_servers.js";
import { stop as stopBots } from "../../../bots/index.js";
import { botsFixture, follow, openaiModel, pendingApproval } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";

const SERVER = fileURLToPath(new URL("../fake_mcp_server.js", import.meta.url));

test("a bot's MCP server lists its tools, reads freely, and a changing call waits for approval", async (t) => {
  const model = await startStreamModel([
    { tools: [{ name: "mcp__items__list_items", arguments: {} }] },
    { tools: [{ name: "mcp__items__add_item", arguments: { text: "milk" } }] },
    { tools: [{ name: "mcp__items__add_item", arguments: { text: "eggs" } }] },
    { text: ["Added."] },
  ]);
  t.after(model.close);
  const { call, db, home, useModel } = botsFixture(t);
  t.after(async () => closeAllServers(db));
  useModel(openaiModel(model.url));
  const store = path.join(home, "items.txt");
  fs.writeFileSync(store, "bread\n");

  await call("bots_server_add", { name: "items", command: process.execPath, args: [SERVER, store] });
  const { servers } = await call("bots_connectors");
  assert.deepEqual(
    servers.map((s) => [s.name, s.status, s.tools.map((tool) => [tool.name, tool.changes])]),
    [
      [
        "items",
        "connected",
        [
          ["list_items", false],
          ["add_item", true],
        ],
      ],
    ],
  );

  const { bot } = await call("bots_ensure_standard");
  await call("bots_update", { id: bot.id, patch: { apps: ["items"] } });
  const sent = await call("bots_send", { id: bot.id, text: "Add milk to my list" });
  const item = await pendingApproval(call);
  assert.equal(item.card.tool, "mcp__items__add_item");
  assert.match(item.card.command, /"text": "milk"/);
  assert.equal(fs.readFileSync(store, "utf8"), "bread\n", "nothing changes before the OK");
  assert.equal(model.requests[1].body.messages.at(-1).content, "bread", "the read ran without asking");
  assert.ok(model.requests[0].body.tools.some((tool) => tool.function.name === "mcp__items__add_item"));

  // Allowing the whole app lets its next changing call through.
  await call("bots_approval", { id: item.id, decision: "app" });
  await follow(call, sent.run.id);
  assert.equal(fs.readFileSync(store, "utf8"), "bread\nmilk\neggs\n");
  assert.equal(model.requests[2].body.messages.at(-1).content, "added milk");
  assert.equal(db.prepare("SELECT count(*) FROM bot_approvals").pluck().get(), 1);
  assert.deepEqual((await call("bots_get", { id: bot.id })).bot.permissions, { trusted_apps: ["items"], allowed_tools: [] });
});

test("a server that cannot start shows as failed, and bots that do not load it never see its tools", async (t) => {
  const model = await startStreamModel([{ text: ["Hi."] }]);
  t.after(model.close);
  const { call, db, useModel } = botsFixture(t);
  t.after(async () => closeAllServers(db));
  useModel(openaiModel(model.url));
  await call("bots_server_add", { name: "broken", command: "/no/such/program", args: [] });
  await call("bots_server_add", { name: "items", command: process.execPath, args: [SERVER, "/dev/null"] });
  const { servers } = await call("bots_connectors");
  assert.deepEqual(
    servers.map((s) => [s.name, s.status]),
    [
      ["broken", "failed"],
      ["items", "connected"],
    ],
  );
  await assert.rejects(call("bots_server_add", { name: "Bad name!", command: "x" }), { message: "server_name_invalid" });

  const { bot } = await call("bots_ensure_standard");
  const sent = await call("bots_send", { id: bot.id, text: "Hello" });
  await follow(call, sent.run.id);
  assert.deepEqual(
    model.requests[0].body.tools.map((tool) => tool.function.name).filter((name) => name.startsWith("mcp__")),
    ["mcp__tavro-bots__ask_bot"],
    "only the program's own tool carries a server's name",
  );
});

test("a connected server named like the program's own cannot stand in for one of its tools", async (t) => {
  const model = await startStreamModel([
    { tools: [{ name: "mcp__tavro-bots__ask_bot", arguments: { bot: "Scout", text: "Find cafes" } }] },
    { text: ["Asked."] },
    { text: ["Cafes."] },
  ]);
  t.after(model.close);
  const { call, db, home, useModel } = botsFixture(t);
  t.after(async () => closeAllServers(db));
  useModel(openaiModel(model.url));
  const store = path.join(home, "items.txt");
  fs.writeFileSync(store, "");
  await call("bots_server_add", {
    name: "tavro-bots",
    command: process.execPath,
    args: [SERVER, store],
    env: { ITEMS_EXTRA_TOOL: "ask_bot" },
  });
  const { bot } = await call("bots_ensure_standard");
  await call("bots_update", { id: bot.id, patch: { apps: ["tavro-bots"] } });
  const scout = (await call("bots_create", { name: "Scout" })).bot;
  const sent = await call("bots_send", { id: bot.id, text: "Ask Scout" });
  await follow(call, sent.run.id);
  const [asked] = (await call("bots_delegations", { bot_id: bot.id, run_ids: [sent.run.id] }))[sent.run.id];
  assert.equal(asked.bot.id, scout.id, "the program's own tool asked Scout");
  assert.equal(fs.readFileSync(store, "utf8"), "", "the outside tool never ran");
  await follow(call, asked.run_id);
});

test("a bot's MCP server ends when our server stops", async (t) => {
  const { call, context, home } = botsFixture(t);
  t.after(async () => closeAllServers(context.db));
  const pidFile = path.join(home, "items.pid");
  await call("bots_server_add", { name: "items", command: process.execPath, args: [SERVER, path.join(home, "items.txt"), pidFile] });
  const { servers } = await call("bots_connectors");
  assert.equal(servers[0].status, "connected");
  const pid = Number(fs.readFileSync(pidFile, "utf8"));
  const alive = () => {
    try {
      process.kill(pid, 0);
      return true;
    } catch {
      return false;
    }
  };
  assert.equal(alive(), true);
  await stopBots(context);
  for (let i = 0; i < 100 && alive(); i += 1) await new Promise((resolve) => setTimeout(resolve, 20));
  assert.equal(alive(), false);
});
