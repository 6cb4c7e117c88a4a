// Two computers of one user kept in step through a real team server's cloud
// copy: each pushes its own memories and pulls the other's, edits and
// deletions follow, and the status carries the counts and the last error.
import assert from "node:assert/strict";
import { test } from "node:test";
import { syncIfDue } from "../../account/cloud_routes.js";
import { accountContext, addMemory, memoryTexts, route, signInByCode, teamServer } from "./team_server.js";

test("a sync pushes this computer's memories and pulls another computer's", async (t) => {
  const { server, mail } = await teamServer(t);
  const laptop = accountContext(t, server, { deviceLabel: "laptop" });
  const desktop = accountContext(t, server, { deviceLabel: "desktop" });
  await signInByCode(laptop, mail, "ada@example.test");
  await signInByCode(desktop, mail, "ada@example.test");

  const kept = addMemory(laptop, "Ada prefers tea");
  const dropped = addMemory(laptop, "The office moved to Leeds");
  const first = await route("cloud/sync", {}, laptop);
  assert.equal(first.ok, true);
  assert.equal(first.result.pushed, 2);

  addMemory(desktop, "Standup is at nine", "event");
  const pulled = await route("cloud/sync", {}, desktop);
  assert.deepEqual({ pushed: pulled.result.pushed, inserted: pulled.result.inserted }, { pushed: 1, inserted: 2 });
  assert.deepEqual(memoryTexts(desktop), ["Ada prefers tea", "Standup is at nine", "The office moved to Leeds"]);

  const back = await route("cloud/sync", {}, laptop);
  assert.deepEqual({ pushed: back.result.pushed, inserted: back.result.inserted }, { pushed: 0, inserted: 1 });
  assert.equal(laptop.db.prepare("SELECT kind FROM memories WHERE text = 'Standup is at nine'").pluck().get(), "event");

  // An edit and a deletion on one computer reach the other.
  laptop.db.prepare("UPDATE memories SET text = 'Ada prefers green tea', updated_at = ? WHERE id = ?").run(Date.now() + 1, kept);
  laptop.db.prepare("DELETE FROM memories WHERE id = ?").run(dropped);
  assert.equal((await route("cloud/sync", {}, laptop)).result.pushed, 2);
  const followed = await route("cloud/sync", {}, desktop);
  assert.deepEqual({ updated: followed.result.updated, deleted: followed.result.deleted }, { updated: 1, deleted: 1 });
  assert.deepEqual(memoryTexts(desktop), ["Ada prefers green tea", "Standup is at nine"]);

  // A sync with nothing new sends nothing and changes nothing.
  const quiet = await route("cloud/sync", {}, desktop);
  assert.deepEqual(quiet.result, { pushed: 0, inserted: 0, updated: 0, deleted: 0, conflicts: 0 });

  const status = await route("cloud/status", {}, desktop);
  assert.equal(status.mode, "cloud");
  assert.equal(status.authed, true);
  assert.equal(status.syncEnabled, true);
  assert.equal(status.lastError, null);
  assert.equal(typeof status.lastSyncAt, "number");
  assert.deepEqual(status.localCounts, { memories: 2 });
  assert.deepEqual(status.cloudCounts, { memories: 2 });

  const devices = await route("multidevice_status", {}, laptop);
  assert.equal(devices.ok, true);
  assert.deepEqual(devices.devices.map((d) => [d.label, d.isThisDevice]).sort(), [["desktop", false], ["laptop", true]]);
  addMemory(desktop, "Quarterly review in March");
  await route("cloud/sync", {}, desktop);
  const unified = await route("multidevice_choose", { choice: "unified" }, laptop);
  assert.deepEqual(unified, { ok: true, choice: "unified", pulled: { inserted: 1, updated: 0 } });
  assert.equal((await route("multidevice_status", {}, laptop)).choice, "unified");
  assert.deepEqual(await route("multidevice_reset", {}, laptop), { ok: true });
  assert.notEqual((await route("multidevice_status", {}, laptop)).choice, "unified");
});

test("local mode keeps the memory here; a failed sync leaves its reason in the status", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  const signedOut = await route("cloud/status", {}, context);
  assert.deepEqual([signedOut.authed, signedOut.syncEnabled], [false, false]);
  assert.match((await route("cloud/sync", {}, context)).error, /Sign in/);

  await signInByCode(context, mail, "bo@example.test");
  addMemory(context, "Bo's memory");
  assert.deepEqual(await route("cloud/mode", { mode: null }, context), { ok: false, mode: "cloud", error: 'mode must be "cloud" or "local"' });
  assert.deepEqual(await route("cloud/mode", { mode: "local" }, context), { ok: true, mode: "local" });
  const local = await route("cloud/status", {}, context);
  assert.deepEqual([local.mode, local.syncEnabled], ["local", false]);
  assert.equal((await route("cloud/sync", {}, context)).ok, false);
  assert.deepEqual((await server.call("GET", "/v1/cloud/status", { token: context.keyring.secrets.get("team-session") })).body.cloudCounts, { memories: 0 });

  await route("cloud/mode", { mode: "cloud" }, context);
  context.fetch = async () => {
    throw new TypeError("fetch failed");
  };
  const failed = await route("cloud/sync", {}, context);
  assert.equal(failed.ok, false);
  assert.match(failed.error, /could not be reached/);
  delete context.fetch;
  assert.match((await route("cloud/status", {}, context)).lastError, /could not be reached/);
  assert.equal((await route("cloud/sync", {}, context)).result.pushed, 1);
  assert.equal((await route("cloud/status", {}, context)).lastError, null);
});

test("the background turn syncs only while signed in and in cloud mode", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  addMemory(context, "Background memory");
  assert.equal(await syncIfDue(context), false);
  await signInByCode(context, mail, "cy@example.test");
  await route("cloud/mode", { mode: "local" }, context);
  assert.equal(await syncIfDue(context), false);
  await route("cloud/mode", { mode: "cloud" }, context);
  assert.equal(await syncIfDue(context), true);
  const status = await route("cloud/status", {}, context);
  assert.deepEqual([status.cloudCounts, status.lastError], [{ memories: 1 }, null]);
});
