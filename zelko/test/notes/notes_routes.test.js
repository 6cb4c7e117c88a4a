import { test, beforeEach, afterEach } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import fsExt from "fs-ext";
import { openDatabase } from "../../core/db.js";
import { createProgress } from "../../core/progress.js";
import { updateModelSettings } from "../../models/store.js";
import { migrate } from "../../core/migrate.js";
import { ignoreFilePath } from "../../notes/ignore_file.js";
import { OUTSIDE_SCOPE_TEXT } from "../../notes/path_scope.js";
import { routes as uncheckedNoteRoutes } from "../../notes/search.js";
import { routes as uncheckedIgnoreRoutes } from "../../notes/ignore_bridges.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { checkedRoutes, tempFolder } from "../helpers.js";

const noteRoutes = checkedRoutes(uncheckedNoteRoutes);
const ignoreRoutes = checkedRoutes(uncheckedIgnoreRoutes);

const routes = { ...noteRoutes, ...ignoreRoutes };
let home;
let savedHome;
let context;
let vault;

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

beforeEach(() => {
  home = tempFolder();
  savedHome = process.env.HOME;
  process.env.HOME = home;
  const dataDir = path.join(home, ".tavro");
  const db = openDatabase(dataDir);
  migrate(db, SUBSYSTEMS);
  context = { db, dataDir, progress: createProgress(), log: () => {} };
  vault = path.join(home, "vault");
});

afterEach(() => {
  context.db.close();
  process.env.HOME = savedHome;
  fs.rmSync(home, { recursive: true, force: true });
});

test("keyword search scores as the desktop program does", async () => {
  write(path.join(vault, "Budget 2025.md"), "budget budget budget planning plan".padEnd(2000, " x"));
  write(path.join(vault, "a.md"), "the meeting notes");
  write(path.join(vault, "node_modules/x/README.md"), "budget");
  const built = routes.build_index({ root: vault, force: true }, context);
  assert.deepEqual(built, { root: vault, count: 2 });
  assert.equal(context.progress.snapshot().index.phase, "done");

  const answer = routes.search_notes({ root: vault, q: "budget plan", limit: 20 }, context);
  assert.equal(answer.count, 1);
  assert.deepEqual(Object.keys(answer.results[0]), ["path", "title", "rel", "snippet", "score", "mtime"]);
  assert.equal(answer.results[0].score, 5.417);
  assert.equal(answer.results[0].title, "Budget 2025");
  assert.equal(routes.search_notes({ root: vault, q: "Meet" }, context).results[0].rel, "a.md");
  assert.equal(routes.search_notes({ root: vault, q: "meet notes" }, context).count, 0);
  assert.deepEqual(routes.search_notes({ root: vault, q: " a " }, context), { results: [], count: 0, tookMs: 0 });
});

test("the file name weighs as the title does, and a word only in the name is found", () => {
  const pairs = "headless sync ".repeat(8).trim();
  write(path.join(vault, "Headless Sync.md"), `# General\n${pairs}`.padEnd(4000, " x"));
  for (const lang of ["en", "de", "fr"]) write(path.join(vault, lang, "Introduction.md"), `# Introduction\n${pairs}`.padEnd(400, " x"));
  write(path.join(vault, "Budget 2025.md"), "");
  write(path.join(vault, "Tax receipts.md"), "# Misc\nplan");
  const answer = routes.search_notes({ root: vault, q: "headless sync", limit: 6 }, context);
  assert.equal(answer.count, 4);
  assert.deepEqual([answer.results[0].rel, answer.results[0].title], ["Headless Sync.md", "General"]);
  assert.deepEqual(routes.search_notes({ root: vault, q: "receipts" }, context).results.map((r) => r.title), ["Misc"]);
  // A title that is the file name counts once.
  assert.equal(routes.search_notes({ root: vault, q: "budget" }, context).results[0].score, 3);
});

test("search sees notes changed after the window, and hidden ones go", async () => {
  write(path.join(vault, "a.md"), "alpha");
  routes.build_index({ root: vault }, context);
  write(path.join(vault, "b.md"), "alpha beta");
  routes.build_index({ root: vault }, context);
  assert.equal(routes.search_notes({ root: vault, q: "alpha" }, context).count, 2);
  const hidden = await routes.ignore_cascade({ path: path.join(vault, "b.md"), kind: "file", removeMemories: true }, context);
  assert.equal(hidden.ok, true);
  assert.equal(hidden.indexRemoved, 1);
  assert.equal(routes.search_notes({ root: vault, q: "alpha" }, context).count, 1);
});

