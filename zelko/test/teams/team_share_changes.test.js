// A share change names exactly what it adds and removes, so a page on one
// computer that read the list before another computer of the same person
// shared more never takes that away. Two data folders and home folders of
// one person against a real team server.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { routes as handlers } from "../../teams/index.js";
import { accountContext, createTeam, signInByCode, teamServer } from "../account/team_server.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(handlers);
const route = (name, params, context) => routes[name](params, context);

function agent(context, name) {
  const file = path.join(context.home, ".claude", "agents", `${name}.md`);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, `---\nname: ${name}\n---\nWrite plainly.\n`);
}

const EMPTY = { agents: [], skills: [], commands: [], includeMcp: [], entities: [], buckets: [] };

// What the page sends: the selection as it read it, and its own change.
const pageShare = (teamId, read, add, remove = []) => ({
  teamId, name: "Team Brain", note: "", entityChanges: null,
  selection: { ...EMPTY, agents: [...read.filter((key) => !remove.includes(key)), ...add] },
  changes: { agents: { add, remove } },
});

test("a stale list on one computer does not take away what the other computer shared", async (t) => {
  const { server, mail } = await teamServer(t);
  const laptop = accountContext(t, server, { deviceLabel: "laptop" });
  const desktop = accountContext(t, server, { deviceLabel: "desktop" });
  await signInByCode(laptop, mail, "mia@acme.test");
  await signInByCode(desktop, mail, "mia@acme.test");
  const team = await createTeam(laptop, server, "Acme");
  agent(laptop, "writer");
  agent(desktop, "editor");
  const shared = async () => (await route("config_pushes_list", { teamId: team.id }, laptop)).pushes.flatMap((e) => e.items.map((i) => i.itemKey));

  // The desktop's page read the list while it was still empty.
  const staleRead = [];
  assert.equal((await route("team_brain_share", pageShare(team.id, [], ["writer"]), laptop)).changed, 1);
  const added = await route("team_brain_share", pageShare(team.id, staleRead, ["editor"]), desktop);
  assert.deepEqual([added.ok, added.changed, added.removed], [true, 1, 0]);
  assert.deepEqual(await shared(), ["agent:editor", "agent:writer"]);

  const removed = await route("team_brain_share", pageShare(team.id, ["agent:editor"], [], ["agent:editor"]), desktop);
  assert.deepEqual([removed.ok, removed.removed], [true, 1]);
  assert.deepEqual(await shared(), ["agent:writer"]);
});
