import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { ignoreFilePath, ignoreStoreText } from "../../notes/ignore_file.js";
import { buildRunner } from "../../memories/build_runner.js";
import { routes as uncheckedIgnoreRoutes } from "../../notes/ignore_bridges.js";
import { startFakeModel } from "../fake_model_server.js";
import { checkedRoutes, eventually } from "../helpers.js";
import { memoryHome, write } from "./helpers.js";

const ignoreRoutes = checkedRoutes(uncheckedIgnoreRoutes);

function writeIgnoreStore(store, file) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, ignoreStoreText(store));
}

function note(i) {
  return [
    "---", `people: [Person ${i % 5}]`, `date: 2024-01-${String((i % 28) + 1).padStart(2, "0")}`, "---",
    `# Meeting ${i}`, "",
    `We agreed that [[Projects/Atlas]] ships in week ${i}. Budget number ${i} was approved by the board.`, "",
    `- [[Person ${(i + 1) % 5}]] follows up on item ${i} next week.`,
  ].join("\n");
}

test("a build over a vault fills the store, lists, links, forgets and exports", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  for (let i = 0; i < 50; i += 1) write(path.join(m.vault, `area${i % 3}`, `n${i}.md`), note(i));
  const hidden = path.join(m.vault, "area0", "secret.md");
  write(hidden, "The secret plan is hidden from the memory.");
  writeIgnoreStore({ aiSuggested: [], files: [hidden], folders: [], globs: [] }, ignoreFilePath(m.home));

  assert.equal((await m.build(m.vault)).started, true);
  const coverage = await m.call("build_coverage", { root: m.vault });
  assert.deepEqual(coverage.coverage, {
    total: 50, pending: 0, done: 50, memoriesActive: 150, failures: { failed: 0, transientFailed: 0 },
  });
  assert.equal(coverage.worker.phase, "idle");
  assert.deepEqual([coverage.engine.mode, coverage.engine.usable], ["plain", false], "no model: the no-engine banner shows");
  assert.deepEqual(m.context.progress.snapshot().memories,
    { phase: "idle", kind: "memories", done: 50, total: 50, added: 150, currentFile: null, label: "Memories built" });

  const all = m.call("memories_list", { q: "", status: "active", limit: 2000 }).memories;
  assert.equal(all.length, 150);
  assert.equal(all.some((mem) => mem.sourcePath === hidden || mem.text.includes("secret")), false);
  const n7 = path.join(m.vault, "area1", "n7.md");
  const fromNote = m.call("memories_list", { sourcePath: n7 }).memories;
  assert.deepEqual(fromNote.map((mem) => mem.text).sort(), [
    "Budget number 7 was approved by the board.",
    "Person 3 follows up on item 7 next week.",
    "We agreed that Atlas ships in week 7.",
  ]);
  assert.deepEqual(fromNote.map((mem) => [mem.sourceTitle, mem.noteDate, mem.noteDateSource])[0],
    ["Meeting 7", "2024-01-08", "frontmatter"]);
  assert.equal(fromNote.find((mem) => mem.text.startsWith("We agreed")).kind, "decision");
  const found = (await m.call("memories_list", { q: " budget number 7 ", limit: 3 })).memories;
  assert.equal(found[0].text, "Budget number 7 was approved by the board.");

  const graph = m.call("memory_graph");
  const atlas = graph.nodes.find((node) => node.label === "Atlas");
  assert.deepEqual([atlas.type, atlas.weight], ["project", 50]);
  const person2 = graph.nodes.find((node) => node.label === "Person 2");
  assert.equal(person2.type, "person");
  assert.ok(graph.edges.some((e) => [e.source, e.target].includes(atlas.id) && [e.source, e.target].includes(person2.id)));
  assert.equal(graph.totalMemories, 150);

  const plan = await m.call("forget_plan", { topic: "the board", mode: "forget", includeFiles: true });
  const planned = plan.memories.map((mem) => mem.id).sort((a, b) => a - b);
  assert.equal(planned.length, 50, "every note's budget line names the board");
  assert.equal(plan.files.length, 50);
  const chosen = plan.memories.slice(0, 4);
  const applied = await m.call("forget_apply",
    { topic: "the board", mode: "forget", memories: chosen, files: plan.files.slice(0, 1) });
  assert.deepEqual([applied.applied, applied.deleted, applied.deletedCount, applied.filesChanged], [true, true, 4, 1]);
  const left = new Set(m.call("memories_list", { limit: 2000 }).memories.map((mem) => mem.id));
  assert.equal(left.size, 146);
  for (const mem of chosen) assert.equal(left.has(mem.id), false);
  for (const id of planned.slice(4)) assert.equal(left.has(id), planned.slice(0, 4).includes(id) ? false : true);
  const rewritten = plan.files[0].path;
  assert.equal(fs.readFileSync(rewritten, "utf8").includes("Budget number"), false);
  assert.equal(fs.readFileSync(applied.snapshots[0], "utf8").includes("Budget number"), true);

  const exported = m.call("memories_export", {});
  const file = JSON.parse(fs.readFileSync(exported.out, "utf8"));
  assert.equal(file.count, 146);
  assert.deepEqual(file.memories.map((mem) => mem.id).sort(), [...left].sort());
  assert.throws(() => m.call("memories_export", { out: exported.out }), /already exists/);
  assert.throws(() => m.call("memories_export", { out: "/etc/tavro-memories.json" }), /outside your home folder/);
  await assert.rejects(m.call("forget_apply", { topic: "root", mode: "forget", memories: [], files: [{ path: "/etc/passwd" }] }),
    /outside your home folder/);

  const stats = m.call("memory_stats");
  assert.deepEqual([stats.active, stats.total], [146, 146]);
});

