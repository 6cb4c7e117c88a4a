// The cloud copy across accounts and across rebuilds, with two data folders
// against a real team server: another account starts fresh and gets its own
// memories, the whole memory record travels, and a note built on both
// computers stays one memory.
import assert from "node:assert/strict";
import { test } from "node:test";
import Database from "better-sqlite3";
import { migrations } from "../../account/migrations.js";
import { memoryWriter } from "../../memories/store.js";
import { syncIfDue } from "../../account/cloud_routes.js";
import { accountContext, addMemory, memoryTexts, route, signInByCode, teamServer } from "./team_server.js";

const sources = (context) =>
  context.db.prepare("SELECT text, source_path AS source FROM memories ORDER BY text").all().map((row) => ({ ...row }));

const tokenOf = (context) => context.keyring.secrets.get("team-session");

async function cloudCount(server, context) {
  return (await server.call("GET", "/v1/cloud/status", { token: tokenOf(context) })).body.cloudCounts.memories;
}

test("signing in as someone else syncs that account's memories, and signing back resumes the first", async (t) => {
  const { server, mail } = await teamServer(t);
  const laptop = accountContext(t, server, { deviceLabel: "laptop" });
  const desktop = accountContext(t, server, { deviceLabel: "desktop" });
  await signInByCode(laptop, mail, "ada@example.test");
  addMemory(laptop, "Ada prefers tea");
  assert.equal((await route("cloud/sync", {}, laptop)).result.pushed, 1);

  await signInByCode(desktop, mail, "bo@example.test");
  addMemory(desktop, "Bo runs the Friday demo");
  await route("cloud/sync", {}, desktop);

  await route("team_logout", {}, laptop);
  await signInByCode(laptop, mail, "bo@example.test");
  const asBo = await route("cloud/sync", {}, laptop);
  assert.equal(asBo.ok, true);
  assert.equal(asBo.result.inserted, 1, "Bo's memory comes down to the laptop");
  assert.deepEqual(memoryTexts(laptop), ["Ada prefers tea", "Bo runs the Friday demo"]);
  const status = await route("cloud/status", {}, laptop);
  assert.equal(status.lastSyncAt !== null && status.lastError === null, true);

  await route("cloud/sync", {}, desktop);
  assert.deepEqual(memoryTexts(desktop), ["Ada prefers tea", "Bo runs the Friday demo"]);
  assert.equal(await cloudCount(server, desktop), 2);

  // Back as Ada: the first account's items are known again, nothing is doubled.
  await route("team_logout", {}, laptop);
  await signInByCode(laptop, mail, "ada@example.test");
  await route("cloud/sync", {}, laptop);
  assert.equal(await cloudCount(server, laptop), 2);
  assert.deepEqual(memoryTexts(laptop), ["Ada prefers tea", "Bo runs the Friday demo"]);
  assert.deepEqual((await route("cloud/sync", {}, laptop)).result.pushed, 0);
});

function buildNote(context, memories) {
  const note = { path: "/home/ada/notes/trip.md", title: "Trip to Lisbon", size: 10, mtime: 1, date: "2026-03-02", dateSource: "name" };
  memoryWriter(context.db).write(note, memories, "plain");
}

const TRIP = [
  { text: "Ada flies to Lisbon in March", kind: "event", confidence: 0.9, importance: 3, entities: [{ name: "Lisbon", type: "place" }] },
  { text: "Ada stays with Rui", kind: "fact", confidence: 0.8, importance: 2, entities: [{ name: "Rui", type: "person" }] },
];

test("a restored memory keeps its note, title and entities, and the same note built on both computers stays one memory", async (t) => {
  const { server, mail } = await teamServer(t);
  const laptop = accountContext(t, server, { deviceLabel: "laptop" });
  const desktop = accountContext(t, server, { deviceLabel: "desktop" });
  await signInByCode(laptop, mail, "ada@example.test");
  await signInByCode(desktop, mail, "ada@example.test");

  buildNote(laptop, TRIP);
  assert.equal((await route("cloud/sync", {}, laptop)).result.pushed, 2);
  assert.equal((await route("cloud/sync", {}, desktop)).result.inserted, 2);
  const restored = desktop.db
    .prepare(
      `SELECT m.text, m.kind, m.source_path, m.source_title, m.note_date, m.confidence, m.importance, e.name, e.type
       FROM memories m JOIN memory_mentions x ON x.memory_id = m.id JOIN memory_entities e ON e.id = x.entity_id ORDER BY m.text`,
    )
    .all()
    .map((row) => ({ ...row }));
  assert.deepEqual(restored, [
    { text: "Ada flies to Lisbon in March", kind: "event", source_path: "/home/ada/notes/trip.md", source_title: "Trip to Lisbon", note_date: "2026-03-02", confidence: 0.9, importance: 3, name: "Lisbon", type: "place" },
    { text: "Ada stays with Rui", kind: "fact", source_path: "/home/ada/notes/trip.md", source_title: "Trip to Lisbon", note_date: "2026-03-02", confidence: 0.8, importance: 2, name: "Rui", type: "person" },
  ]);

  // Both computers rebuild the note: its memories take new rows, and stay one each.
  buildNote(desktop, TRIP);
  buildNote(laptop, [...TRIP, { text: "Ada visits Sintra", kind: "event", confidence: 0.7, importance: 1, entities: [] }]);
  const desktopRound = await route("cloud/sync", {}, desktop);
  assert.deepEqual([desktopRound.result.pushed, desktopRound.result.inserted], [0, 0]);
  const laptopRound = await route("cloud/sync", {}, laptop);
  assert.deepEqual([laptopRound.result.pushed, laptopRound.result.inserted, laptopRound.result.deleted], [1, 0, 0]);
  await route("cloud/sync", {}, desktop);

  const expected = [
    { text: "Ada flies to Lisbon in March", source: "/home/ada/notes/trip.md" },
    { text: "Ada stays with Rui", source: "/home/ada/notes/trip.md" },
    { text: "Ada visits Sintra", source: "/home/ada/notes/trip.md" },
  ];
  assert.deepEqual(sources(laptop), expected);
  assert.deepEqual(sources(desktop), expected);
  assert.equal(await cloudCount(server, laptop), 3);
});

