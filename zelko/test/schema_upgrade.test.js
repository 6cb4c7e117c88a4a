import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import Database from "better-sqlite3";
import { migrate } from "../core/migrate.js";
import { SUBSYSTEMS } from "../subsystems.js";
import { SERVER, startServer, tempFolder } from "./helpers.js";

// The tables as the server made them before migrations were recorded, each
// statement as that build ran it.
const PREVIOUS_SCHEMA = [
  "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
  `
    CREATE TABLE IF NOT EXISTS memories (
      id INTEGER PRIMARY KEY, text TEXT NOT NULL, source_path TEXT,
      created_at INTEGER NOT NULL);
    CREATE INDEX IF NOT EXISTS memories_source ON memories(source_path);
    CREATE TABLE IF NOT EXISTS memory_build_queue (
      path TEXT PRIMARY KEY, queued_at INTEGER NOT NULL);
  `,
  `
    CREATE TABLE IF NOT EXISTS notes (
      root TEXT NOT NULL, path TEXT NOT NULL, rel TEXT NOT NULL, title TEXT NOT NULL,
      tags TEXT NOT NULL, text TEXT NOT NULL, size INTEGER NOT NULL, mtime REAL NOT NULL,
      PRIMARY KEY (root, path));
    CREATE VIRTUAL TABLE IF NOT EXISTS notes_fts USING fts5(
      title, text, content='notes', tokenize='unicode61 remove_diacritics 0');
    CREATE TRIGGER IF NOT EXISTS notes_added AFTER INSERT ON notes BEGIN
      INSERT INTO notes_fts(rowid, title, text) VALUES (new.rowid, new.title, new.text);
    END;
    CREATE TRIGGER IF NOT EXISTS notes_removed AFTER DELETE ON notes BEGIN
      INSERT INTO notes_fts(notes_fts, rowid, title, text) VALUES ('delete', old.rowid, old.title, old.text);
    END;
    CREATE TABLE IF NOT EXISTS indexed_roots (
      root TEXT PRIMARY KEY, indexed_at INTEGER NOT NULL, count INTEGER NOT NULL);
  `,
  `CREATE TABLE IF NOT EXISTS note_embeddings (
    path TEXT NOT NULL, model TEXT NOT NULL, mtime REAL NOT NULL, vector TEXT NOT NULL,
    PRIMARY KEY (path, model))`,
];

// The memories tables have changed since; their upgrade is checked by the
// memories tests.
const TABLES = ["settings", "notes", "indexed_roots", "note_embeddings"];
const CHANGED_SINCE = /^(memor|sqlite_sequence)/;

function previousDatabase(home) {
  fs.mkdirSync(home, { recursive: true });
  const db = new Database(path.join(home, "zelko.db"));
  db.pragma("journal_mode = WAL");
  PREVIOUS_SCHEMA.forEach((sql) => db.exec(sql));
  db.prepare("INSERT INTO settings VALUES ('local_models', ?)").run(JSON.stringify({ embedModel: "nomic" }));
  db.prepare("INSERT INTO memories (text, source_path, created_at) VALUES (?, ?, ?)").run("likes tea", "/h/a.md", 5);
  db.prepare("INSERT INTO memories (text, source_path, created_at) VALUES (?, NULL, ?)").run("no source", 6);
  db.prepare("INSERT INTO memory_build_queue VALUES ('/h/b.md', 7)").run();
  const note = db.prepare("INSERT INTO notes VALUES ('/h', ?, ?, ?, '[]', ?, 10, 1.5)");
  note.run("/h/a.md", "a.md", "Tea", "green tea in spring");
  note.run("/h/b.md", "b.md", "Walks", "long walks by the river");
  db.prepare("INSERT INTO indexed_roots VALUES ('/h', 1000, 2)").run();
  db.prepare("INSERT INTO note_embeddings VALUES ('/h/a.md', 'nomic', 1.5, '[0.1,0.2]')").run();
  return db;
}

function rows(db) {
  return Object.fromEntries(TABLES.map((table) => [table, db.prepare(`SELECT * FROM ${table} ORDER BY rowid`).all()]));
}

function found(db, word) {
  return db.prepare("SELECT rowid FROM notes_fts WHERE notes_fts MATCH ?").pluck().all(word);
}

