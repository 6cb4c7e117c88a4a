import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { routes as uncheckedRoutes } from "../../entities/index.js";
import { startFakeModel } from "../fake_model_server.js";
import { memoryHome, write } from "../memories/helpers.js";
import { checkedRoutes } from "../helpers.js";
import { Worker } from "node:worker_threads";
import { writeMultilingualVault } from "../../../bench/multilingual_vault.js";

const routes = checkedRoutes(uncheckedRoutes);

// Three notes that name people and a company by wiki links and front matter.
function writeVault(vault) {
  write(path.join(vault, "n1.md"), [
    "---", "people: [Ada Lovelace]", "---", "# Work", "",
    "Ada Lovelace works at [[Analytical Engines]] on the difference project.",
  ].join("\n"));
  write(path.join(vault, "n2.md"), ["# Plans", "", "[[Ada]] met [[Charles Babbage]] to plan the engine budget."].join("\n"));
  write(path.join(vault, "n3.md"), [
    "---", "people: [Charles Babbage]", "---", "# Tools", "",
    "Charles Babbage uses [[Analytical Engines]] for every calculation now.",
  ].join("\n"));
}

async function builtHome(t) {
  const m = memoryHome();
  t.after(() => m.close());
  writeVault(m.vault);
  await m.build(m.vault);
  const call = (route, params = {}) => routes[route](params, m.context);
  return { m, call };
}

function byName(list, name) {
  return list.entities.find((e) => e.displayName === name);
}

