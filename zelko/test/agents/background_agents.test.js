// The background agents act only while switched on and under their rules,
// as agents.json of the data folder says, and note what they did last there.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { agentChoice, noteAgentActivity } from "../../agents/background_agents.js";
import { buildRunner } from "../../memories/build_runner.js";
import { indexRoot } from "../../notes/store.js";
import { buildChangedNotes } from "../../memories/note_watch.js";
import { startFakeModel } from "../fake_model_server.js";
import { eventually } from "../helpers.js";
import { makePdf } from "../notes/make_pdf.js";
import { packsHome } from "../packs/helpers.js";
import { memoryHome, write } from "../memories/helpers.js";

const ABOUT_AUTHOR = "Only remember facts about the note author: their life, work, decisions, preferences, people and plans.";
const SKIP_REFERENCE = "Ignore copied articles, documentation, recipes and other reference material that says nothing about the author.";

const agentsFile = (m) => path.join(m.dataDir, "agents.json");
const writeAgents = (m, agents) => write(agentsFile(m), JSON.stringify({ agents }));
const activity = (m, id) => JSON.parse(fs.readFileSync(agentsFile(m), "utf8")).agents[id]?.activity ?? [];

async function lookForChanges(m) {
  const looked = buildChangedNotes(m.context);
  await buildRunner(m.context).finished();
  return looked;
}

test("the keeper's switch and rules read as the program stores them", () => {
  const m = memoryHome();
  const cases = [
    ["no file", null, { enabled: true, rules: [ABOUT_AUTHOR, SKIP_REFERENCE] }],
    ["off, one built-in rule off, custom rules on and off", {
      agents: { keeper: { enabled: false, disabledBuiltinRules: ["about-author"], customRules: [
        { id: "c1", text: "Never remember anything about health", enabled: true }, { id: "c2", text: "Skip recipes", enabled: false },
      ] } },
    }, { enabled: false, rules: [SKIP_REFERENCE, "Never remember anything about health"] }],
    ["a switch that is no boolean", { agents: { keeper: { enabled: "no" } } }, { enabled: true, rules: [ABOUT_AUTHOR, SKIP_REFERENCE] }],
    ["the older list form", [{ id: "keeper", on: false, custom: ["No health", 3] }], { enabled: false, rules: [ABOUT_AUTHOR, SKIP_REFERENCE, "No health"] }],
  ];
  try {
    for (const [name, file, expected] of cases) {
      fs.rmSync(agentsFile(m), { force: true });
      if (file) write(agentsFile(m), JSON.stringify(file));
      assert.deepEqual(agentChoice(m.dataDir, "keeper"), expected, name);
    }
    assert.equal(agentChoice(m.dataDir, "tidier").enabled, false, "the tidier is off unless turned on");
  } finally {
    m.close();
  }
});

test("an agents.json that cannot be read keeps every agent off and says how to mend it", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  write(path.join(m.vault, "a.md"), "The gate opens at seven every morning.");
  const badBytes = Buffer.from([0x7b, 0x22, 0xff, 0x22, 0x3a, 0x31, 0x7d]);
  for (const [name, text] of [["not JSON", "{\"agents\": {"], ["agents not an object", '{"agents": []}'], ["a bare number", "3"], ["malformed UTF-8", badBytes]]) {
    write(agentsFile(m), text);
    for (const id of ["indexer", "keeper", "pdf", "scout", "claudemode"]) {
      const choice = agentChoice(m.dataDir, id);
      assert.equal(choice.enabled, false, `${name}: ${id}`);
      assert.match(choice.error, /so no background agent runs\. Fix the file or remove it to start again from the defaults\.$/, name);
    }
    assert.equal(await lookForChanges(m), false, `${name}: nothing looks for changed notes`);
    assert.deepEqual(fs.readFileSync(agentsFile(m)), Buffer.from(text), `${name}: the file is left as it is`);
  }
  assert.deepEqual(m.call("memories_list", {}).memories, []);
  write(agentsFile(m), '\uFEFF{"agents": {"keeper": {"enabled": false}}}');
  assert.deepEqual(agentChoice(m.dataDir, "keeper"), { enabled: false, rules: [ABOUT_AUTHOR, SKIP_REFERENCE] }, "a byte-order mark is read past");
});

