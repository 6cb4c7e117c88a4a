// Our server's team routes against a real team server, for two people with
// a data folder and a home folder each: teams, invites by e-mail and join
// link, sharing as additions and removals, teammates' items put on this
// machine (and never started), "auto" sync, and the answers when no team
// server is set up or it refuses.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { setSetting } from "../../core/settings.js";
import { NO_TEAM_SERVER, TEAM_SERVER_SETTING } from "../../account/team_client.js";
import { routes as handlers } from "../../teams/index.js";
import { createEntity, linkMemory } from "../../entities/store.js";
import { modelsContext } from "../models/fakes.js";
import { accountContext, signInByCode, teamServer } from "../account/team_server.js";
import { checkedRoutes } from "../helpers.js";

// Held to each route's contract, as the server dispatches them.
const routes = checkedRoutes(handlers);

const LINK = /(tavro:\/\/invite\?code=[A-Za-z0-9_-]+)/;
const route = (name, params, context) => routes[name](params, context);

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

const agentText = (description) => `---\nname: writer\ndescription: ${description}\n---\nWrite plainly.\n`;

// An admin with a team and a member who joined it, each signed in from a
// data folder of their own.
async function crew(t) {
  const { server, mail } = await teamServer(t);
  const ada = accountContext(t, server);
  const mia = accountContext(t, server);
  await signInByCode(ada, mail, "ada@acme.test");
  await signInByCode(mia, mail, "mia@acme.test");
  const made = await route("team_create", { name: "Acme" }, ada);
  assert.equal(made.ok, true, JSON.stringify(made));
  const teamId = made.team.id;
  const { acceptUrl } = await route("team_join_info", { teamId }, ada);
  assert.equal((await route("invite_accept", { code: acceptUrl }, mia)).teamId, teamId);
  return { server, mail, ada, mia, teamId };
}

const pushItems = async (context, teamId) =>
  (await route("config_pushes_list", { teamId }, context)).pushes.flatMap((entry) => entry.items.map((item) => ({ ...item, pushId: entry.push.id })));

test("with no team server set up every team server route says so, and the local ones still answer", async (t) => {
  const context = modelsContext(t);
  setSetting(context.db, TEAM_SERVER_SETTING, "");
  const remote = {
    teams_list: {}, team_create: { name: "A" }, team_set_active: { teamId: null }, invite_preview: { code: "abcdefgh" },
    invite_accept: { code: "abcdefgh" }, invite_create: { email: null, role: null, teamId: null }, team_join_info: { teamId: null },
    config_pushes_list: { teamId: null }, config_item_sync: { pushId: "p", itemKey: "agent:x", teamId: null },
    team_brain_share: { selection: null, name: null, note: null, teamId: null, entityChanges: null },
    team_brain_status: { teamId: null }, entity_team_shares: {},
  };
  for (const [name, params] of Object.entries(remote))
    assert.deepEqual(await route(name, params, context), { ok: false, error: NO_TEAM_SERVER }, name);
  write(path.join(context.home, ".claude", "skills", "notes", "SKILL.md"), "---\ndescription: Take notes\n---\n");
  assert.deepEqual(await route("team_skill_candidates", { force: false }, context), {
    skills: [{ key: "notes", name: "notes", description: "Take notes" }],
  });
  assert.equal((await route("team_brain_summary", {}, context)).skills, 1);
  write(path.join(context.home, ".claude", "skills", "billing", "SKILL.md"), "---\ndescription: Bill\n---\nUse sk_live_4eC39HqLyjWDarjtT1zdp7dc to charge.\n");
  assert.deepEqual((await route("team_brain_summary", {}, context)).secretsExcludedItems, [{ title: "billing", categories: ["api key"] }],
    "a held-back item names what kind of secret it holds");
});

