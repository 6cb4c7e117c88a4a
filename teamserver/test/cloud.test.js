import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { eachEngine } from "./harness.js";
import { device } from "./sync_device.js";
import { openDatabase } from "../core/db.js";
import { migrate } from "../core/migrate.js";
import { allMigrations } from "../app.js";

eachEngine((env) => {
  function folders(count) {
    const made = Array.from({ length: count }, () => mkdtempSync(path.join(tmpdir(), "teamserver-device-")));
    return { made, done: () => made.forEach((folder) => rmSync(folder, { recursive: true, force: true })) };
  }

  test("a memory written on one computer reaches the other, and a conflict is settled by the newer change", async () => {
    const server = await env.start();
    const token = await env.signUp(server, "two@devices.test");
    const { made, done } = folders(2);
    try {
      const desk = device(made[0], "desk", server, token);
      const laptop = device(made[1], "laptop", server, token);
      desk.write("mem-1", { text: "Ana prefers tea" }, 1000);
      assert.deepEqual((await desk.sync()).accepted, [{ key: "mem-1", version: 1 }]);
      const pulled = await laptop.sync();
      assert.deepEqual(pulled.pulled.map((item) => item.key), ["mem-1"]);
      assert.deepEqual(laptop.read("mem-1"), { text: "Ana prefers tea" });

      desk.write("mem-1", { text: "Ana prefers green tea" }, 2000);
      laptop.write("mem-1", { text: "Ana prefers coffee" }, 3000);
      await desk.sync();
      const clash = await laptop.sync();
      assert.deepEqual(clash.conflicts.map((c) => [c.key, c.kept, c.baseVersion, c.cloudVersion]), [["mem-1", "yours", 1, 2]]);
      assert.deepEqual((await desk.sync()).pulled.map((item) => [item.key, item.version]), [["mem-1", 3]]);
      assert.deepEqual(desk.read("mem-1"), { text: "Ana prefers coffee" });

      laptop.write("mem-1", { text: "an old edit made offline" }, 2500);
      desk.write("mem-1", { text: "Ana prefers coffee, black" }, 4000);
      await desk.sync();
      const older = await laptop.sync();
      assert.equal(older.conflicts[0].kept, "cloud");
      assert.deepEqual(laptop.read("mem-1"), { text: "Ana prefers coffee, black" });

      const status = await server.call("GET", "/v1/cloud/status?deviceId=desk", { token });
      assert.equal(status.body.cloudCounts.memories, 1);
      assert.equal(status.body.mode, "cloud");
      const log = await server.call("POST", "/v1/audit/query", { token, body: { filter: { action: "memory.sync_conflict" } } });
      assert.deepEqual(log.body.events.map((event) => event.detail.kept), ["cloud", "yours"]);
    } finally {
      done();
    }
  });

  test("local mode stops syncing on that computer only, and bad changes are refused whole", async () => {
    const server = await env.start();
    const token = await env.signUp(server, "local@devices.test");
    for (const deviceId of ["d", "e"]) await server.call("POST", "/v1/devices", { token, body: { deviceId, label: deviceId, platform: "linux" } });
    assert.equal((await server.call("PUT", "/v1/cloud/mode", { token, body: { mode: "local", deviceId: "d" } })).body.mode, "local");
    assert.equal((await server.call("PUT", "/v1/cloud/mode", { token, body: { mode: "local", deviceId: "unknown" } })).status, 404);
    const refused = await server.call("POST", "/v1/cloud/sync", { token, body: { deviceId: "d", changes: [] } });
    assert.equal(refused.status, 409);
    assert.deepEqual((await server.call("GET", "/v1/cloud/status?deviceId=d", { token })).body.mode, "local");
    const other = await server.call("POST", "/v1/cloud/sync", { token, body: { deviceId: "e", changes: [] } });
    assert.equal(other.status, 200, "the user's other computer keeps syncing");
    assert.deepEqual((await server.call("GET", "/v1/cloud/status?deviceId=e", { token })).body.mode, "cloud");
    await server.call("PUT", "/v1/cloud/mode", { token, body: { mode: "cloud", deviceId: "d" } });
    const cases = [
      [{ changes: [] }, "deviceId is required"],
      [{ deviceId: "d", changes: [{ key: "a", changedAt: 1 }, { key: "b" }] }, "changes[1].changedAt must be Unix milliseconds"],
      [{ deviceId: "d", changes: [{ key: "a", changedAt: 1, baseVersion: -1 }] }, "changes[0].baseVersion must be a whole number"],
      [{ deviceId: "d", since: "x" }, "since must be a whole number"],
    ];
    for (const [body, error] of cases) assert.equal((await server.call("POST", "/v1/cloud/sync", { token, body })).body.error, error);
    assert.equal((await server.call("GET", "/v1/cloud/status", { token })).body.cloudCounts.memories, 0, "nothing of a refused sync is kept");
  });

  test("devices: the question comes on a second computer, is answered, and can be asked again", async () => {
    const server = await env.start();
    const token = await env.signUp(server, "many@devices.test");
    const register = (deviceId, label) => server.call("POST", "/v1/devices", { token, body: { deviceId, label, platform: "linux" } });
    const status = async (deviceId) => (await server.call("GET", `/v1/devices/status?deviceId=${deviceId}`, { token })).body;
    await register("one", "Desk");
    assert.equal((await status("one")).shouldPrompt, false, "a single computer is not asked");
    await register("two", "Laptop");
    const second = await status("two");
    assert.deepEqual([second.shouldPrompt, second.reason, second.otherActiveCount], [true, "new_device", 1]);
    assert.deepEqual(second.devices.map((d) => [d.label, d.isThisDevice, d.active]), [["Desk", false, true], ["Laptop", true, true]]);
    await server.call("PUT", "/v1/devices/one/choice", { token, body: { choice: "unified" } });
    await server.call("PUT", "/v1/devices/two/choice", { token, body: { choice: "unified" } });
    await register("three", "Old box");
    await server.call("PUT", "/v1/devices/three/choice", { token, body: { choice: "separate" } });
    const shared = await status("two");
    assert.deepEqual([shared.shouldPrompt, shared.reason, shared.othersNotSyncing], [true, "reach_anywhere", ["Old box"]]);
    await server.call("DELETE", "/v1/devices/two/choice", { token });
    assert.equal((await status("two")).choice, null);
    const wrong = await server.call("PUT", "/v1/devices/two/choice", { token, body: { choice: "both" } });
    assert.equal(wrong.status, 400);
    assert.equal((await server.call("PUT", "/v1/devices/unknown/choice", { token, body: { choice: "unified" } })).status, 404);
  });

  test("computers registered before the mode was theirs keep their rows and sync in cloud mode", async () => {
    const db = openDatabase(await env.newDatabase());
    try {
      const all = allMigrations();
      const perDevice = all.find((m) => m.name === "storage mode per device").id;
      await migrate(db, all.filter((m) => m.id < perDevice));
      await db.run("INSERT INTO users (id, email, name, created_at) VALUES ('u1', 'old@example.com', 'Old', 1)");
      await db.run("INSERT INTO devices (user_id, device_id, label, platform, choice, created_at, last_seen_at, last_sync_at) VALUES ('u1', 'd1', 'Desk', 'linux', 'unified', 1, 2, 3)");
      await migrate(db, all);
      assert.deepEqual({ ...(await db.get("SELECT device_id, label, platform, choice, created_at, last_seen_at, last_sync_at, mode FROM devices")) }, {
        device_id: "d1", label: "Desk", platform: "linux", choice: "unified", created_at: 1, last_seen_at: 2, last_sync_at: 3, mode: "cloud",
      });
    } finally {
      await db.close();
    }
  });
});
