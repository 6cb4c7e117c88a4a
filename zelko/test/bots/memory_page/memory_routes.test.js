// The bots Memory page's routes: where the memories come from, pages of them
// by source and kind, links to people and companies, and where memories are
// built.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { cacheTeamRules } from "../../../bots/models/ai_policy.js";
import { writeAiSettings, writeServers } from "../../../bots/models/ai_settings.js";
import { sourceKind } from "../../../bots/memory_page/source_kind.js";
import { NAME as DICTATION } from "../../../connectors/dictation.js";
import { FORWARDING, NAME as GMAIL_IMAP } from "../../../connectors/gmail_imap.js";
import { connectorFolder } from "../../../connectors/items.js";
import { NAME as NOTION } from "../../../connectors/notion.js";
import { createEntity, linkMemory } from "../../../entities/store.js";
import { addMemory, memoryWriter } from "../../../memories/store.js";
import { saveKey } from "../../../models/keys.js";
import { readModelSettings } from "../../../models/store.js";
import { aiFixture } from "../ai_fixture.js";
import { botsFixture } from "../bots_fixture.js";

const CASES = JSON.parse(
  fs.readFileSync(new URL("../../../../tests/fixtures/memory_source_kinds_fixture.json", import.meta.url), "utf8"),
);
const DAY = 86_400_000;

// One memory drawn from the source at the time given; answers its id.
function remembered(db, sourcePath, { text = `from ${sourcePath}`, kind = "fact", at = 1_000 } = {}) {
  if (sourcePath === "") return addMemory(db, { text, kind, sourceTitle: "You told Tavro", extractor: null }, at);
  memoryWriter(db).write(
    { path: sourcePath, title: "t", date: null, dateSource: null, size: 1, mtime: 1 },
    [{ text, kind, confidence: 0.9, importance: 3, entities: [] }],
    "plain",
    at,
  );
  return db.prepare("SELECT max(id) AS id FROM memories").get().id;
}

test("the source kind of a path follows the rule the page reads", () => {
  for (const [sourcePath, kind] of CASES) assert.equal(sourceKind(sourcePath), kind, JSON.stringify(sourcePath));
  assert.equal(sourceKind(null), "chats");
});

test("the sources count active memories by that rule, and the scope folders by what lies under them", async (t) => {
  const { db, dataDir, home, call } = botsFixture(t);
  CASES.forEach(([sourcePath], i) => remembered(db, sourcePath, { at: 1_000 + i }));
  const vault = path.join(home, "Vault");
  const plain = path.join(home, "Plain");
  fs.mkdirSync(path.join(vault, ".obsidian"), { recursive: true });
  fs.mkdirSync(plain);
  remembered(db, `${vault}/a.md`, { at: 50_000 });
  remembered(db, `${vault}/b.md`, { at: 40_000 });
  remembered(db, `${plain}/c.md`, { at: 30_000 });
  db.prepare("UPDATE memories SET status = 'archived' WHERE source_path = ?").run(`${vault}/b.md`);
  fs.writeFileSync(path.join(dataDir, "memory-scope.json"), JSON.stringify({ confirmed: true, folders: [vault, plain] }));

  const { kinds, folders } = await call("bots_memory_sources");
  const expected = {};
  for (const [, kind] of CASES) expected[kind] = (expected[kind] ?? 0) + 1;
  expected.files += 2;
  assert.deepEqual(Object.fromEntries(kinds.map((k) => [k.kind, k.count])), expected);
  assert.deepEqual(kinds.map((k) => k.count), [...kinds.map((k) => k.count)].sort((a, b) => b - a));
  assert.equal(kinds.find((k) => k.kind === "files").lastAt, 50_000);
  assert.deepEqual(folders, [
    { path: vault, name: "Vault", obsidian: true, count: 1 },
    { path: plain, name: "Plain", obsidian: false, count: 1 },
  ]);
});

test("an empty memory has no sources, and an unconfirmed scope lists no folders", async (t) => {
  const { dataDir, home, call } = botsFixture(t);
  fs.writeFileSync(path.join(dataDir, "memory-scope.json"), JSON.stringify({ confirmed: false, folders: [home] }));
  assert.deepEqual(await call("bots_memory_sources"), { kinds: [], folders: [] });
});

// A note a connector read, kept as a connector does, with one memory drawn from it.
function readByConnector(db, dataDir, connector, itemKey, at) {
  const notePath = path.join(connectorFolder(dataDir, "Read"), `${connector} ${itemKey}.md`);
  db.prepare(
    "INSERT INTO connector_items (connector, item_key, note_path, fingerprint, read_at, memories) VALUES (?, ?, ?, 'f', ?, 1)",
  ).run(connector, itemKey, notePath, at);
  return remembered(db, notePath, { at });
}