test("a build over the stored memories gives entities whose relations the detail shows", async (t) => {
  const { m, call } = await builtHome(t);
  const built = await call("entities_build", { force: false });
  assert.equal(built.ok, true);
  assert.equal(built.total, 4);
  const active = m.context.db.prepare("SELECT count(*) FROM entities WHERE status = 'active'").pluck().get();
  assert.equal(built.brainPages, active + 2);

  const list = call("entities_list", { q: "", type: "", status: "", limit: 50, offset: 0, onlyLinked: false });
  assert.deepEqual(list.entities.map((e) => e.displayName).sort(),
    ["Ada", "Ada Lovelace", "Analytical Engines", "Charles Babbage"]);
  const ada = byName(list, "Ada Lovelace");
  assert.equal(ada.canonicalKey, "ada-lovelace");
  assert.equal(ada.type, "person");
  assert.equal(byName(list, "Analytical Engines").memoryCount, 2);
  assert.equal(byName(list, "Analytical Engines").inferred, false);
  assert.equal(list.pendingReview, 2);
  // The entities screen lists with status "active", as the program relays it: the guesses are among them.
  const screen = call("entities_list", { q: "", type: "", status: "active", limit: 50, offset: 0, onlyLinked: false });
  assert.deepEqual(screen.entities.map((e) => e.displayName).sort(), list.entities.map((e) => e.displayName).sort());
  assert.equal(screen.entities.filter((e) => e.inferred && !e.userConfirmed && !e.autoResolved).length, 2);
  // The merge and connection pickers search as the program relays them, eight at a time: a guess is found.
  const picked = call("entities_list", { q: "Ada", type: "", status: "active", limit: 8, offset: 0, onlyLinked: false });
  assert.deepEqual(picked.entities.map((e) => [e.displayName, e.inferred]).sort(), [["Ada Lovelace", true], ["Ada", true]]);
  assert.deepEqual(
    call("entities_list", { q: "", type: "", status: "suggested", limit: 50, offset: 0, onlyLinked: false }).entities
      .map((e) => e.inferred),
    [true, true],
  );

  const detail = call("entity_detail", { key: "ada-lovelace", id: null }).entity;
  assert.deepEqual(detail.neighbors.map((n) => [n.displayName, n.relation, n.direction]),
    [["Analytical Engines", "works_at", "out"]]);
  assert.equal(detail.memories[0].sourcePath, path.join(m.vault, "n1.md"));
  assert.deepEqual(detail.notes.map((n) => n.title), ["Work"]);
  const engines = call("entity_detail", { key: "analytical-engines", id: null }).entity;
  assert.deepEqual(engines.neighbors.map((n) => [n.displayName, n.relation, n.direction]).sort(),
    [["Ada Lovelace", "works_at", "in"], ["Charles Babbage", "uses", "in"]]);
  const bundle = call("entity_bundle", { key: "analytical-engines", id: null, includeHierarchy: null }).bundle;
  assert.deepEqual(bundle.relationships.map((r) => [r.from.displayName, r.relation, r.to.displayName, r.userState]).sort(),
    [["Ada Lovelace", "works_at", "Analytical Engines", "suggested"], ["Charles Babbage", "uses", "Analytical Engines", "suggested"]]);

  const pages = call("brain_pages_list");
  assert.equal(pages.ready, true);
  assert.ok(pages.pages.some((p) => p.relPath === "company/analytical-engines.md" || p.relPath === "topic/analytical-engines.md"));
  const page = call("brain_page_read", { relPath: pages.pages.find((p) => p.relPath.endsWith("analytical-engines.md")).relPath });
  assert.equal(page.ok, true);
  assert.match(page.content, /^# Analytical Engines/);

  // A second build finds the same graph again, leaves the pages that did
  // not change as they are, and takes out the page of an entity gone.
  const pageFile = path.join(pages.dir, pages.pages.find((p) => p.relPath.endsWith("analytical-engines.md")).relPath);
  const stale = path.join(pages.dir, "person", "someone-gone.md");
  fs.writeFileSync(stale, "# Someone gone\n");
  const past = new Date(Math.floor(Date.now() / 1000) * 1000 - 60_000);
  fs.utimesSync(pageFile, past, past);
  await call("entities_build", { force: true });
  assert.equal(call("entities_list", {}).total, 4);
  assert.equal(fs.statSync(pageFile).mtimeMs, past.getTime());
  assert.equal(fs.existsSync(stale), false);
});

test("a rename changes the canonical key and a merge leaves one entity with both aliases", async (t) => {
  const { call } = await builtHome(t);
  await call("entities_build", { force: false });
  const renamed = call("entity_rename", { key: "charles-babbage", id: null, name: "  Charles B. " });
  assert.equal(renamed.ok, true);
  assert.equal(renamed.canonicalKey, "charles-b");
  const list = call("entities_list", { q: "", status: "" });
  assert.equal(byName(list, "Charles B.").canonicalKey, "charles-b");
  assert.equal(list.entities.some((e) => e.canonicalKey === "charles-babbage"), false);
  assert.equal(call("entity_detail", { key: "charles-babbage" }).entity, null);
  // The old name still finds it.
  assert.equal(call("entities_resolve", { text: "charles babbage" }).best.canonicalKey, "charles-b");

  const suggestions = call("entity_merge_suggestions").suggestions;
  const pair = suggestions.find((s) => s.loserKey === "ada" && s.survivorKey === "ada-lovelace");
  assert.ok(pair, JSON.stringify(suggestions));
  const merged = call("entity_merge", { survivorKey: pair.survivorKey, survivorId: null, loserKey: pair.loserKey, loserId: null, keepName: null });
  assert.equal(merged.ok, true);
  const after = call("entities_list", { q: "ada", status: "" });
  assert.deepEqual(after.entities.map((e) => e.canonicalKey), ["ada-lovelace"]);
  const detail = call("entity_detail", { key: "ada-lovelace" }).entity;
  assert.deepEqual(detail.aliases.map((a) => a.alias).sort(), ["Ada", "Ada Lovelace"]);
  assert.equal(detail.memoryCount, 2);
  assert.deepEqual(detail.neighbors.map((n) => n.displayName).sort(), ["Analytical Engines", "Charles B."]);
  assert.equal(call("entity_merge_suggestions").suggestions.some((s) => s.loserKey === "ada"), false);
});

test("edits refuse what they cannot do and a deleted entity stays deleted across builds", async (t) => {
  const { call } = await builtHome(t);
  await call("entities_build", {});
  assert.deepEqual(call("entity_rename", { key: "ada", name: " " }), { ok: false, error: "Give it a name first." });
  assert.equal(call("entity_confirm", { key: "nobody" }).ok, false);
  assert.equal(call("entity_retype", { key: "ada", type: "wizard" }).ok, false);
  assert.equal(call("entity_retype", { key: "ada", type: "person" }).entity.type, "person");
  assert.equal(call("entity_delete", { key: "ada" }).ok, true);
  await call("entities_build", { force: true });
  assert.equal(call("entities_list", {}).entities.some((e) => e.canonicalKey === "ada"), false);

  const added = call("entity_manual_add", { name: "Difference Project", type: null, root: null });
  assert.equal(added.ok, true);
  assert.equal(added.linked, 1);
  assert.equal(added.entity.type, "other");
  assert.equal(call("entity_manual_add", { name: "difference  project" }).ok, false);
  const rel = call("entity_add_relationship", { fromKey: "difference-project", toKey: "analytical-engines", relation: "part_of" });
  assert.equal(rel.ok, true);
  assert.equal(call("entity_set_relationship", { relId: rel.relId, state: "denied" }).ok, true);
  assert.deepEqual(call("entity_detail", { key: "difference-project" }).entity.neighbors, []);
  const memoryId = call("entity_detail", { key: "difference-project" }).entity.memories[0].id;
  call("entity_detach", { key: "difference-project", memoryId });
  assert.equal(call("entity_detail", { key: "difference-project" }).entity.memoryCount, 0);
});

test("the inbox offers found-once entities and merges, and settles them", async (t) => {
  const { call } = await builtHome(t);
  await call("entities_build", {});
  const inbox = call("inbox_list");
  assert.equal(inbox.counts.total, inbox.approvals.length + inbox.questions.length);
  assert.ok(inbox.questions.some((q) => q.id === "aboutme:missing:timezone"));
  const merge = inbox.approvals.find((a) => a.payload?.kind === "merge_entities");
  assert.ok(merge);
  const after = call("inbox_resolve", { id: merge.id, action: "dismiss", answer: null });
  assert.equal(after.approvals.some((a) => a.id === merge.id), false);
  const entity = after.approvals.find((a) => a.kind === "entity");
  call("inbox_resolve", { id: entity.id, action: "approve" });
  assert.equal(call("entity_detail", { id: entity.entity.id }).entity.userConfirmed, true);
});

test("each profile question says which field it asks for, in the identity table's words", async (t) => {
  const { call } = await builtHome(t);
  const asked = call("inbox_list").questions.map((q) => [q.id, q.title, q.question, q.payload.label, q.payload.section]);
  assert.deepEqual(asked, [
    ["aboutme:missing:preferred_name", "Preferred name", "What name should other AI tools retrieve for you from Tavro?",
      "Preferred name", "Identity"],
    ["aboutme:missing:company", "Company", "Which company should Tavro attach to your profile by default?", "Company", "Identity"],
    ["aboutme:missing:role_title", "Role/title",
      "Which role or title should be available for bios, docs, and introductions?", "Role/title", "Identity"],
    ["aboutme:missing:timezone", "Time zone", "Which time zone should Tavro save for scheduling and calendar workflows?",
      "Time zone", "Scheduling"],
  ]);
});

test("extraction asks the configured model for types and relations", async (t) => {
  const model = await startFakeModel({
    reply: (request) => {
      const prompt = request.body.messages.at(-1).content;
      if (!prompt.includes("Charles Babbage uses")) return "no json here";
      return JSON.stringify({
        entities: [{ name: "Analytical Engines", type: "company" }],
        relationships: [{ from: "Charles Babbage", to: "Analytical Engines", relation: "client_of" },
          { from: "Charles Babbage", to: "Nobody", relation: "uses" }],
      });
    },
  });
  t.after(() => model.close());
  const { m, call } = await builtHome(t);
  fs.writeFileSync(path.join(m.dataDir, "local-models.json"),
    JSON.stringify({ aiMode: "local", chatProvider: "ollama", chatModel: "tiny", ollamaHost: model.url }));
  const extracted = await call("entities_extract", { root: null, maxNotes: null });
  assert.equal(extracted.ok, true);
  assert.equal(extracted.summary.entitiesTyped, 1);
  assert.equal(m.context.progress.snapshot().entities.phase, "done");
  assert.equal(m.context.progress.snapshot().entities.op, "extract");
  const engines = call("entity_detail", { key: "analytical-engines" }).entity;
  assert.equal(engines.type, "company");
  // The memory build linked the words' relations already; the model's is added.
  const relations = engines.neighbors.map((n) => [n.displayName, n.relation]);
  assert.deepEqual(relations.filter(([, relation]) => relation === "client_of"), [["Charles Babbage", "client_of"]]);
  assert.equal(relations.some(([name]) => name === "Nobody"), false);
});

test("a brain page read stays inside the pages folder", async (t) => {
  const { m, call } = await builtHome(t);
  await call("entities_build", {});
  const outside = path.join(m.home, "secret.md");
  write(outside, "secret");
  fs.symlinkSync(outside, path.join(m.dataDir, "brain-pages", "link.md"));
  fs.symlinkSync(m.home, path.join(m.dataDir, "brain-pages", "up"));
  const refused = { ok: false, error: "That page is not in the brain pages folder." };
  for (const relPath of [outside, "../secret.md", "person/../../secret.md", "link.md", "up/secret.md", "INDEX.txt", "", 7]) {
    const answer = call("brain_page_read", { relPath });
    assert.equal(answer.ok, false, String(relPath));
    assert.equal(answer.content, undefined);
  }
  assert.deepEqual(call("brain_page_read", { relPath: "up/secret.md" }), refused);
  assert.equal(call("brain_page_read", { relPath: "INDEX.md" }).ok, true);
});

test("every memory build that reads notes builds the entities too: people, companies and projects, never attachments", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  write(path.join(m.vault, "team.md"), [
    "---", "people: [Grace Hopper]", "---", "# Team", "",
    "Grace Hopper works at Northwind Labs and leads the Beacon project this year.", "",
    "Open the settings from the cog in the sidebar of the window. ![[lucide-cog.svg]]", "",
    "The recording [[Mother of All Demos (1968).ogg]] shows the first mouse ever used.",
  ].join("\n"));
  // What an older build made of an icon's name, linked to a memory still there.
  await m.build(m.vault);
  const call = (route, params = {}) => routes[route](params, m.context);
  const listed = () => call("entities_list", { q: "", type: "", status: "", limit: 50, offset: 0, onlyLinked: false })
    .entities.map((e) => `${e.displayName}:${e.type}`).sort();
  assert.deepEqual(listed(), ["Beacon:project", "Grace Hopper:person", "Northwind Labs:company"]);
  assert.equal(m.context.progress.snapshot().entities.phase, "done");

  const memory = m.context.db.prepare("SELECT id FROM memories WHERE text LIKE 'Open the settings%'").pluck().get();
  const icon = m.context.db.prepare(
    "INSERT INTO entities (canonical_key, name, type, status, origin, confirmed, created_at, updated_at) VALUES ('lucide-cog-svg', 'lucide-cog.svg', 'topic', 'active', 'build', 0, 0, 0)",
  ).run().lastInsertRowid;
  m.context.db.prepare("INSERT INTO entity_memories (entity_id, memory_id) VALUES (?, ?)").run(icon, memory);
  write(path.join(m.vault, "more.md"), "Grace Hopper joined the Beacon project review on Monday.");
  await m.build(m.vault);
  assert.deepEqual(listed(), ["Beacon:project", "Grace Hopper:person", "Northwind Labs:company"], "an older build's icon entity goes");
  const grace = call("entity_detail", { key: "grace-hopper" }).entity;
  assert.ok(grace.memories.some((mem) => mem.text === "Grace Hopper joined the Beacon project review on Monday."));
});

