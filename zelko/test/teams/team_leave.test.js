// What a team put on this machine comes off again when the user is no longer
// in it: on leaving, on being removed by an admin and on the team's deletion,
// for two people with a data folder and a home folder each against a real
// team server. Only what the team put here goes.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import Database from "better-sqlite3";
import { routes as handlers } from "../../teams/index.js";
import { migrations } from "../../teams/migrations.js";
import { accountContext, signInByCode, teamServer } from "../account/team_server.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(handlers);
const route = (name, params, context) => routes[name](params, context);

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

// Ada runs the team and shares an agent and a knowledge bucket; Mia joined
// it and puts both on her machine.
async function sharedTeam(t) {
  const { server, mail } = await teamServer(t);
  const ada = accountContext(t, server);
  const mia = accountContext(t, server);
  await signInByCode(ada, mail, "ada@acme.test");
  await signInByCode(mia, mail, "mia@acme.test");
  const teamId = (await route("team_create", { name: "Acme" }, ada)).team.id;
  const { acceptUrl } = await route("team_join_info", { teamId }, ada);
  await route("invite_accept", { code: acceptUrl }, mia);
  write(path.join(ada.home, ".claude", "agents", "writer.md"), "---\nname: writer\n---\nWrite plainly.\n");
  const now = Date.now();
  ada.db.prepare("INSERT INTO memories (text, kind, created_at, updated_at) VALUES ('We ship on Fridays', 'decision', ?, ?)").run(now, now);
  const shared = await route("team_brain_share", { teamId, selection: { agents: ["writer"], buckets: ["decision"] } }, ada);
  assert.equal(shared.ok, true, JSON.stringify(shared));
  const { pushes } = await route("config_pushes_list", { teamId }, mia);
  const items = pushes.flatMap((entry) => entry.items.map((item) => ({ pushId: entry.push.id, itemKey: item.itemKey })));
  for (const item of items) {
    const added = await route("config_item_sync", { ...item, teamId: null }, mia);
    assert.equal(added.ok, true, JSON.stringify(added));
  }
  write(path.join(mia.home, ".claude", "agents", "mine.md"), "mine");
  assert.deepEqual(onMachine(mia), { agent: true, memories: ["We ship on Fridays"], installs: 2 });
  return { ada, mia, teamId, items };
}

const onMachine = (context) => ({
  agent: fs.existsSync(path.join(context.home, ".claude", "agents", "writer.md")),
  memories: context.db.prepare("SELECT text FROM memories ORDER BY text").pluck().all(),
  installs: context.db.prepare("SELECT count(*) FROM team_installs").pluck().get(),
});

const GONE = { agent: false, memories: [], installs: 0 };

const membershipOf = async (ada, teamId, email) =>
  (await route("config_team_roster", { teamId }, ada)).members.find((m) => m.email === email).membershipId;

test("leaving, being removed and the team's deletion take the team's items off this machine, and only those", async (t) => {
  const cases = [
    ["leaving", async ({ mia, teamId }) => assert.deepEqual(await route("team_leave", { teamId }, mia), { ok: true })],
    ["removed by the admin", async ({ ada, mia, teamId }) => {
      const membershipId = await membershipOf(ada, teamId, "mia@acme.test");
      assert.equal((await route("team_member_remove", { teamId, membershipId }, ada)).ok, true);
      assert.equal((await route("teams_list", {}, mia)).ok, true);
    }],
    ["the team deleted", async ({ ada, mia, teamId }) => {
      assert.equal((await route("team_delete", { teamId }, ada)).ok, true);
      assert.equal((await route("teams_list", {}, mia)).ok, true);
    }],
  ];
  for (const [name, end] of cases) {
    const crew = await sharedTeam(t);
    await end(crew);
    assert.deepEqual(onMachine(crew.mia), GONE, name);
    assert.deepEqual(fs.readdirSync(path.join(crew.mia.home, ".claude", "agents")), ["mine.md"], name);
    assert.equal(onMachine(crew.ada).agent, true, `${name}: the sharer keeps her own agent`);
  }
});

test("an install made before the team was recorded comes off on leaving, and removing it afterwards is not refused", async (t) => {
  const { mia, teamId, items } = await sharedTeam(t);
  mia.db.prepare("UPDATE team_installs SET team_id = NULL").run();
  assert.deepEqual(await route("team_leave", { teamId }, mia), { ok: true });
  assert.deepEqual(onMachine(mia), GONE);

  // A record left behind by an older build: the team server no longer lets
  // Mia in, and the file still comes off.
  const agent = items.find((item) => item.itemKey === "agent:writer");
  const file = path.join(mia.home, ".claude", "agents", "writer.md");
  write(file, "left behind");
  mia.db.prepare("INSERT INTO team_installs (push_id, item_key, item_type, name, version, place, installed_at) VALUES (?, 'agent:writer', 'agent', 'writer', 1, ?, 1)")
    .run(agent.pushId, file);
  assert.deepEqual(await route("config_item_unsync", { ...agent, teamId }, mia), { ok: true });
  assert.deepEqual(onMachine(mia), GONE);
});

test("the upgrade keeps every install, with no team named yet", () => {
  const db = new Database(":memory:");
  migrations[0].up(db);
  db.prepare("INSERT INTO team_installs (push_id, item_key, item_type, name, version, place, installed_at) VALUES ('p1', 'agent:a', 'agent', 'a', 2, '/x', 5)").run();
  migrations[1].up(db);
  assert.deepEqual({ ...db.prepare("SELECT * FROM team_installs").get() }, {
    push_id: "p1", item_key: "agent:a", item_type: "agent", name: "a", version: 2, place: "/x", memory_ids: null, installed_at: 5, team_id: null,
  });
});