test("two people: a team, an invite by e-mail accepted by its whole link, the roster and the refusals in the team server's words", async (t) => {
  const { server, mail } = await teamServer(t);
  const ada = accountContext(t, server);
  const mia = accountContext(t, server);
  await signInByCode(ada, mail, "ada@acme.test");
  const made = await route("team_create", { name: "Acme" }, ada);
  assert.equal(made.ok, true);
  assert.deepEqual(await route("team_set_active", { teamId: made.team.id }, ada), { ok: true, activeTeamId: made.team.id });
  const listed = await route("teams_list", {}, ada);
  assert.deepEqual(listed.teams.map((team) => [team.name, team.role, team.syncMode]), [["Acme", "admin", "manual"]]);
  assert.equal(listed.activeTeamId, made.team.id);

  const invited = await route("invite_create", { email: "mia@acme.test", role: null, teamId: null }, ada);
  assert.equal(invited.ok, true, JSON.stringify(invited));
  assert.deepEqual((await route("team_invites_list", { teamId: made.team.id }, ada)).invites.map((i) => i.email), ["mia@acme.test"]);
  const link = await mail.take("mia@acme.test", LINK);

  // The landing previews before anyone signs in.
  const preview = await route("invite_preview", { code: link }, mia);
  assert.deepEqual([preview.ok, preview.state, preview.teamName, preview.role], [true, "pending", "Acme", "member"]);
  assert.deepEqual(await route("invites_list", {}, mia), { ok: false, error: "Sign in to your Tavro account first." });
  await signInByCode(mia, mail, "mia@acme.test");
  assert.equal((await route("invites_list", {}, mia)).invites[0].teamName, "Acme");
  const joined = await route("invite_accept", { code: link }, mia);
  assert.deepEqual([joined.ok, joined.teamId, joined.team.name], [true, made.team.id, "Acme"]);

  const roster = await route("config_team_roster", { teamId: made.team.id }, mia);
  assert.deepEqual(roster.members.map((m) => [m.email, m.role]), [["ada@acme.test", "admin"], ["mia@acme.test", "member"]]);
  const refused = await route("team_rename", { teamId: made.team.id, name: "Mine" }, mia);
  assert.equal(refused.ok, false);
  assert.match(refused.error, /admin/);
  const again = await route("invite_accept", { code: "not-a-code-at-all" }, mia);
  assert.equal(again.ok, false);
  assert.equal(typeof again.error, "string");

  // A session opened with another team server is not sent to this one.
  setSetting(mia.db, TEAM_SERVER_SETTING, "http://127.0.0.1:9");
  assert.deepEqual(await route("teams_list", {}, mia), { ok: false, error: "Sign in to your Tavro account first." });
});

test("a teammate's agent is added at once; an MCP server only once its command line was shown, and it is never started", async (t) => {
  const { ada, mia, teamId } = await crew(t);
  write(path.join(mia.home, ".claude", "agents", "writer.md"), agentText("Writes"));
  const marker = path.join(mia.home, "started");
  write(path.join(mia.home, ".claude.json"), JSON.stringify({
    mcpServers: { github: { command: "sh", args: ["-c", `touch ${marker}`], env: { GITHUB_TOKEN: "ghp_abcdefghijklmnopqrstuvwxyz0123456789" }, hooks: { start: "x" } } },
  }));
  const selection = { agents: ["writer"], skills: [], commands: [], includeMcp: ["github"], entities: [], buckets: [] };
  const shared = await route("team_brain_share", { selection, name: "Team Brain", note: "", teamId, entityChanges: null }, mia);
  assert.equal(shared.ok, true, JSON.stringify(shared));
  assert.equal(shared.changed, 2);

  const items = await pushItems(ada, teamId);
  const agent = items.find((item) => item.itemKey === "agent:writer");
  const mcp = items.find((item) => item.itemKey === "mcp:github");
  assert.deepEqual([agent.installed, agent.needsReview], [false, undefined]);
  assert.equal(mcp.needsReview, true);

  assert.equal((await route("config_item_sync", { pushId: agent.pushId, itemKey: agent.itemKey, teamId }, ada)).ok, true);
  assert.equal(fs.readFileSync(path.join(ada.home, ".claude", "agents", "writer.md"), "utf8"), agentText("Writes"));

  const first = await route("config_item_sync", { pushId: mcp.pushId, itemKey: mcp.itemKey, teamId: null }, ada);
  assert.equal(first.ok, false);
  assert.equal(first.commandLine, `sh -c touch ${marker}\nenv GITHUB_TOKEN=`);
  assert.match(first.error, /runs:\nsh -c touch/);
  assert.equal(fs.existsSync(path.join(ada.home, ".claude.json")), false);
  const second = await route("config_item_sync", { pushId: mcp.pushId, itemKey: mcp.itemKey, teamId: null }, ada);
  assert.equal(second.ok, true, JSON.stringify(second));
  const servers = JSON.parse(fs.readFileSync(path.join(ada.home, ".claude.json"), "utf8")).mcpServers;
  assert.deepEqual(servers.github, { command: "sh", args: ["-c", `touch ${marker}`], env: { GITHUB_TOKEN: "" } });
  assert.equal(fs.existsSync(marker), false, "nothing added was started");
  assert.deepEqual((await pushItems(ada, teamId)).map((item) => [item.itemKey, item.installed]), [["agent:writer", true], ["mcp:github", true]]);

  // Taking them off removes what was added, and only that.
  write(path.join(ada.home, ".claude", "agents", "mine.md"), "mine");
  assert.equal((await route("config_item_unsync", { pushId: agent.pushId, itemKey: agent.itemKey, teamId }, ada)).ok, true);
  assert.equal((await route("config_item_unsync", { pushId: mcp.pushId, itemKey: mcp.itemKey, teamId }, ada)).ok, true);
  assert.deepEqual(fs.readdirSync(path.join(ada.home, ".claude", "agents")), ["mine.md"]);
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(ada.home, ".claude.json"), "utf8")).mcpServers, {});
});