test("memories drawn from what a connector read come from that connector, not from files", async (t) => {
  const { db, dataDir, call } = botsFixture(t);
  const note = remembered(db, "/home/u/a.md", { at: 10 });
  const ids = {
    notion: readByConnector(db, dataDir, NOTION, "page-1", 20),
    forwarded: readByConnector(db, dataDir, FORWARDING, "forwarded m1", 30),
    imap: readByConnector(db, dataDir, GMAIL_IMAP, "INBOX 1 7", 40),
    wispr: readByConnector(db, dataDir, DICTATION, "wisprflow 2026/a.json", 50),
    willow: readByConnector(db, dataDir, DICTATION, "willow b.txt", 60),
  };
  const { kinds } = await call("bots_memory_sources");
  assert.deepEqual(Object.fromEntries(kinds.map((k) => [k.kind, [k.count, k.lastAt]])), {
    files: [1, 10], notion: [1, 20], gmail: [2, 40], wisprflow: [1, 50], willow: [1, 60],
  });
  const page = async (sourceKind) => (await call("bots_memories_page", { sourceKind })).memories.map((m) => m.id);
  assert.deepEqual(await page("files"), [note]);
  assert.deepEqual(await page("gmail"), [ids.imap, ids.forwarded]);
  assert.deepEqual(await page("willow"), [ids.willow]);
  assert.deepEqual(await page(null), [ids.willow, ids.wispr, ids.imap, ids.forwarded, ids.notion, note]);
});

test("memory pages come newest first, by source and kind, with more while rows remain", async (t) => {
  const { db, call } = botsFixture(t);
  const ids = {
    note: remembered(db, "/home/u/a.md", { kind: "decision", at: 5 * DAY }),
    chat: remembered(db, "", { kind: "preference", at: 4 * DAY }),
    mail: remembered(db, "gmail:1", { kind: "", at: 3 * DAY }),
    older: remembered(db, "/home/u/b.md", { kind: "fact", at: 2 * DAY }),
    gone: remembered(db, "/home/u/c.md", { at: 6 * DAY }),
    oldest: remembered(db, "Gmail:2", { at: 1 * DAY }),
  };
  db.prepare("UPDATE memories SET status = 'archived' WHERE id = ?").run(ids.gone);
  const page = async (args) => {
    const answer = await call("bots_memories_page", { sourceKind: null, kind: null, limit: 60, offset: 0, ...args });
    return [answer.memories.map((m) => m.id), answer.more];
  };
  const cases = [
    [{}, [[ids.note, ids.chat, ids.mail, ids.older, ids.oldest], false]],
    [{ limit: 2 }, [[ids.note, ids.chat], true]],
    [{ limit: 2, offset: 2 }, [[ids.mail, ids.older], true]],
    [{ limit: 2, offset: 4 }, [[ids.oldest], false]],
    [{ offset: 9 }, [[], false]],
    [{ sourceKind: "files" }, [[ids.note, ids.older], false]],
    [{ sourceKind: "gmail" }, [[ids.mail, ids.oldest], false]],
    [{ sourceKind: "chats" }, [[ids.chat], false]],
    [{ sourceKind: "notion" }, [[], false]],
    [{ kind: "fact" }, [[ids.mail, ids.older, ids.oldest], false]],
    [{ kind: "fact", sourceKind: "gmail", limit: 1 }, [[ids.mail], true]],
    [{ kind: "decision" }, [[ids.note], false]],
  ];
  for (const [args, want] of cases) assert.deepEqual(await page(args), want, JSON.stringify(args));
  const [first] = (await call("bots_memories_page", { limit: 1 })).memories;
  assert.deepEqual([first.text, first.sourcePath, first.createdAt], ["from /home/u/a.md", "/home/u/a.md", 5 * DAY]);
});

test("a link shows in the memory's links, and holds again after an unlink", async (t) => {
  const { db, call } = botsFixture(t);
  const memoryId = remembered(db, "/home/u/a.md");
  const other = remembered(db, "/home/u/b.md");
  const ada = createEntity(db, { name: "Ada Lovelace", type: "person", status: "active", origin: "user" });
  const acme = createEntity(db, { name: "Acme", type: "company", status: "active", origin: "user" });
  linkMemory(db, acme, other);
  const names = async (id) => (await call("bots_memory_links", { memoryId: id })).entities.map((e) => e.displayName);

  assert.deepEqual(await names(memoryId), []);
  assert.equal((await call("bots_memory_link", { memoryId, key: "ada-lovelace" })).ok, true);
  assert.equal((await call("bots_memory_link", { memoryId, key: "acme" })).ok, true);
  assert.deepEqual((await call("bots_memory_links", { memoryId })).entities, [
    { id: acme, canonicalKey: "acme", displayName: "Acme", type: "company" },
    { id: ada, canonicalKey: "ada-lovelace", displayName: "Ada Lovelace", type: "person" },
  ]);
  assert.deepEqual(await names(other), ["Acme"]);

  const { routes } = await import("../../../entities/index.js");
  routes.entity_detach({ key: "ada-lovelace", id: ada, memoryId }, { db });
  assert.deepEqual(await names(memoryId), ["Acme"]);
  await call("bots_memory_link", { memoryId, key: "ada-lovelace" });
  assert.deepEqual(await names(memoryId), ["Acme", "Ada Lovelace"]);

  routes.entity_delete({ key: "acme" }, { db });
  assert.deepEqual(await names(memoryId), ["Ada Lovelace"]);
});

