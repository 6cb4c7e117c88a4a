import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { eventually, post, startServer, tempFolder } from "../helpers.js";
import { memoryHome, write } from "./helpers.js";

test("in a new data folder, adding a location builds its memories, and a note added later is built too", async (t) => {
  const home = tempFolder();
  const vault = path.join(home, "notes");
  write(path.join(vault, "a.md"), "The garden needs water every evening.");
  const server = await startServer({ home: path.join(home, ".tavro"), env: { HOME: home, TAVRO_MEMORY_LOOK_MS: "300" } });
  t.after(async () => {
    await server.stop();
    fs.rmSync(home, { recursive: true, force: true });
  });
  const call = async (route, params = {}) =>
    (await post(server.port, route, { token: server.token, body: JSON.stringify(params) })).reply.data;
  const texts = async () => (await call("memories_list", {})).memories.map((m) => m.text).sort();

  const asked = (await call("progress")).build;
  assert.equal(asked.approval.scope.needsChoice, true);
  assert.ok(asked.approval.scope.folders.some((f) => f.path === vault && f.checked));
  const refused = await call("memories_build", { root: home });
  assert.deepEqual([refused.ok, refused.started, refused.error], [false, false, "Choose the folders Tavro may read first."]);

  const added = await call("memory_scope_add", { folder: vault });
  assert.deepEqual([added.ok, added.building], [true, true]);
  assert.ok(await eventually(async () => (await texts()).length === 1));
  assert.equal((await call("progress")).build.approval.scope.needsChoice, false);

  write(path.join(vault, "later", "b.md"), "The shed key hangs by the back door.");
  assert.ok(await eventually(async () => (await texts()).length === 2, 60_000), "built within a minute");
  assert.deepEqual(await texts(), ["The garden needs water every evening.", "The shed key hangs by the back door."]);
  fs.rmSync(path.join(vault, "a.md"));
  assert.ok(await eventually(async () => (await texts()).length === 1, 60_000), "a removed note's memories go");
});

test("removing a location drops its memories but keeps those a remaining location holds", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  const work = path.join(m.vault, "work");
  const other = path.join(m.home, "other");
  write(path.join(work, "w.md"), "The work note says something useful.");
  write(path.join(m.vault, "v.md"), "The vault note says something useful.");
  write(path.join(other, "o.md"), "The other note says something useful.");
  await m.call("memory_scope_add", { folder: work });
  await m.call("memory_scope_add", { folder: other });
  await m.build(m.home);
  assert.equal(m.call("memory_stats").active, 3);

  assert.equal(m.call("memory_scope_remove", { folder: work }).memoriesDropped, 0, "the vault still holds work/");
  const removed = m.call("memory_scope_remove", { folder: other });
  assert.deepEqual([removed.removed, removed.memoriesDropped, removed.building], [true, 1, false]);
  assert.deepEqual(m.call("memories_list", {}).memories.map((mem) => mem.text).sort(),
    ["The vault note says something useful.", "The work note says something useful."]);
  const set = m.call("memory_scope_set", { folders: [work] });
  assert.equal(set.memoriesDropped, 1);
  assert.deepEqual(m.call("memories_list", {}).memories.map((mem) => mem.text), ["The work note says something useful."]);
});

test("a build of a folder outside the locations answers why and starts nothing", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  const outside = path.join(m.home, "elsewhere");
  write(path.join(outside, "x.md"), "This note is outside the locations.");
  const answer = await m.build(outside);
  assert.deepEqual([answer.ok, answer.started], [false, false]);
  assert.match(answer.error, /not one of your memory locations/);
  assert.equal(m.call("memory_stats").total, 0);
});