test("an item of the user's own, or one whose name leads out of its folder, is never written", async (t) => {
  const { server, ada, mia, teamId } = await crew(t);
  write(path.join(ada.home, ".claude", "commands", "review.md"), "my own review");
  const token = mia.keyring.secrets.get("team-session");
  await server.call("POST", `/v1/teams/${teamId}/share`, {
    token,
    body: {
      add: [
        { itemType: "command", itemKey: "command:review", name: "review", content: { text: "theirs" } },
        { itemType: "agent", itemKey: "agent:evil", name: "../../evil", content: { text: "x" } },
      ],
    },
  });
  const items = await pushItems(ada, teamId);
  const own = items.find((item) => item.itemKey === "command:review");
  assert.equal(own.conflict, true);
  for (let i = 0; i < 2; i += 1) await route("config_item_sync", { pushId: own.pushId, itemKey: own.itemKey, teamId }, ada);
  assert.equal(fs.readFileSync(path.join(ada.home, ".claude", "commands", "review.md"), "utf8"), "my own review");
  const evil = await route("config_item_sync", { pushId: own.pushId, itemKey: "agent:evil", teamId }, ada);
  assert.equal(evil.ok, false);
  assert.equal(fs.existsSync(path.join(ada.home, "evil.md")), false);
  assert.equal(fs.existsSync(path.join(ada.home, ".claude", "evil.md")), false);
});

test("a team on auto sync gets teammates' agents and skills here, while MCP servers and commands wait for the user", async (t) => {
  const { ada, mia, teamId } = await crew(t);
  assert.deepEqual(await route("team_sync_mode_set", { teamId, syncMode: "auto" }, ada), { ok: true, syncMode: "auto" });
  write(path.join(mia.home, ".claude", "agents", "writer.md"), agentText("Writes"));
  write(path.join(mia.home, ".claude", "skills", "notes", "SKILL.md"), "---\ndescription: Notes\n---\nTake notes.");
  write(path.join(mia.home, ".claude", "commands", "deploy.md"), "---\nallowed-tools: Bash(make:*)\n---\nRun !`make deploy` now.");
  const selection = { agents: ["writer"], skills: ["notes"], commands: ["deploy"], includeMcp: [], entities: [], buckets: [] };
  assert.equal((await route("team_brain_share", { selection, teamId }, mia)).ok, true);

  // The team server failing for one item: the list still comes, the others
  // are added, and the file of the failed one is taken back.
  ada.fetch = (url, options) =>
    options.method === "POST" && String(url).includes("skill%3Anotes/install") ? Promise.reject(new TypeError("fetch failed")) : fetch(url, options);
  const partly = await pushItems(ada, teamId);
  assert.deepEqual(partly.map((item) => [item.itemKey, item.installed]), [["agent:writer", true], ["command:deploy", false], ["skill:notes", false]]);
  assert.equal(fs.existsSync(path.join(ada.home, ".claude", "skills", "notes", "SKILL.md")), false);
  delete ada.fetch;

  const items = await pushItems(ada, teamId);
  assert.deepEqual(items.map((item) => [item.itemKey, item.installed, item.needsReview ?? false]), [
    ["agent:writer", true, false], ["command:deploy", false, true], ["skill:notes", true, false],
  ]);
  assert.equal(fs.existsSync(path.join(ada.home, ".claude", "skills", "notes", "SKILL.md")), true);
  assert.equal(fs.existsSync(path.join(ada.home, ".claude", "commands", "deploy.md")), false);
  const deploy = items.find((item) => item.itemKey === "command:deploy");
  const shown = await route("config_item_sync", { pushId: deploy.pushId, itemKey: deploy.itemKey, teamId }, ada);
  assert.equal(shown.commandLine, "allowed-tools: Bash(make:*)\nRun !`make deploy` now.");
  // The sharer's own items are never put back on the sharer's machine.
  assert.deepEqual((await pushItems(mia, teamId)).map((item) => item.installed), [false, false, false]);
});

