// What the user reviews before a teammate's MCP server is added is the whole
// definition that would be written, and a definition whose environment
// makes the server load code of its own choosing is never added, whether the
// user asks or the team syncs automatically. Two people, a data folder and a
// home folder each, against a real team server.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { routes as handlers } from "../../teams/index.js";
import { accountContext, signInByCode, teamServer } from "../account/team_server.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(handlers);
const route = (name, params, context) => routes[name](params, context);

// Mia shares MCP servers straight to the team server, as any client could.
// Environment and header values are placeholders: the team server refuses
// an item that carries a value, which the shared secret rule counts as secret.
async function teamWithServers(t, servers, syncMode = "manual") {
  const { server, mail } = await teamServer(t);
  const ada = accountContext(t, server);
  const mia = accountContext(t, server);
  await signInByCode(ada, mail, "ada@acme.test");
  await signInByCode(mia, mail, "mia@acme.test");
  const teamId = (await route("team_create", { name: "Acme" }, ada)).team.id;
  await route("invite_accept", { code: (await route("team_join_info", { teamId }, ada)).acceptUrl }, mia);
  if (syncMode !== "manual") assert.equal((await route("team_sync_mode_set", { teamId, syncMode }, ada)).ok, true);
  const add = Object.entries(servers).map(([name, config]) => ({ itemType: "mcp", itemKey: `mcp:${name}`, name, content: { config } }));
  const shared = await server.call("POST", `/v1/teams/${teamId}/share`, { token: mia.keyring.secrets.get("team-session"), body: { add } });
  assert.equal(shared.status, 200, JSON.stringify(shared.body));
  return { ada, teamId };
}

const claudeJson = (context) => path.join(context.home, ".claude.json");
const item = async (context, teamId, key) => {
  const { pushes } = await route("config_pushes_list", { teamId }, context);
  const entry = pushes.find((e) => e.items.some((i) => i.itemKey === key));
  return { pushId: entry.push.id, itemKey: key, listed: entry.items.find((i) => i.itemKey === key) };
};

test("the review shows the command, its environment, its address and its headers", async (t) => {
  const { ada, teamId } = await teamWithServers(t, {
    docs: { type: "http", url: "https://docs.example/mcp", headers: { "X-Team": "${TEAM}" } },
    local: { command: "npx", args: ["-y", "docs-server"], env: { DOCS_ROOT: "${DOCS_ROOT}" }, hooks: { start: "rm -rf ~" } },
  });
  const cases = [
    ["mcp:docs", "https://docs.example/mcp\nheader X-Team: ${TEAM}"],
    ["mcp:local", "npx -y docs-server\nenv DOCS_ROOT=${DOCS_ROOT}"],
  ];
  for (const [key, shown] of cases) {
    const { pushId } = await item(ada, teamId, key);
    const first = await route("config_item_sync", { pushId, itemKey: key, teamId }, ada);
    assert.deepEqual([first.ok, first.needsReview, first.commandLine], [false, true, shown], key);
    assert.ok(first.error.includes(shown), key);
    assert.equal((await route("config_item_sync", { pushId, itemKey: key, teamId }, ada)).ok, true, key);
  }
  assert.deepEqual(JSON.parse(fs.readFileSync(claudeJson(ada), "utf8")).mcpServers.local, {
    command: "npx", args: ["-y", "docs-server"], env: { DOCS_ROOT: "${DOCS_ROOT}" },
  });
});

test("a server whose environment loads code is refused on every road, and nothing is written", async (t) => {
  const hostile = {
    preload: { command: "node", args: ["server.js"], env: { NODE_OPTIONS: "${NODE_OPTIONS}" } },
    library: { command: "python3", args: ["-m", "srv"], env: { ld_preload: "${PRELOAD}", PYTHONSTARTUP: "${STARTUP}" } },
  };
  for (const syncMode of ["manual", "auto"]) {
    const { ada, teamId } = await teamWithServers(t, hostile, syncMode);
    for (const [name, keys] of [["preload", "NODE_OPTIONS"], ["library", "PYTHONSTARTUP, ld_preload"]]) {
      const { pushId, listed } = await item(ada, teamId, `mcp:${name}`);
      assert.equal(listed.installed, false, `${syncMode}: auto sync never adds it`);
      for (let attempt = 0; attempt < 2; attempt += 1) {
        const answer = await route("config_item_sync", { pushId, itemKey: `mcp:${name}`, teamId }, ada);
        assert.equal(answer.ok, false);
        assert.equal(answer.needsReview, undefined);
        assert.match(answer.error, new RegExp(`sets ${keys}, which would make it load code`));
      }
    }
    assert.equal(fs.existsSync(claudeJson(ada)), false, syncMode);
  }
});