test("duplicates group the same statement and a merge supersedes the others", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  write(path.join(m.vault, "a.md"), "The office moves to Lisbon next spring.\n\nSomething else entirely was said here.");
  write(path.join(m.vault, "b.md"), "The office moves to Lisbon next spring.");
  await m.build(m.vault);
  const { clusters, scanned } = await m.call("memories_find_duplicates", {});
  assert.equal(scanned, 3);
  assert.equal(clusters.length, 1);
  const [keep, other] = clusters[0];
  assert.deepEqual([keep.fact, other.fact], ["The office moves to Lisbon next spring.", "The office moves to Lisbon next spring."]);
  assert.deepEqual(m.call("memories_merge", { keepId: keep.id, discardIds: [other.id] }), { ok: true, keptId: keep.id, merged: 1 });
  const all = m.call("memories_list", { status: "all" }).memories;
  assert.equal(all.find((mem) => mem.id === other.id).status, "superseded");
  assert.equal(m.call("memory_stats").active, 2);
  assert.throws(() => m.call("memories_merge", { keepId: 999, discardIds: [] }), /memory 999 not found/);
  assert.rejects(m.call("memories_find_duplicates", { threshold: "0.9" }), /threshold/);
});

test("the model extracts when configured, and the build pauses and resumes between notes", async (t) => {
  const m = memoryHome();
  let release;
  const gate = new Promise((resolve) => (release = resolve));
  const model = await startFakeModel({
    reply: async () => (await gate, JSON.stringify([{ text: "Ada leads the Atlas team.", kind: "relationship",
      entities: [{ name: "Ada", type: "person" }], confidence: 0.9, importance: 5 }])),
  });
  t.after(async () => {
    release();
    await m.close();
    await model.close();
  });
  fs.writeFileSync(path.join(m.dataDir, "local-models.json"),
    JSON.stringify({ aiMode: "local", chatProvider: "ollama", chatModel: "llama3.2:3b", ollamaHost: model.url }));
  for (let i = 0; i < 3; i += 1) write(path.join(m.vault, `n${i}.md`), `Note ${i} says something useful.`);

  const runner = buildRunner(m.context);
  m.call("memories_build", { root: m.vault });
  await eventually(() => model.requests.length >= 1);
  assert.equal(m.call("memories_build_pause").status.phase, "paused");
  release();
  await eventually(async () => (await m.call("build_coverage", { root: m.vault })).coverage.done >= 1);
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.equal(model.requests.length, 1, "no note is read while paused");
  assert.equal(m.context.progress.snapshot().memories.phase, "paused");
  assert.equal(m.call("memories_build_resume").status.phase, "running");
  await runner.finished();
  assert.equal(model.requests.length, 3);
  assert.equal(model.requests[0].body.model, "llama3.2:3b");
  const listed = m.call("memories_list", {}).memories;
  assert.deepEqual(listed.map((mem) => [mem.kind, mem.importance, mem.entities]),
    Array(3).fill(["relationship", 5, ["Ada"]]));
  assert.deepEqual(await m.call("reextract_status"), { localCount: 3, plainCount: 0, modelReady: true, total: 3 });
  assert.equal((await m.call("build_coverage", {})).engine.mode, "ollama");
});