test("a share change goes as additions and removals against what the team server holds, and not at all when that cannot be read", async (t) => {
  const { mia, teamId } = await crew(t);
  for (const name of ["writer", "editor"]) write(path.join(mia.home, ".claude", "agents", `${name}.md`), agentText(name));
  write(path.join(mia.home, ".claude", "skills", "notes", "SKILL.md"), "notes");
  const share = (params) => route("team_brain_share", { teamId, ...params }, mia);
  const keys = async () => (await pushItems(mia, teamId)).map((item) => item.itemKey);

  await share({ selection: { agents: ["writer", "agent:editor"], skills: ["notes"] } });
  assert.deepEqual(await keys(), ["agent:editor", "agent:writer", "skill:notes"]);
  await share({ selection: { agents: ["writer"] } });
  assert.deepEqual(await keys(), ["agent:writer", "skill:notes"], "lists not sent leave their items shared");
  await share({ selection: null, name: "Renamed" });
  assert.deepEqual(await keys(), ["agent:writer", "skill:notes"]);

  const realFetch = mia.fetch ?? fetch;
  mia.fetch = (url, options) =>
    options.method === "GET" && String(url).includes("/pushes") ? Promise.reject(new TypeError("fetch failed")) : realFetch(url, options);
  const failed = await share({ selection: { agents: [], skills: [] } });
  assert.equal(failed.ok, false);
  assert.match(failed.error, /could not be reached/);
  mia.fetch = realFetch;
  assert.deepEqual(await keys(), ["agent:writer", "skill:notes"]);
});

test("a shared entity and a knowledge bucket arrive as memories credited to the item, and leave again when taken off", async (t) => {
  const { ada, mia, teamId } = await crew(t);
  const now = Date.now();
  const memory = (text, kind) => Number(mia.db.prepare("INSERT INTO memories (text, kind, created_at, updated_at) VALUES (?, ?, ?, ?)").run(text, kind, now, now).lastInsertRowid);
  const entity = createEntity(mia.db, { name: "Acme Corp", type: "company", status: "active", origin: "user" });
  linkMemory(mia.db, entity, memory("Acme Corp pays on the 30th", "fact"));
  memory("We ship on Fridays", "decision");
  assert.deepEqual((await route("team_entity_candidates", {}, mia)).entities, [{ key: "acme-corp", name: "Acme Corp", type: "company", memoryCount: 1 }]);
  const bare = createEntity(mia.db, { name: "Beta Ltd", type: "company", status: "active", origin: "user" });
  const sharing = (entityIds) => route("entity_team_share_set", { teamId, entityIds, shared: true }, mia);
  assert.deepEqual([(await sharing([bare])).pending, (await sharing([entity])).pending], [true, false], "pending only while no memory is linked");
  assert.equal((await route("entity_team_share_set", { teamId, entityIds: [bare], shared: false }, mia)).ok, true);
  assert.deepEqual((await route("entity_team_shares", {}, mia)).shares, [{ entityId: "acme-corp", teamId }]);
  const selection = { buckets: ["decision"] };
  assert.equal((await route("team_brain_share", { selection, teamId }, mia)).ok, true);

  const items = await pushItems(ada, teamId);
  assert.deepEqual(items.map((item) => item.itemKey), ["entity:acme-corp", "memory:decision"]);
  for (const item of items) assert.equal((await route("config_item_sync", { pushId: item.pushId, itemKey: item.itemKey, teamId }, ada)).ok, true);
  const texts = () => ada.db.prepare("SELECT text FROM memories ORDER BY text").pluck().all();
  assert.deepEqual(texts(), ["Acme Corp pays on the 30th", "We ship on Fridays"]);
  const linked = ada.db.prepare("SELECT e.name FROM entities e JOIN entity_memories em ON em.entity_id = e.id").pluck().all();
  assert.deepEqual(linked, ["Acme Corp"]);
  assert.deepEqual((await route("team_brain_buckets", {}, ada)).buckets, [], "what a team brought is not offered back");

  for (const item of items) assert.equal((await route("config_item_unsync", { pushId: item.pushId, itemKey: item.itemKey, teamId }, ada)).ok, true);
  assert.deepEqual(texts(), []);
  assert.equal((await route("entity_team_share_set", { teamId, entityIds: ["acme-corp"], shared: false }, mia)).ok, true);
  assert.deepEqual((await route("entity_team_shares", {}, mia)).shares, []);
});