test("two entity builds at once, the one after a memory build and one the user starts, both finish with one graph", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  writeMultilingualVault(m.vault, { count: 120 });
  await m.build(m.vault);
  const single = m.context.db.prepare("SELECT canonical_key FROM entities WHERE status != 'deleted' ORDER BY canonical_key").pluck().all();
  const graphBuild = new URL("../../entities/graph_build.js", import.meta.url).href;
  const dbModule = new URL("../../core/db.js", import.meta.url).href;
  const builds = [0, 1].map(() => new Promise((resolve) => {
    const worker = new Worker(
      `const { parentPort, workerData } = require("node:worker_threads");
       Promise.all([import(${JSON.stringify(graphBuild)}), import(${JSON.stringify(dbModule)})]).then(async ([g, d]) => {
         const db = d.openDatabase(workerData.dataDir);
         const answer = await g.routes.entities_build({ force: false }, { db, dataDir: workerData.dataDir, log: () => {} })
           .then((a) => a.ok, (e) => e.message);
         db.close();
         parentPort.postMessage(answer);
       });`,
      { eval: true, workerData: { dataDir: m.dataDir } },
    );
    worker.once("message", resolve);
  }));
  assert.deepEqual(await Promise.all(builds), [true, true]);
  assert.deepEqual(m.context.db.prepare("SELECT canonical_key FROM entities WHERE status != 'deleted' ORDER BY canonical_key").pluck().all(), single);
});