test("the keeper switched off builds nothing new from changed notes; switched on it builds them and says so", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  write(path.join(m.vault, "a.md"), "The gate opens at seven every morning.");
  writeAgents(m, { keeper: { enabled: false }, indexer: { enabled: false }, pdf: { enabled: false } });
  assert.equal(await lookForChanges(m), false, "with the keeper, the indexer and the PDF converter off nothing looks");
  writeAgents(m, { keeper: { enabled: false } });
  assert.equal(await lookForChanges(m), true);
  assert.deepEqual(m.call("memories_list", {}).memories, []);
  assert.deepEqual(activity(m, "keeper"), []);

  writeAgents(m, { keeper: { enabled: true, disabledBuiltinRules: ["about-author", "skip-reference"] } });
  await lookForChanges(m);
  assert.deepEqual(m.call("memories_list", {}).memories.map((mem) => mem.text), ["The gate opens at seven every morning."]);
  assert.deepEqual(activity(m, "keeper").map((line) => line.text), ["Built 1 memory from 1 changed note."]);

  // With rules and no model, the plain extractor runs and the line says the rules need one.
  writeAgents(m, { keeper: { enabled: true } });
  write(path.join(m.vault, "b.md"), "The shop closes at noon on Sundays.");
  await lookForChanges(m);
  assert.equal(activity(m, "keeper")[0].text, "Built 1 memory from 1 changed note. Your rules need a model: set one up in AI and models.");
});

test("a keeper rule goes to the model and changes what a build extracts", async (t) => {
  const HEALTH = "Never remember anything about health";
  const model = await startFakeModel({
    reply: (request) => {
      const system = request.body.messages.find((message) => message.role === "system")?.content ?? "";
      const memories = [{ text: "Ana runs the Leeds office", kind: "fact" }];
      if (!system.includes(HEALTH)) memories.push({ text: "Ana has asthma", kind: "fact" });
      return JSON.stringify(memories);
    },
  });
  const m = memoryHome();
  t.after(async () => {
    await m.close();
    await model.close();
  });
  fs.writeFileSync(path.join(m.dataDir, "local-models.json"),
    JSON.stringify({ aiMode: "local", chatProvider: "ollama", chatModel: "llama3.2:3b", ollamaHost: model.url }));
  write(path.join(m.vault, "ana.md"), "Ana runs the Leeds office. She has asthma.");
  const built = async () => {
    await lookForChanges(m);
    return m.call("memories_list", {}).memories.map((mem) => mem.text).sort();
  };

  writeAgents(m, { keeper: { enabled: true } });
  assert.deepEqual(await built(), ["Ana has asthma", "Ana runs the Leeds office"]);
  const system = model.requests[0].body.messages.find((message) => message.role === "system").content;
  assert.ok(system.includes(ABOUT_AUTHOR) && system.includes(SKIP_REFERENCE), "the built-in rules go to the model");

  writeAgents(m, { keeper: { enabled: true, customRules: [{ id: "c1", text: HEALTH, enabled: true }] } });
  write(path.join(m.vault, "ana.md"), "Ana runs the Leeds office. She still has asthma.");
  assert.deepEqual(await built(), ["Ana runs the Leeds office"]);
  assert.equal(activity(m, "keeper")[0].text, "Built 1 memory from 1 changed note.");
});

test("the Search indexer keeps the notes index following the files only while on, and says what it did", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  write(path.join(m.vault, "a.md"), "# A\n\nFirst note.");
  indexRoot(m.context.db, m.vault, { dataDir: m.dataDir });
  const indexed = () => m.context.db.prepare("SELECT rel FROM notes WHERE root = ? ORDER BY rel").pluck().all(m.vault);
  assert.deepEqual(indexed(), ["a.md"]);

  writeAgents(m, { indexer: { enabled: false }, keeper: { enabled: true } });
  write(path.join(m.vault, "b.md"), "# B\n\nSecond note.");
  assert.equal(await lookForChanges(m), true, "the keeper still looks");
  assert.deepEqual(indexed(), ["a.md"], "with the indexer off the index stays as it was");
  assert.deepEqual(activity(m, "indexer"), []);

  writeAgents(m, { indexer: { enabled: true }, keeper: { enabled: false }, pdf: { enabled: false } });
  fs.rmSync(path.join(m.vault, "a.md"));
  assert.equal(await lookForChanges(m), true);
  assert.deepEqual(indexed(), ["b.md"]);
  assert.deepEqual(activity(m, "indexer").map((line) => line.text), ["Brought search up to date with 2 changed notes."]);
  await lookForChanges(m);
  assert.equal(activity(m, "indexer").length, 1, "a look that changes nothing adds no line");
});