test("search by meaning without a model is lexical and says so", async () => {
  write(path.join(vault, "garden.md"), "# Garden\nTomatoes and roses grow in the garden beds.");
  write(path.join(vault, "tax.md"), "# Taxes\nThe yearly tax return and receipts.");
  const answer = await routes.search_semantic({ root: vault, q: "roses garden", limit: 6 }, context);
  assert.equal(answer.semantic, false);
  assert.equal(answer.similarity, "lexical");
  assert.equal(answer.results[0].title, "Garden");
  assert.ok(answer.results[0].score > 0 && answer.results[0].score <= 1);
  assert.equal(answer.results.length, 1);
});

test("search by meaning asks the configured embedding server", async (t) => {
  const requests = [];
  const fake = http.createServer((req, res) => {
    let body = "";
    req.on("data", (c) => (body += c));
    req.on("end", () => {
      const { model, input } = JSON.parse(body);
      requests.push({ url: req.url, model, input });
      const embeddings = input.map((text) => (/cat|kitten/i.test(text) ? [1, 0.1] : [0.1, 1]));
      res.writeHead(200, { "Content-Type": "application/json" });
      res.end(JSON.stringify({ embeddings }));
    });
  });
  await new Promise((resolve) => fake.listen(0, "127.0.0.1", resolve));
  t.after(() => fake.close());
  const savedHost = process.env.OLLAMA_HOST;
  process.env.OLLAMA_HOST = `127.0.0.1:${fake.address().port}`;
  t.after(() => (savedHost === undefined ? delete process.env.OLLAMA_HOST : (process.env.OLLAMA_HOST = savedHost)));
  await updateModelSettings(context, { chatProvider: "ollama", embedModel: "nomic-embed-text" });

  write(path.join(vault, "pets.md"), "# Pets\nOur cat sleeps all day.");
  write(path.join(vault, "work.md"), "# Work\nQuarterly report.");
  const answer = await routes.search_semantic({ root: vault, q: "kitten", limit: 6 }, context);
  assert.equal(answer.semantic, true);
  assert.equal(answer.model, "nomic-embed-text");
  assert.equal(answer.results[0].title, "Pets");
  assert.equal(requests[0].url, "/api/embed");
  assert.equal(requests[0].model, "nomic-embed-text");
  const again = await routes.search_semantic({ root: vault, q: "kitten", limit: 6 }, context);
  assert.equal(again.results[0].title, "Pets");
  assert.equal(requests.length, 3, "note vectors are kept, only the query is embedded again");

  fake.close();
  const offline = await routes.search_semantic({ root: vault, q: "cat", limit: 6 }, context);
  assert.equal(offline.semantic, false);
  assert.match(offline.embedError, /could not be reached/);
});

test("dedup groups notes by shared text", () => {
  const text = "Meeting with the design team about the spring launch plan and the budget for ads.";
  write(path.join(vault, "a.md"), `# One\n${text}`);
  write(path.join(vault, "b.md"), `# Two\n${text} Extra.`);
  write(path.join(vault, "c.md"), "# Three\nSomething else entirely, about walking the dog in the park.");
  const { clusters } = routes.dedup({ root: vault }, context);
  assert.equal(clusters.length, 1);
  assert.deepEqual(clusters[0].notes.map((n) => n.title), ["One", "Two"]);
  assert.match(clusters[0].reason, /^similar text \(\d+% of word runs shared\)$/);
  assert.equal(context.progress.snapshot().dedup.phase, "done");
});

test("hiding and showing keep ignore.json in the program's layout", async () => {
  const folder = path.join(vault, "old");
  write(path.join(folder, "x.md"), "xenon");
  write(path.join(folder, "y.md"), "yodel");
  routes.build_index({ root: vault }, context);
  const add = context.db.prepare("INSERT INTO memories (text, source_path, created_at) VALUES (?, ?, 0)");
  add.run("m1", path.join(folder, "x.md"));
  add.run("m2", path.join(folder, "x.md"));
  add.run("m3", path.join(vault, "older/z.md"));
  // A memory merged into another is no longer listed, so it is not counted either.
  context.db.prepare("INSERT INTO memories (text, source_path, status, created_at) VALUES (?, ?, 'superseded', 0)")
    .run("m0", path.join(folder, "x.md"));

  assert.deepEqual(routes.ignore_memory_count({ path: folder, kind: "folder" }, context),
    { kind: "folder", path: folder, memories: 2, files: 2 });
  assert.deepEqual(routes.source_states({ folder }, context),
    { folder, states: { [path.join(folder, "x.md")]: 2 } });

  const hidden = await routes.ignore_cascade({ path: folder, kind: "folder", removeMemories: true }, context);
  assert.deepEqual(
    { ok: hidden.ok, removed: hidden.removedMemories, memories: hidden.memoriesRemoved, index: hidden.indexRemoved },
    { ok: true, removed: true, memories: 3, index: 2 },
  );
  assert.equal(
    fs.readFileSync(ignoreFilePath(), "utf8"),
    `{\n  "aiSuggested": [],\n  "files": [],\n  "folders": [\n    ${JSON.stringify(folder)}\n  ],\n  "globs": []\n}`,
  );
  assert.equal(routes.ignore_memory_count({ path: path.join(vault, "older") }, context).memories, 1);
  assert.equal(routes.search_notes({ root: vault, q: "xenon" }, context).count, 0);

  const shown = await routes.unignore_reprocess({ path: folder, kind: "folder", root: vault }, context);
  assert.deepEqual(
    { ok: shown.ok, reindexed: shown.reindexed, requeued: shown.requeued, folders: shown.ignore.folders },
    { ok: true, reindexed: 2, requeued: 2, folders: [] },
  );
  assert.equal(routes.search_notes({ root: vault, q: "xenon" }, context).count, 1);
  await assert.rejects(routes.ignore_cascade({ path: "relative/x" }, context), /absolute/);
});