// [module, version] of every migration the server has, in the order records() reads them.
function everyMigration() {
  return Object.entries(SUBSYSTEMS)
    .flatMap(([name, { migrations }]) => migrations.map((step) => [name, step.version]))
    .sort(([a, x], [b, y]) => (a < b ? -1 : a > b ? 1 : x - y));
}

function records(db) {
  return db.prepare("SELECT module, version, applied_at FROM schema_migrations ORDER BY module, version").all();
}

function openData(home) {
  return new Database(path.join(home, "zelko.db"), { readonly: true });
}

async function startAndStop(home) {
  const server = await startServer({ home });
  await server.stop({ keepHome: true });
}

test("a database made before migrations is adopted with every row kept", async (t) => {
  const home = tempFolder();
  t.after(() => fs.rmSync(home, { recursive: true, force: true }));
  const before = previousDatabase(home);
  const kept = rows(before);
  before.close();

  await startAndStop(home);
  let db = openData(home);
  assert.deepEqual(rows(db), kept);
  assert.deepEqual(found(db, "river"), [2], "the full-text index still finds the old notes");
  const adopted = records(db);
  assert.deepEqual(adopted.map((r) => [r.module, r.version]),
    everyMigration());
  db.close();

  await startAndStop(home);
  db = openData(home);
  assert.deepEqual(records(db), adopted, "a second start applies nothing");
  assert.deepEqual(rows(db), kept);
  db.close();
});

// Tables of subsystems that the previous build did not have, and the
// counter SQLite keeps for their rising message ids.
const ENTITY_TABLES = ["about_you_facts", "inbox_settled", "user_profile"];
const ACCOUNT_TABLES = ["audit_events", "cloud_sync_items"];
const TEAM_TABLES = ["team_installs", "team_reviews"];
const ADDED_SINCE = (row) =>
  ["bots", "sqlite_sequence", "agent_keys", "claude_marks", ...ENTITY_TABLES, ...ACCOUNT_TABLES, ...TEAM_TABLES].includes(row.tbl_name) ||
  row.tbl_name.startsWith("bot_") || row.tbl_name.startsWith("entit") || row.tbl_name.startsWith("company_brain") ||
  /^(pack_|discover_|shared_packs$|onboarding_stages$|connector_|support_)/.test(row.tbl_name);

test("a new database gets the very tables the previous build made", () => {
  const schema = (db) =>
    db
      .prepare("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE tbl_name != 'schema_migrations' ORDER BY name")
      .all()
      .filter((row) => !CHANGED_SINCE.test(row.tbl_name))
      .map((row) => ({ ...row, sql: row.sql?.replace(/\s+/g, " ") }));
  const previous = new Database(":memory:");
  PREVIOUS_SCHEMA.forEach((sql) => previous.exec(sql));
  const fresh = new Database(":memory:");
  migrate(fresh, SUBSYSTEMS);
  assert.deepEqual(schema(fresh).filter((row) => !ADDED_SINCE(row)), schema(previous));
});

test("a migration that fails leaves the database as it was and the server does not start", async (t) => {
  const home = tempFolder();
  t.after(() => fs.rmSync(home, { recursive: true, force: true }));
  const db = new Database(path.join(home, "zelko.db"));
  db.exec("CREATE TABLE other (x); CREATE INDEX indexed_roots ON other(x);");
  db.close();

  const child = spawn(process.execPath, [SERVER], {
    env: { ...process.env, TAVRO_HOME: home },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let out = "";
  let errors = "";
  child.stdout.on("data", (chunk) => (out += chunk));
  child.stderr.on("data", (chunk) => (errors += chunk));
  const code = await new Promise((resolve) => child.once("exit", resolve));
  assert.equal(code, 1);
  assert.equal(out, "");
  assert.match(errors, /cannot start: migration 1 of notes failed: there is already an index named indexed_roots/);

  const after = openData(home);
  const names = after.prepare("SELECT name FROM sqlite_master WHERE name IN ('notes', 'note_embeddings')").all();
  assert.deepEqual(names, [], "the failed step left none of its tables");
  assert.deepEqual(records(after).map((r) => [r.module, r.version]),
    [["core", 1], ["memories", 1], ["memories", 2], ["memories", 3], ["memories", 4], ["memories", 5], ["models", 1], ["models", 2]]);
  after.close();
});