test("the Search indexer works without a confirmed memory scope", async (t) => {
  const m = memoryHome({ scope: false });
  t.after(() => m.close());
  const notes = path.join(m.home, "notes");
  write(path.join(notes, "a.md"), "# A\n\nFirst note.");
  indexRoot(m.context.db, notes, { dataDir: m.dataDir });
  write(path.join(notes, "b.md"), "# B\n\nSecond note.");
  assert.equal(await lookForChanges(m), true);
  assert.equal(m.context.db.prepare("SELECT count(*) FROM notes WHERE root = ?").pluck().get(notes), 2);
  writeAgents(m, { indexer: { enabled: false } });
  assert.equal(await lookForChanges(m), false, "with the indexer off nothing looks");
});

test("what an agent did last is added newest first, twenty kept, with the file's other members untouched", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  write(agentsFile(m), JSON.stringify({ version: 2, agents: { pdf: { enabled: false, customRules: [], disabledBuiltinRules: [], activity: [] } } }));
  for (let i = 0; i < 22; i += 1) await noteAgentActivity(m.dataDir, "pdf", `line ${i} ${"x".repeat(200)}`, 1000 + i);
  const store = JSON.parse(fs.readFileSync(agentsFile(m), "utf8"));
  assert.equal(store.version, 2);
  assert.equal(store.agents.pdf.enabled, false);
  assert.equal(store.agents.pdf.activity.length, 20);
  assert.deepEqual([store.agents.pdf.activity[0].ts, store.agents.pdf.activity[0].text.length], [1021, 140]);
  assert.equal(fs.statSync(agentsFile(m)).mode & 0o777, 0o600);
  // A file the program would not read as the store is never replaced by a line.
  write(agentsFile(m), "not json");
  assert.equal(await noteAgentActivity(m.dataDir, "pdf", "ignored"), false);
  assert.equal(fs.readFileSync(agentsFile(m), "utf8"), "not json");
});

test("the Interests scout feeds the discovery suggestions only while switched on, and says what it suggested", async (t) => {
  const m = packsHome();
  t.after(() => m.close());
  write(path.join(m.vault, "a.md"), "# A\n\nWe agreed that [[Atlas]] ships from [[Berlin]].\n");
  write(path.join(m.vault, "b.md"), "# B\n\nThe [[Atlas]] budget was approved in [[Berlin]].\n");
  await m.build(m.vault);
  writeAgents(m, { scout: { enabled: false } });
  for (const route of ["discover_get", "discover_refresh"])
    assert.deepEqual(m.pack(route, route === "discover_refresh" ? { root: m.vault, force: true } : {}),
      { niches: [], summary: "The Interests scout is off, so it suggests nothing.", suggestions: [] }, route);
  write(agentsFile(m), "{");
  assert.match(m.pack("discover_get").summary, /^agents\.json is not valid JSON, so no background agent runs\./);
  writeAgents(m, { scout: { enabled: true } });
  assert.deepEqual(m.pack("discover_get").niches, ["Atlas", "Berlin"]);
  assert.ok(await eventually(() => activity(m, "scout").length === 1));
  assert.equal(activity(m, "scout")[0].text, "Suggested 2 opinions to react to, about Atlas, Berlin");
});