test("suggestions name folders of software, not notes", () => {
  write(path.join(vault, "notes/a.md"), "a");
  write(path.join(vault, "tool/README.md"), "r");
  write(path.join(vault, "tool/package.json"), "{}");
  write(path.join(vault, "kit/LICENSE.md"), "l");
  const answer = routes.ignore_suggest({ root: vault }, context);
  assert.deepEqual(answer.suggested.map((s) => path.basename(s.path)).sort(), ["kit", "tool"]);
  assert.deepEqual(answer.ignore, { aiSuggested: [], files: [], folders: [], globs: [] });
});

test("an ignore.json the server cannot read is kept before it is replaced", async () => {
  const file = ignoreFilePath();
  write(file, '{"folders": null}');
  await routes.ignore_cascade({ path: path.join(vault, "a.md"), removeMemories: false }, context);
  const kept = fs.readdirSync(path.dirname(file)).filter((name) => name.startsWith("ignore.json.invalid-"));
  assert.equal(kept.length, 1);
  assert.equal(fs.readFileSync(path.join(path.dirname(file), kept[0]), "utf8"), '{"folders": null}');
  assert.deepEqual(JSON.parse(fs.readFileSync(file, "utf8")).files, [path.join(vault, "a.md")]);
});

test("a hide keeps every rule of an ignore.json written with a byte-order mark", async () => {
  const file = ignoreFilePath();
  const old = path.join(vault, "old");
  write(file, `\uFEFF{"folders": [${JSON.stringify(old)}], "globs": ["*.tmp.md"]}`);
  write(path.join(vault, "a.md"), "alpha");
  write(path.join(old, "b.md"), "alpha");
  write(path.join(vault, "draft.TMP.md"), "alpha");
  assert.equal(routes.build_index({ root: vault, force: true }, context).count, 1, "the rules apply");

  await routes.ignore_cascade({ path: path.join(vault, "a.md"), removeMemories: false }, context);
  assert.deepEqual(JSON.parse(fs.readFileSync(file, "utf8")), {
    aiSuggested: [], files: [path.join(vault, "a.md")], folders: [old], globs: ["*.tmp.md"],
  });
  assert.deepEqual(fs.readdirSync(path.dirname(file)).filter((n) => n.includes("invalid")), []);
});

test("a hide waits while another process holds ignore.json.lock", async () => {
  const file = ignoreFilePath();
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const held = fs.openSync(`${file}.lock`, "w");
  fsExt.flockSync(held, "ex");
  const note = path.join(vault, "a.md");
  const hide = routes.ignore_cascade({ path: note, removeMemories: false }, context);
  await new Promise((resolve) => setTimeout(resolve, 100));
  assert.equal(fs.existsSync(file), false, "nothing written while the lock is held");
  fs.closeSync(held);
  await hide;
  assert.deepEqual(JSON.parse(fs.readFileSync(file, "utf8")).files, [note]);
});

test("the note routes refuse a root outside the home folder and the memory locations", async () => {
  const outside = tempFolder();
  try {
    write(path.join(outside, "secret.md"), "the launch codes");
    fs.symlinkSync(outside, path.join(home, "linked"));
    for (const root of [outside, path.join(home, "linked"), path.join(home, "..", path.basename(outside))]) {
      for (const [route, params] of [
        ["build_index", { root }],
        ["search_notes", { root, q: "launch codes" }],
        ["search_semantic", { root, q: "launch codes", limit: 10 }],
        ["dedup", { root }],
      ])
        await assert.rejects(async () => routes[route](params, context), { message: OUTSIDE_SCOPE_TEXT }, `${route} ${root}`);
    }
    assert.equal(context.db.prepare("SELECT count(*) FROM notes").pluck().get(), 0);
  } finally {
    fs.rmSync(outside, { recursive: true, force: true });
  }
});
