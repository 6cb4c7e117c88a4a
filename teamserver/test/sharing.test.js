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

  // A device that holds a version walks the pages from it and folds them into
  // what it holds, as our server does.
  async function walk(server, teamId, token, held, { limit = 1, query = "deviceId=pc" } = {}) {
    let route = `/v1/teams/${teamId}/pushes?${query}&limit=${limit}&since=${held.version}`;
    const seen = [];
    for (;;) {
      const page = (await server.call("GET", route, { token })).body;
      if (page.full) held.pushes = new Map();
      for (const entry of page.pushes) {
        const kept = held.pushes.get(entry.push.id) ?? { items: new Map() };
        held.pushes.set(entry.push.id, { push: entry.push, pack: entry.pack, items: kept.items });
        for (const item of entry.items) {
          kept.items.set(item.itemKey, item);
          seen.push(item.itemKey);
        }
      }
      for (const gone of page.removed) {
        if (gone.itemKey === null) held.pushes.delete(gone.pushId);
        else held.pushes.get(gone.pushId)?.items.delete(gone.itemKey);
      }
      held.version = page.version;
      if (!page.next) return seen.sort();
      route = `/v1/teams/${teamId}/pushes?${query}&limit=${limit}&after=${page.next}`;
    }
  }

  const folded = (held) =>
    [...held.pushes.values()]
      .sort((a, b) => a.push.createdAt - b.push.createdAt || (a.push.id < b.push.id ? -1 : 1))
      .map((entry) => ({ ...entry, items: [...entry.items.values()].sort((a, b) => (a.itemKey < b.itemKey ? -1 : 1)) }));

  test("a device that asks by version gets only what changed since, page by page, and ends up with the whole view", async () => {
    const server = await env.start();
    const { teamId, people, share } = await crew(server);
    const whole = async () => (await server.call("GET", `/v1/teams/${teamId}/pushes?deviceId=pc`, { token: people.admin })).body.pushes;
    const pushOf = async (owner) => (await whole()).find((entry) => entry.pack.ownerName === owner).push.id;
    const held = { version: 0, pushes: new Map() };
    const steps = [
      ["first shares", () => share(people.uma, { add: [agent("Writer", "w1"), agent("Planner", "p"), agent("Reader", "r")] }), ["agent:planner", "agent:reader", "agent:writer"]],
      ["nothing changed", async () => {}, []],
      ["one item changed", () => share(people.uma, { add: [agent("Writer", "w2")] }), ["agent:writer"]],
      ["another member's push", () => share(people.val, { add: [agent("Writer", "val's")] }), ["agent:writer"]],
      ["an item taken off", () => share(people.uma, { remove: ["agent:reader"] }), []],
      ["installed here: the same-named item becomes a duplicate", async () => {
        const uma = await pushOf("uma@share.test");
        await server.call("POST", `/v1/teams/${teamId}/pushes/${uma}/items/agent%3Awriter/install`, { token: people.admin, body: { deviceId: "pc" } });
      }, ["agent:writer", "agent:writer"]],
      ["installed on another device: nothing changes here but the versions", async () => {
        const uma = await pushOf("uma@share.test");
        await server.call("POST", `/v1/teams/${teamId}/pushes/${uma}/items/agent%3Aplanner/install`, { token: people.admin, body: { deviceId: "laptop" } });
      }, ["agent:planner"]],
      ["a removed item shared again", () => share(people.uma, { add: [agent("Reader", "r2")] }), ["agent:reader"]],
      ["a whole push deleted", async () => {
        await server.call("DELETE", `/v1/teams/${teamId}/pushes/${await pushOf("val@share.test")}`, { token: people.admin });
      }, []],
    ];
    for (const [label, change, changed] of steps) {
      await change();
      assert.deepEqual(await walk(server, teamId, people.admin, held), changed, label);
      assert.deepEqual(folded(held), await whole(), label);
    }
    const flags = folded(held)[0].items.map((item) => [item.itemKey, item.installed, item.duplicate]);
    assert.deepEqual(flags, [["agent:planner", false, false], ["agent:reader", false, false], ["agent:writer", true, false]]);
    assert.equal(folded(held).length, 1);
  });

  test("a walk goes on past changes made between its pages, and a wrong cursor or version is refused", async () => {
    const server = await env.start();
    const { teamId, people, share } = await crew(server);
    await share(people.uma, { add: [agent("A", "1"), agent("B", "1"), agent("C", "1")] });
    const route = (query) => `/v1/teams/${teamId}/pushes?deviceId=pc&${query}`;
    const first = (await server.call("GET", route("since=0&limit=2"), { token: people.val })).body;
    assert.deepEqual([first.full, first.pushes[0].items.length, first.removed, typeof first.next], [true, 2, [], "string"]);
    await share(people.uma, { add: [agent("A", "2")] });
    const second = (await server.call("GET", route(`limit=2&after=${first.next}`), { token: people.val })).body;
    assert.deepEqual([second.full, second.pushes[0].items.map((item) => item.itemKey)], [false, ["agent:c"]]);
    const third = (await server.call("GET", route(`limit=2&after=${second.next}`), { token: people.val })).body;
    assert.deepEqual([third.version > first.version, third.pushes[0].items.map((item) => [item.itemKey, item.version]), third.next], [true, [["agent:a", 2]], null]);
    const ahead = (await server.call("GET", route("since=999"), { token: people.val })).body;
    assert.deepEqual([ahead.full, ahead.pushes[0].items.length], [true, 3], "a version the team never reached is answered whole");
    for (const query of ["after=not-a-cursor", "since=-1", "since=abc"])
      assert.equal((await server.call("GET", route(query), { token: people.val })).status, 400, query);
  });
});