test("a desktop that built the note before its first sync takes the cloud's memories as its own", async (t) => {
  const { server, mail } = await teamServer(t);
  const laptop = accountContext(t, server, { deviceLabel: "laptop" });
  const desktop = accountContext(t, server, { deviceLabel: "desktop" });
  await signInByCode(laptop, mail, "ada@example.test");
  await signInByCode(desktop, mail, "ada@example.test");
  buildNote(laptop, TRIP);
  buildNote(desktop, TRIP);
  await route("cloud/sync", {}, laptop);
  const first = await route("cloud/sync", {}, desktop);
  assert.deepEqual([first.result.inserted, first.result.conflicts], [0, 0]);
  await route("cloud/sync", {}, laptop);
  assert.equal(sources(desktop).length, 2);
  assert.equal(sources(laptop).length, 2);
  assert.equal(await cloudCount(server, laptop), 2);
});

test("the upgrade gives the kept items and cursor to the account signed in at the time", () => {
  const db = new Database(":memory:");
  db.exec("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
  migrations[0].up(db);
  const put = db.prepare("INSERT INTO settings (key, value) VALUES (?, ?)");
  put.run("account.session", JSON.stringify({ baseUrl: "https://team.example", user: { id: "u1" } }));
  put.run("account.syncCursor", "7");
  put.run("account.syncState", JSON.stringify({ lastSyncAt: 5, lastError: null, cloudCounts: { memories: 2 }, result: null }));
  db.prepare("INSERT INTO cloud_sync_items (key, memory_id, version, content) VALUES (?, ?, ?, ?)").run("d:1", 1, 3, "{}");
  db.prepare("INSERT INTO cloud_sync_items (key, memory_id, version, content) VALUES (?, ?, ?, ?)").run("d:2", null, 1, "null");
  migrations[1].up(db);
  assert.deepEqual(db.prepare("SELECT scope, key, memory_id, version, content FROM cloud_sync_items ORDER BY key").all().map((row) => ({ ...row })), [
    { scope: "https://team.example u1", key: "d:1", memory_id: 1, version: 3, content: "{}" },
    { scope: "https://team.example u1", key: "d:2", memory_id: null, version: 1, content: "null" },
  ]);
  const kept = Object.fromEntries(db.prepare("SELECT key, value FROM settings").all().map((row) => [row.key, JSON.parse(row.value)]));
  assert.deepEqual(kept["account.cloudSync"], { "https://team.example u1": { lastSyncAt: 5, lastError: null, cloudCounts: { memories: 2 }, result: null, cursor: 7 } });
  assert.equal(kept["account.syncCursor"], undefined);
});

test("a computer that keeps its memories to itself neither sends nor receives, until it joins again", async (t) => {
  const { server, mail } = await teamServer(t);
  const laptop = accountContext(t, server, { deviceLabel: "laptop" });
  const desktop = accountContext(t, server, { deviceLabel: "desktop" });
  await signInByCode(laptop, mail, "ada@example.test");
  await signInByCode(desktop, mail, "ada@example.test");
  addMemory(laptop, "Ada prefers tea");
  await route("cloud/sync", {}, laptop);
  await route("multidevice_status", {}, desktop);

  assert.deepEqual(await route("multidevice_choose", { choice: "separate" }, desktop), { ok: true, choice: "separate", pulled: { inserted: 0, updated: 0 } });
  addMemory(desktop, "Desktop-only draft");
  const refused = await route("cloud/sync", {}, desktop);
  assert.equal(refused.ok, false);
  assert.match(refused.error, /keeps its memories to itself/);
  assert.equal(await syncIfDue(desktop), false);
  const status = await route("cloud/status", {}, desktop);
  assert.deepEqual([status.authed, status.syncEnabled], [true, false]);
  // The team server holds to the choice too, whoever asks.
  const deviceId = desktop.db.prepare("SELECT value FROM settings WHERE key = 'account.deviceId'").pluck().get();
  const direct = await server.call("POST", "/v1/cloud/sync", { token: tokenOf(desktop), body: { deviceId: JSON.parse(deviceId), since: 0, changes: [] } });
  assert.equal(direct.status, 409);

  addMemory(laptop, "Standup is at nine");
  await route("cloud/sync", {}, laptop);
  assert.deepEqual(sources(desktop).map((row) => row.text), ["Desktop-only draft"]);
  assert.deepEqual(sources(laptop).map((row) => row.text), ["Ada prefers tea", "Standup is at nine"]);
  assert.equal(await cloudCount(server, laptop), 2);

  const joined = await route("multidevice_choose", { choice: "unified" }, desktop);
  assert.deepEqual(joined.pulled, { inserted: 2, updated: 0 });
  await route("cloud/sync", {}, laptop);
  assert.deepEqual(sources(laptop).map((row) => row.text), ["Ada prefers tea", "Desktop-only draft", "Standup is at nine"]);
});