test("linking or listing an unknown memory, or linking an unknown entity, is refused plainly", async (t) => {
  const { db, call } = botsFixture(t);
  const memoryId = remembered(db, "/home/u/a.md");
  createEntity(db, { name: "Ada", type: "person", status: "active", origin: "user" });
  const refused = [
    ["bots_memory_link", { memoryId: 999, key: "ada" }, /There is no memory 999/],
    ["bots_memory_link", { memoryId: "1", key: "ada" }, /memoryId must be a memory's id/],
    ["bots_memory_link", { memoryId, key: "grace" }, /No one by that name/],
    ["bots_memory_link", { memoryId }, /No one by that name/],
    ["bots_memory_links", { memoryId: 999 }, /There is no memory 999/],
  ];
  for (const [route, args, message] of refused) await assert.rejects(call(route, args), message, route);
  assert.equal(db.prepare("SELECT count(*) AS n FROM entity_memories").get().n, 0);
});

test("the memory engine says where the AI engine's settings build memories", async (t) => {
  const cases = [
    ["no model set up", null, { kind: "here", host: null }],
    ["Ollama here", { aiMode: "local", chatProvider: "ollama", chatModel: "m" }, { kind: "here", host: "http://127.0.0.1:11434" }],
    ["Ollama on the network", { aiMode: "local", chatProvider: "ollama", ollamaHost: "gpu.lan:11434/", chatModel: "m" },
      { kind: "server", host: "http://gpu.lan:11434" }],
    ["LM Studio on the network", { aiMode: "local", chatProvider: "lmstudio", lmstudioHost: "http://10.0.0.7:1234", chatModel: "m" },
      { kind: "server", host: "http://10.0.0.7:1234" }],
    ["a cloud model with its key", { aiMode: "cloud", cloudProvider: "openrouter", cloudModel: "m" },
      { kind: "cloud", host: "https://openrouter.ai/api/v1" }],
    ["a cloud model without a key", { aiMode: "cloud", cloudProvider: "anthropic", cloudModel: "m" }, { kind: "here", host: null }],
    ["a subscription", { aiMode: "subscription", chatModel: "m" }, { kind: "here", host: null }],
  ];
  for (const [name, settings, engine] of cases) {
    const fixture = aiFixture(t);
    await saveKey(fixture.context, "openrouter", "sk-or-test");
    if (settings) fixture.useModel(settings);
    assert.deepEqual(await fixture.call("bots_memory_engine"), engine, name);
  }
});

test("memories move to an own Ollama server only when it can take them", async (t) => {
  const fixture = aiFixture(t);
  const server = (id, extra) => ({
    id, name: id, origin: `http://${id}.lan:11434`, kind: "ollama", here: false, local: true, keyless: true,
    models: [{ id: "qwen3:8b" }, { id: "llama3:8b" }], ...extra,
  });
  writeServers(fixture.db, [
    server("gpu"),
    server("vllm", { kind: "openai" }),
    server("locked", { keyless: false }),
    server("empty", { models: [] }),
  ]);
  fixture.useModel({ aiMode: "cloud", cloudProvider: "openrouter", cloudModel: "m" });
  const refused = [
    ["nobody", /not among your servers/],
    ["vllm", /only on an Ollama server/],
    ["locked", /needs an access key/],
    ["empty", /no model to build memories with/],
  ];
  for (const [id, error] of refused) {
    const answer = await fixture.call("bots_memory_use_server", { id });
    assert.equal(answer.ok, false, id);
    assert.match(answer.error, error);
  }
  assert.equal((await readModelSettings(fixture.context)).aiMode, "cloud");

  const answer = await fixture.call("bots_memory_use_server", { id: "gpu" });
  assert.deepEqual(answer, { ok: true, engine: { kind: "server", host: "http://gpu.lan:11434" } });
  const settings = await readModelSettings(fixture.context);
  assert.deepEqual([settings.aiMode, settings.chatProvider, settings.ollamaHost, settings.chatModel],
    ["local", "ollama", "http://gpu.lan:11434", "qwen3:8b"]);
  assert.deepEqual(await fixture.call("bots_memory_engine"), answer.engine);

  writeAiSettings(fixture.db, { preset: "gpu", model: "llama3:8b" });
  await fixture.call("bots_memory_use_server", { id: "gpu" });
  assert.equal((await readModelSettings(fixture.context)).chatModel, "llama3:8b");
});

test("an admin who forbids own servers keeps memories off them", async (t) => {
  const fixture = aiFixture(t);
  writeServers(fixture.db, [{ id: "gpu", name: "gpu", origin: "http://gpu.lan:11434", kind: "ollama", keyless: true, models: [{ id: "m" }] }]);
  cacheTeamRules(fixture.db, { team: { id: "t", name: "T" }, admin: false, rules: { allow_own_servers: false } });
  assert.deepEqual(await fixture.call("bots_memory_use_server", { id: "gpu" }),
    { ok: false, error: "Your admin has not allowed your own servers." });
  assert.equal((await readModelSettings(fixture.context)).ollamaHost, null);
});
