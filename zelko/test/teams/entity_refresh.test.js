// A shared entity stays current: a new memory about it on the sharer's
// computer reaches the team as a new version, which a teammate who added it
// sees as an update; nothing is sent while nothing changed, or in local
// mode. Two people, a data folder and home folder each, a real team server.
import assert from "node:assert/strict";
import { test } from "node:test";
import { createEntity, linkMemory } from "../../entities/store.js";
import { refreshEntityShares } from "../../teams/entity_refresh.js";
import { routes as handlers } from "../../teams/index.js";
import { routes as accountHandlers } from "../../account/index.js";
import { accountContext, signInByCode, teamServer } from "../account/team_server.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes({ ...handlers, ...accountHandlers });
const route = (name, params, context) => routes[name](params, context);

function memory(context, text) {
  const now = Date.now();
  return Number(context.db.prepare("INSERT INTO memories (text, kind, created_at, updated_at) VALUES (?, 'fact', ?, ?)").run(text, now, now).lastInsertRowid);
}

test("a new memory about a shared entity reaches the teammate as an update", async (t) => {
  const { server, mail } = await teamServer(t);
  const ada = accountContext(t, server);
  const mia = accountContext(t, server);
  await signInByCode(ada, mail, "ada@acme.test");
  await signInByCode(mia, mail, "mia@acme.test");
  const teamId = (await route("team_create", { name: "Acme" }, ada)).team.id;
  await route("invite_accept", { code: (await route("team_join_info", { teamId }, ada)).acceptUrl }, mia);

  const acme = createEntity(ada.db, { name: "Acme Corp", type: "company", status: "active", origin: "user" });
  linkMemory(ada.db, acme, memory(ada, "Acme Corp pays on the 30th"));
  assert.equal((await route("entity_team_share_set", { teamId, entityIds: [acme], shared: true }, ada)).ok, true);
  const listed = async () => (await route("config_pushes_list", { teamId }, mia)).pushes.flatMap((e) => e.items.map((i) => ({ ...i, pushId: e.push.id })));
  const [item] = await listed();
  assert.equal((await route("config_item_sync", { pushId: item.pushId, itemKey: item.itemKey, teamId }, mia)).ok, true);
  assert.equal(await refreshEntityShares(ada), 0, "nothing changed, nothing is sent");

  linkMemory(ada.db, acme, memory(ada, "Acme Corp moved to Leeds"));
  await route("cloud/mode", { mode: "local" }, ada);
  assert.equal(await refreshEntityShares(ada), 0, "local mode sends nothing");
  await route("cloud/mode", { mode: "cloud" }, ada);
  assert.equal(await refreshEntityShares(ada), 1);
  const [updated] = await listed();
  assert.deepEqual([updated.installed, updated.installedVersion, updated.version], [false, 1, 2]);
  assert.equal((await route("config_item_sync", { pushId: item.pushId, itemKey: item.itemKey, teamId }, mia)).ok, true);
  assert.deepEqual(mia.db.prepare("SELECT text FROM memories ORDER BY text").pluck().all(), ["Acme Corp moved to Leeds", "Acme Corp pays on the 30th"]);

  // Taking the share back ends its refreshing.
  assert.equal((await route("entity_team_share_set", { teamId, entityIds: [acme], shared: false }, ada)).ok, true);
  linkMemory(ada.db, acme, memory(ada, "Acme Corp hired Rui"));
  assert.equal(await refreshEntityShares(ada), 0);
});