test("a note hidden after a build loses its memories at the next scan, and a shown one is built", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  const a = path.join(m.vault, "a.md");
  write(a, "Alpha note holds one fact here.");
  write(path.join(m.vault, "b.md"), "Beta note holds one fact here.");
  await m.build(m.vault);
  assert.equal(m.call("memory_stats").active, 2);
  writeIgnoreStore({ aiSuggested: [], files: [a], folders: [], globs: [] }, ignoreFilePath(m.home));
  assert.equal((await m.call("build_scan_new", { root: m.vault })).pending, 0);
  await buildRunner(m.context).finished();
  assert.deepEqual(m.call("memories_list", {}).memories.map((mem) => mem.text), ["Beta note holds one fact here."]);
  write(path.join(m.vault, "c.md"), "Gamma note holds one fact here.");
  m.call("memories_build_mode_ask");
  assert.equal((await m.call("build_scan_new", { root: m.vault })).pending, 1);
  await buildRunner(m.context).finished();
  assert.equal(m.call("memory_stats").active, 1, "the ask mode waits for approval");
  assert.equal(m.call("memories_build_status").approvalMode, "ask");
  m.call("memories_build_approve");
  await buildRunner(m.context).finished();
  assert.equal(m.call("memory_stats").active, 2);
});

test("showing a hidden folder again queues its notes and starts their build", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  const folder = path.join(m.vault, "old");
  write(path.join(folder, "x.md"), "The old folder holds this fact.");
  await m.build(m.vault);
  const hidden = await ignoreRoutes.ignore_cascade({ path: folder, kind: "folder" }, m.context);
  assert.equal(hidden.memoriesRemoved, 1);
  const shown = await ignoreRoutes.unignore_reprocess({ path: folder, kind: "folder" }, m.context);
  assert.deepEqual([shown.requeued, shown.buildKicked], [1, true]);
  await buildRunner(m.context).finished();
  assert.deepEqual(m.call("memories_list", {}).memories.map((mem) => mem.text), ["The old folder holds this fact."]);
});

test("a model that does not answer in time fails notes for a passing reason: the build stops and a retry requeues them", async (t) => {
  const m = memoryHome();
  let release;
  const gate = new Promise((resolve) => (release = resolve));
  const model = await startFakeModel({ reply: async () => (await gate, "[]") });
  const saved = process.env.TAVRO_CHAT_TIMEOUT_MS;
  t.after(async () => {
    release();
    await m.close();
    await model.close();
  });
  fs.writeFileSync(path.join(m.dataDir, "local-models.json"),
    JSON.stringify({ aiMode: "local", chatProvider: "ollama", chatModel: "llama3.2:3b", ollamaHost: model.url }));
  for (let i = 0; i < 5; i += 1) write(path.join(m.vault, `n${i}.md`), `Note ${i} says something useful.`);
  process.env.TAVRO_CHAT_TIMEOUT_MS = "150";
  const runner = buildRunner(m.context);
  m.call("memories_build", { root: m.vault });
  process.env.TAVRO_CHAT_TIMEOUT_MS = saved ?? "";
  if (saved === undefined) delete process.env.TAVRO_CHAT_TIMEOUT_MS;
  await runner.finished();
  const coverage = await m.call("build_coverage", { root: m.vault });
  assert.deepEqual(coverage.coverage.failures, { failed: 3, transientFailed: 3 }, "the third failure in a row stops the build");
  assert.equal(coverage.worker.phase, "error");
  assert.match(coverage.worker.error, /did not answer in time/);
  assert.ok(runner.status().engineWait);
  assert.equal(m.call("build_retry_failed", { root: m.vault, transientOnly: true }).requeued, 3);
});

test("comments are no memories, and plain-built notes are offered to a model set up later", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  write(path.join(m.vault, "a.md"),
    "The gate opens at seven every morning.\n\n<!-- private: the door code is 4417 -->\n\n<!--\nThe safe code is 9090 always.\n-->");
  await m.build(m.vault);
  assert.deepEqual(m.call("memories_list", {}).memories.map((mem) => mem.text), ["The gate opens at seven every morning."]);
  assert.deepEqual(await m.call("reextract_status"), { localCount: 0, plainCount: 1, modelReady: false, total: 1 });
  fs.writeFileSync(path.join(m.dataDir, "local-models.json"),
    JSON.stringify({ aiMode: "local", chatProvider: "ollama", chatModel: "llama3.2:3b", embedModel: "nomic-embed-text" }));
  assert.equal((await m.call("reextract_status")).modelReady, true);
});
