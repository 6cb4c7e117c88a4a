import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";

eachEngine((env) => {
  // One team of three: an admin and two members who share.
  async function crew(server) {
    const admin = await env.signUp(server, "admin@share.test");
    const teamId = (await server.call("POST", "/v1/teams", { token: admin, body: { name: "Share" } })).body.team.id;
    const { code } = (await server.call("GET", `/v1/teams/${teamId}/join`, { token: admin })).body;
    const people = { admin };
    for (const name of ["uma", "val"]) {
      people[name] = await env.signUp(server, `${name}@share.test`);
      await server.call("POST", "/v1/invites/accept", { token: people[name], body: { code } });
    }
    const share = (token, body) => server.call("POST", `/v1/teams/${teamId}/share`, { token, body });
    const view = async (token, query = "deviceId=pc") => {
      const pushes = (await server.call("GET", `/v1/teams/${teamId}/pushes?${query}`, { token })).body.pushes;
      return Object.fromEntries(pushes.map((entry) => [entry.pack.ownerName, entry]));
    };
    return { teamId, people, share, view };
  }

  const agent = (name, instructions) => ({ itemType: "agent", itemKey: `agent:${name.toLowerCase()}`, name, content: { instructions } });

  test("items show installed, update, conflict and duplicate for one device", async () => {
    const server = await env.start();
    const { teamId, people, share, view } = await crew(server);
    await share(people.uma, { add: [agent("Writer", "v1"), agent("Planner", "plan")] });
    await share(people.val, { add: [agent("Writer", "val's own")] });
    const uma = (await view(people.admin))["uma@share.test"];
    await server.call("POST", `/v1/teams/${teamId}/pushes/${uma.push.id}/install`, { token: people.admin, body: { deviceId: "pc" } });
    await share(people.uma, { add: [agent("Writer", "v2")] });

    const seen = await view(people.admin, "deviceId=pc&local=agent:Planner");
    const flags = (entry) =>
      Object.fromEntries(entry.items.map((item) => [item.name, [item.installed, item.installedVersion ?? null, item.conflict, item.duplicate, item.duplicateName ?? null]]));
    assert.deepEqual(flags(seen["uma@share.test"]), { Planner: [true, null, false, false, null], Writer: [false, 1, false, false, null] });
    assert.deepEqual(flags(seen["val@share.test"]), { Writer: [false, null, false, true, "uma@share.test"] });
    const elsewhere = await view(people.admin, "deviceId=laptop&local=agent:Planner");
    assert.deepEqual(flags(elsewhere["uma@share.test"]), { Planner: [false, null, true, false, null], Writer: [false, null, false, false, null] });
    const status = await server.call("GET", `/v1/teams/${teamId}/brain/status?deviceId=pc`, { token: people.admin });
    assert.deepEqual([status.body.total, status.body.behind], [3, 1]);
  });

  test("a share changes only what it adds and removes, and an unchanged item keeps its version", async () => {
    const server = await env.start();
    const { people, share, view } = await crew(server);
    await share(people.uma, { add: [agent("Writer", "w"), agent("Planner", "p")] });
    const same = await share(people.uma, { add: [agent("Writer", "w")] });
    assert.equal(same.body.changed, 0);
    const removed = await share(people.uma, { remove: ["agent:planner", "agent:never-shared"] });
    assert.equal(removed.body.removed, 1);
    const items = (await view(people.uma))["uma@share.test"].items;
    assert.deepEqual(items.map((item) => [item.name, item.version]), [["Writer", 1]]);
    const bad = await share(people.uma, { add: [{ itemType: "macro", itemKey: "m", name: "M" }] });
    assert.deepEqual([bad.status, bad.body.error], [400, "add[0].itemType must be one of agent, skill, command, mcp, entity, memory"]);
  });

  test("taking an item off, and who may delete a push", async () => {
    const server = await env.start();
    const { teamId, people, share, view } = await crew(server);
    await share(people.uma, { add: [agent("Writer", "w"), { itemType: "entity", itemKey: "entity:acme", name: "Acme", content: {} }] });
    const pushId = (await view(people.val))["uma@share.test"].push.id;
    const base = `/v1/teams/${teamId}/pushes/${pushId}`;
    const read = await server.call("GET", `${base}/items/agent%3Awriter`, { token: people.val });
    assert.deepEqual(read.body.item, { itemType: "agent", itemKey: "agent:writer", name: "Writer", version: 1, content: { instructions: "w" } });
    assert.equal((await view(people.val))["uma@share.test"].items.find((item) => item.itemKey === "agent:writer").installed, false);
    assert.equal((await server.call("GET", `${base}/items/agent%3Anone`, { token: people.val })).status, 404);
    await server.call("POST", `${base}/items/agent%3Awriter/install`, { token: people.val, body: { deviceId: "pc" } });
    assert.equal((await server.call("DELETE", `${base}/items/agent%3Awriter/install?deviceId=pc`, { token: people.val })).status, 200);
    assert.equal((await server.call("DELETE", `${base}/items/agent%3Awriter/install?deviceId=pc`, { token: people.val })).status, 404);
    assert.equal((await server.call("POST", `${base}/items/agent%3Anone/install`, { token: people.val, body: { deviceId: "pc" } })).status, 404);

    const shares = await server.call("GET", "/v1/me/entity-shares", { token: people.uma });
    assert.deepEqual(shares.body.shares, [{ entityId: "acme", teamId }]);

    const byOther = await server.call("DELETE", base, { token: people.val });
    assert.equal(byOther.status, 403);
    assert.equal((await server.call("DELETE", base, { token: people.admin })).status, 200);
    assert.deepEqual(await view(people.uma), {});
  });

  test("a secret in the push's name, note or selection refuses the share; one in an item key refuses the item", async () => {
    const server = await env.start();
    const { people, share, view } = await crew(server);
    const token = "ghp_abcdefghijklmnopqrstuvwxyz0123456789";
    for (const [key, value] of [["name", `Setup ${token}`], ["note", `use ${token}`], ["selection", { agents: [token] }]]) {
      const answer = await share(people.uma, { [key]: value, add: [agent("Writer", "w")] });
      assert.equal(answer.status, 400, key);
      assert.match(answer.body.error, new RegExp(`^${key} looks like it holds a secret \\(.*token\\): take it out and share again$`));
    }
    const keyed = await share(people.uma, { add: [{ itemType: "agent", itemKey: `agent:${token}`, name: "Writer", content: {} }] });
    assert.deepEqual([keyed.status, keyed.body.secretsRefused, keyed.body.refused[0].categories.includes("token")], [200, 1, true]);
    const seen = (await view(people.val))["uma@share.test"];
    assert.deepEqual([seen.push.name, seen.push.note, seen.items], ["", "", []], "nothing reached the team");
  });
});

