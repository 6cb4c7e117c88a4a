import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";
import { openDatabase } from "../core/db.js";
import { migrate } from "../core/migrate.js";
import { allMigrations } from "../app.js";

eachEngine((env) => {
  test("a database of an earlier schema is upgraded with every row kept", async () => {
    const db = openDatabase(await env.newDatabase());
    try {
      const all = allMigrations();
      const newest = Math.max(...all.map((m) => m.id));
      assert.deepEqual(await migrate(db, all.filter((m) => m.id < newest)), all.map((m) => m.id).filter((id) => id < newest).sort((a, b) => a - b));
      await db.run("INSERT INTO users (id, email, name, created_at) VALUES ('u1', 'old@example.com', 'Old', 1)");
      await db.run("INSERT INTO teams (id, name, created_by, created_at) VALUES ('t1', 'Old team', 'u1', 1)");
      await db.run("INSERT INTO memberships (id, team_id, user_id, role, joined_at) VALUES ('m1', 't1', 'u1', 'admin', 1)");
      assert.deepEqual(await migrate(db, all), [newest]);
      assert.deepEqual(await migrate(db, all), [], "a second start applies nothing");
      const row = await db.get("SELECT u.email, t.name, m.role FROM users u JOIN memberships m ON m.user_id = u.id JOIN teams t ON t.id = m.team_id");
      assert.deepEqual(row, { email: "old@example.com", name: "Old team", role: "admin" });
      const recorded = await db.all("SELECT id FROM schema_migrations ORDER BY id");
      assert.deepEqual(recorded.map((r) => r.id), all.map((m) => m.id).sort((a, b) => a - b));
    } finally {
      await db.close();
    }
  });

  test("a failing migration leaves nothing of itself behind", async () => {
    const db = openDatabase(await env.newDatabase());
    try {
      const broken = { id: 1, name: "half", statements: () => ["CREATE TABLE half_done (id TEXT)", "CREATE TABLE broken ("] };
      await assert.rejects(migrate(db, [broken]));
      await assert.rejects(db.all("SELECT * FROM half_done"));
      assert.deepEqual(await db.all("SELECT id FROM schema_migrations"), []);
    } finally {
      await db.close();
    }
  });

  test("a transaction that fails takes none of its writes with it, while other work goes on", async () => {
    const db = openDatabase(await env.newDatabase());
    try {
      await db.exec("CREATE TABLE counts (name TEXT PRIMARY KEY, n INTEGER NOT NULL)");
      await db.run("INSERT INTO counts (name, n) VALUES ('a', 0)");
      const failing = db.transaction(async (tx) => {
        await tx.run("UPDATE counts SET n = n + 1 WHERE name = 'a'");
        await new Promise((resolve) => setTimeout(resolve, 20));
        throw new Error("stop");
      });
      const beside = db.run("INSERT INTO counts (name, n) VALUES ('b', 1)");
      await assert.rejects(failing, /stop/);
      await beside;
      assert.deepEqual(await db.all("SELECT name, n FROM counts ORDER BY name"), [{ name: "a", n: 0 }, { name: "b", n: 1 }]);
    } finally {
      await db.close();
    }
  });

  test("a read outside a transaction does not wait for one that is open, and sees what it committed afterwards", async () => {
    const db = openDatabase(await env.newDatabase());
    try {
      await db.exec("CREATE TABLE counts (name TEXT PRIMARY KEY, n INTEGER NOT NULL)");
      await db.run("INSERT INTO counts (name, n) VALUES ('a', 0)");
      let release;
      const held = new Promise((resolve) => (release = resolve));
      const open = db.transaction(async (tx) => {
        await tx.run("UPDATE counts SET n = 1 WHERE name = 'a'");
        await held;
      });
      await new Promise((resolve) => setTimeout(resolve, 20));
      assert.deepEqual(await db.get("SELECT n FROM counts WHERE name = 'a'"), { n: 0 }, "answered while the transaction is open");
      release();
      await open;
      assert.deepEqual(await db.get("SELECT n FROM counts WHERE name = 'a'"), { n: 1 });
      assert.deepEqual(await db.get("UPDATE counts SET n = n + 1 WHERE name = 'a' RETURNING n"), { n: 2 }, "a write asked for its row still writes");
    } finally {
      await db.close();
    }
  });
});