test("the PDF converter turns new PDFs in the memory locations into notes while on, leaving large ones for the user", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  const pdf = path.join(m.vault, "results.pdf");
  fs.writeFileSync(pdf, makePdf(["Revenue grew by 12 percent in the last quarter."]));
  const large = path.join(m.vault, "scans", "archive.pdf");
  fs.mkdirSync(path.dirname(large));
  fs.writeFileSync(large, makePdf(["Old scans"]));
  fs.truncateSync(large, 21 * 1024 * 1024);

  writeAgents(m, { pdf: { enabled: false } });
  await lookForChanges(m);
  assert.equal(fs.existsSync(path.join(m.vault, "results.md")), false);

  writeAgents(m, { pdf: { enabled: true } });
  await lookForChanges(m);
  assert.match(fs.readFileSync(path.join(m.vault, "results.md"), "utf8"), /Revenue grew by 12 percent/);
  assert.equal(fs.existsSync(path.join(m.vault, "scans", "archive.md")), false);
  assert.deepEqual(activity(m, "pdf").map((line) => line.text), ["Turned 1 new PDF into notes; 1 large PDF waits for you in Notes."]);
  assert.ok(m.call("memories_list", {}).memories.some((mem) => mem.text.includes("Revenue grew by 12 percent")), "the keeper builds the new note");

  // The large one is asked about once; without the built-in rule it is converted like any other.
  await lookForChanges(m);
  assert.equal(activity(m, "pdf").length, 1);
  writeAgents(m, { pdf: { enabled: true, disabledBuiltinRules: ["ask-large"] } });
  buildRunner(m.context).pdfTried.length = 0;
  await lookForChanges(m);
  assert.equal(activity(m, "pdf")[0].text, "Turned 1 new PDF into notes.");
  assert.ok(fs.existsSync(path.join(m.vault, "scans", "archive.md")));
});

test("the Note tidier, off by default, tags notes new since the last look through the model, a snapshot first", async (t) => {
  const model = await startFakeModel({
    reply: (request) => {
      const system = request.body.messages.find((message) => message.role === "system")?.content ?? "";
      if (system.includes("You suggest topic tags")) return system.includes("never tag meeting notes") && request.body.messages.at(-1).content.includes("Meeting") ? "[]" : '["Garden", "tomato plants"]';
      return "[]";
    },
  });
  const m = memoryHome();
  t.after(async () => {
    await m.close();
    await model.close();
  });
  fs.writeFileSync(path.join(m.dataDir, "local-models.json"),
    JSON.stringify({ aiMode: "local", chatProvider: "ollama", chatModel: "llama3.2:3b", ollamaHost: model.url }));
  write(path.join(m.vault, "old.md"), "Notes from before the tidier looked.");
  await lookForChanges(m);
  const snapshots = () => (fs.existsSync(path.join(m.dataDir, "snapshots")) ? fs.readdirSync(path.join(m.dataDir, "snapshots")) : []);

  const garden = path.join(m.vault, "garden.md");
  write(garden, "Tomatoes along the south wall.");
  await lookForChanges(m);
  assert.equal(fs.readFileSync(garden, "utf8"), "Tomatoes along the south wall.", "off by default");

  writeAgents(m, { tidier: { enabled: true, customRules: [{ id: "c1", text: "never tag meeting notes", enabled: true }] } });
  const beans = path.join(m.vault, "beans.md");
  const meeting = path.join(m.vault, "meeting.md");
  const tagged = path.join(m.vault, "tagged.md");
  write(beans, "---\ntitle: Beans\n---\nRunner beans by the fence.");
  write(meeting, "# Meeting\n\nWe met about the fence.");
  write(tagged, "Peas already have a #garden tag.");
  await lookForChanges(m);
  assert.equal(fs.readFileSync(beans, "utf8"), "---\ntags: [garden, tomato-plants]\ntitle: Beans\n---\nRunner beans by the fence.");
  assert.equal(fs.readFileSync(meeting, "utf8"), "# Meeting\n\nWe met about the fence.", "the rule went to the model");
  assert.equal(fs.readFileSync(tagged, "utf8"), "Peas already have a #garden tag.");
  assert.equal(fs.readFileSync(path.join(m.vault, "old.md"), "utf8"), "Notes from before the tidier looked.");
  const kept = snapshots();
  assert.equal(kept.length, 1);
  assert.equal(fs.readFileSync(path.join(m.dataDir, "snapshots", kept[0]), "utf8"), "---\ntitle: Beans\n---\nRunner beans by the fence.");
  assert.equal(activity(m, "tidier")[0].text, "Added topic tags to 1 new note.");
});
