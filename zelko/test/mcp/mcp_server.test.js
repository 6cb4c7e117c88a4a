// Our MCP server as an AI app meets it: the real script started from the
// entry the AI apps get, spoken to by the SDK's own client over stdio, on a
// small vault, beside our real Zelko server on the same database.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { issueAgentKey, revokeAgentKey } from "../../agents/agent_keys.js";
import { mcpServerEntry } from "../../agents/home.js";
import { probeMcpServer } from "../../agents/mcp_probe.js";
import { openDatabase } from "../../core/db.js";
import { migrate } from "../../core/migrate.js";
import { addMemory, memoryWriter } from "../../memories/store.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { routes as auditRoutes } from "../../account/audit_routes.js";
import { TOOLS } from "../../mcp/catalogue.js";
import { KEY_REFUSED_TEXT, SWITCHED_OFF_TEXT, TOOL_OFF_TEXT } from "../../mcp/server.js";
import { startFakeModel } from "../fake_model_server.js";
import { post, startServer, tempFolder } from "../helpers.js";

const SCRIPT = path.resolve(import.meta.dirname, "../../mcp/tavro-mcp.js");
const BLOCKED = "Zanzibar";

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

// A vault with a shared note, a note in a private folder, a note naming the
// blocked word in its text and one naming it only inside a code block; and
// memories drawn from them, one of a hidden kind.
function vaultFixture(t) {
  const root = tempFolder();
  const home = path.join(root, "home");
  const dataDir = path.join(home, ".tavro");
  const vault = path.join(home, "vault");
  const notes = {
    garden: path.join(vault, "garden.md"),
    diary: path.join(vault, "private", "diary.md"),
    ledger: path.join(vault, "ledger.md"),
    snippets: path.join(vault, "snippets.md"),
  };
  write(notes.garden, "# Garden plans\n\nPlant tomatoes with Ada in spring. #garden\n");
  write(notes.diary, "# Diary\n\nTomatoes taste of secrets this year. #garden #secret\n");
  write(notes.ledger, `# Ledger\n\nTomatoes shipped to ${BLOCKED} cost too much. #money\n`);
  write(notes.snippets, `# Snippets\n\nTomatoes soup.\n\n\`\`\`\nzanzibar tomatoes\n\`\`\`\n`);
  write(path.join(dataDir, "memory-scope.json"), JSON.stringify({ confirmed: true, folders: [vault] }));
  write(path.join(dataDir, "mcp.json"), JSON.stringify({
    enabled: true, tools: {}, kinds: { preference: false },
    blockedWords: [BLOCKED.toLowerCase()], privateFolders: [path.join(vault, "private")],
  }));
  const db = openDatabase(dataDir);
  migrate(db, SUBSYSTEMS);
  const writer = memoryWriter(db);
  const fact = (text, entities = []) => ({ text, kind: "fact", confidence: 0.9, importance: 3, entities });
  const sourceOf = (file, title) => ({ path: file, title, date: null, dateSource: null, size: 1, mtime: 1 });
  writer.write(sourceOf(notes.garden, "Garden plans"), [fact("Ada grows tomatoes in spring", [{ name: "Ada", type: "person" }])], "plain");
  writer.write(sourceOf(notes.diary, "Diary"), [fact("Tomatoes are the user's secret passion")], "plain");
  const ids = {
    blocked: addMemory(db, { text: `Tomatoes come from ${BLOCKED}`, kind: "fact", sourceTitle: "Pack", extractor: "pack" }),
    hiddenKind: addMemory(db, { text: "Prefers cherry tomatoes", kind: "preference", sourceTitle: "Pack", extractor: "pack" }),
    private: db.prepare("SELECT id FROM memories WHERE source_path = ?").get(notes.diary).id,
    shared: db.prepare("SELECT id FROM memories WHERE source_path = ?").get(notes.garden).id,
  };
  t.after(() => {
    db.close();
    fs.rmSync(root, { recursive: true, force: true });
  });
  return { root, home, dataDir, vault, notes, db, ids, policyFile: path.join(dataDir, "mcp.json") };
}

async function connect(t, fixture, agentKey) {
  const entry = mcpServerEntry(fixture.dataDir, agentKey, { env: { TAVRO_MCP_ENTRY: SCRIPT } });
  const transport = new StdioClientTransport({
    command: entry.command, args: entry.args, env: { PATH: process.env.PATH, HOME: fixture.home, ...entry.env }, stderr: "pipe",
  });
  const client = new Client({ name: "test-app", version: "1.0.0" });
  await client.connect(transport);
  t.after(() => client.close());
  return client;
}

async function call(client, name, args = {}) {
  const result = await client.callTool({ name, arguments: args });
  const text = result.content.map((part) => part.text).join("\n");
  return { error: result.isError === true, text, data: result.isError ? null : JSON.parse(text) };
}

async function toolNames(client) {
  return (await client.listTools()).tools.map((tool) => tool.name);
}

test("the tools are the catalogue's, marked as the policy screen and the instructions promise", async (t) => {
  const fixture = vaultFixture(t);
  fs.rmSync(fixture.policyFile);
  const client = await connect(t, fixture);
  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((tool) => tool.name), [
    "search_notes", "read_note", "related_notes", "recent_notes", "list_tags", "ask_notes",
    "recall_memories", "get_memory_source", "memory_stats", "update_memory", "forget_memory", "create_note",
  ]);
  assert.deepEqual(tools.filter((tool) => tool.annotations.destructiveHint).map((tool) => tool.name), []);
  const reading = tools.filter((tool) => tool.annotations.readOnlyHint).map((tool) => tool.name);
  assert.equal(reading.length, 9);
  assert.ok(!reading.includes("create_note") && !reading.includes("update_memory"));
  assert.match(client.getInstructions(), /They only suggest: each change waits for your approval in Tavro's inbox\./);

  // A data folder the Zelko server has never opened: the MCP server makes the tables itself.
  fs.writeFileSync(fixture.policyFile, "{}");
  const fresh = path.join(fixture.root, "fresh");
  // A loaded test machine may take longer than a user's to start it.
  const env = { PATH: process.env.PATH, HOME: fixture.home, TAVRO_MCP_ENTRY: SCRIPT, TAVRO_MCP_NODE: process.execPath };
  const probe = await probeMcpServer(fresh, env, { timeoutMs: 90_000 });
  assert.deepEqual({ ok: probe.ok, toolCount: probe.toolCount }, { ok: true, toolCount: TOOLS.length });
  const made = openDatabase(fresh);
  t.after(() => made.close());
  assert.ok(made.prepare("SELECT count(*) AS n FROM schema_migrations WHERE module = 'memories'").get().n > 0);
});

test("answers hold shared notes and memories, never a private folder, a blocked word or a hidden kind", async (t) => {
  const fixture = vaultFixture(t);
  const { notes, ids } = fixture;
  const client = await connect(t, fixture);

  const search = await call(client, "search_notes", { query: "tomatoes" });
  assert.deepEqual(search.data.notes.map((note) => note.path), [notes.garden]);
  assert.deepEqual(search.data.memories.map((memory) => memory.id), [ids.shared]);

  const calls = [
    ["search_notes", { query: "tomatoes" }],
    ["search_notes", { query: "secret" }],
    ["read_note", { path: notes.garden }],
    ["read_note", { path: notes.diary }],
    ["read_note", { path: notes.ledger }],
    ["read_note", { path: notes.snippets }],
    ["read_note", { path: path.join(fixture.vault, "private", "..", "private", "diary.md") }],
    ["related_notes", { path: notes.garden }],
    ["recent_notes", { limit: 50 }],
    ["list_tags", {}],
    ["recall_memories", { query: "tomatoes" }],
    ["recall_memories", {}],
    ["recall_memories", { entity: "ada" }],
    ["recall_memories", { entity: BLOCKED }],
    ["get_memory_source", { id: ids.shared }],
    ["get_memory_source", { id: ids.private }],
    ["get_memory_source", { id: ids.blocked }],
    ["get_memory_source", { id: ids.hiddenKind }],
    ["memory_stats", {}],
  ];
  const answers = [];
  for (const [name, args] of calls) answers.push({ name, args, ...(await call(client, name, args)) });
  for (const answer of answers) {
    const where = `${answer.name} ${JSON.stringify(answer.args)}`;
    assert.doesNotMatch(answer.text, /zanzibar/i, where);
    assert.doesNotMatch(answer.text, /private|diary|secret/i, where);
    assert.doesNotMatch(answer.text, /cherry/i, where);
  }
  const by = (i) => answers[i];
  assert.match(by(2).data.text, /Plant tomatoes with Ada/);
  for (const i of [3, 4, 5, 6]) assert.equal(by(i).error, true, by(i).text);
  assert.deepEqual(by(9).data.tags, [{ tag: "garden", notes: 1 }]);
  assert.deepEqual(by(12).data.entity, { name: "Ada", type: "person" });
  assert.deepEqual(by(12).data.memories.map((m) => m.id), [ids.shared]);
  assert.equal(by(14).data.note.path, notes.garden);
  for (const i of [15, 16, 17]) assert.equal(by(i).error, true, by(i).text);
  assert.deepEqual(by(18).data, { total: 1, byKind: { fact: 1 } });
});

test("recall_memories gives the facts the user confirmed about themselves, as the policy shares a fact", async (t) => {
  const fixture = vaultFixture(t);
  write(path.join(fixture.dataDir, "about_me.json"), JSON.stringify({ facts: [
    { key: "preferred_name", label: "Preferred name", section: "Identity", value: "Ada Byron" },
    { key: "company", label: "Company", section: "Identity", value: "Acme Looms" },
    { key: "custom:Trips", label: "Trips", section: "Other", value: `Sails to ${BLOCKED} each May` },
    { key: "role_title", label: "Role/title", section: "Identity", value: "  " },
  ] }));
  const client = await connect(t, fixture);
  const NAME = { label: "Preferred name", section: "Identity", value: "Ada Byron" };
  const COMPANY = { label: "Company", section: "Identity", value: "Acme Looms" };
  const cases = [
    [{}, [NAME, COMPANY]],
    [{ query: "which company do I work for" }, [COMPANY]],
    [{ query: "tomatoes" }, undefined],
    [{ entity: "ada byron" }, [NAME, COMPANY]],
    [{ entity: "Ada" }, undefined],
    [{ kind: "decision" }, undefined],
  ];
  for (const [args, expected] of cases) assert.deepEqual((await call(client, "recall_memories", args)).data.aboutUser, expected, JSON.stringify(args));

  const policy = JSON.parse(fs.readFileSync(fixture.policyFile, "utf8"));
  fs.writeFileSync(fixture.policyFile, JSON.stringify({ ...policy, kinds: { fact: false } }));
  assert.equal((await call(client, "recall_memories", {})).data.aboutUser, undefined, "facts hidden as a kind");
});

test("the policy is read again for every call: a tool off, the master switch off, a damaged file", async (t) => {
  const fixture = vaultFixture(t);
  const client = await connect(t, fixture);
  const policy = JSON.parse(fs.readFileSync(fixture.policyFile, "utf8"));
  const cases = [
    { file: { ...policy, tools: { read_note: false, FORGET_MEMORY: false } }, listed: 11, refused: TOOL_OFF_TEXT },
    { file: { ...policy, enabled: false }, listed: 0, refused: SWITCHED_OFF_TEXT },
    { text: '{"enabled": tru', listed: 0, refused: /shares nothing .* mended \(mcp\.json is not valid JSON\)/ },
    { text: "[]", listed: 0, refused: /shares nothing/ },
    { file: { ...policy, privateFolders: path.join(fixture.vault, "private") }, listed: 0, refused: /shares nothing .*"privateFolders" should be a list of folders/ },
    { text: `\uFEFF${JSON.stringify({ ...policy, tools: { read_note: false } })}`, listed: 11, refused: TOOL_OFF_TEXT },
  ];
  for (const { file, text, listed, refused } of cases) {
    fs.writeFileSync(fixture.policyFile, text ?? JSON.stringify(file));
    const names = await toolNames(client);
    assert.equal(names.length, listed, text ?? JSON.stringify(file));
    assert.ok(!names.includes("read_note"));
    const answer = await call(client, "read_note", { path: fixture.notes.garden });
    assert.equal(answer.error, true);
    if (typeof refused === "string") assert.equal(answer.text, refused);
    else assert.match(answer.text, refused);
    assert.equal((await call(client, "memory_stats")).error, listed === 0);
  }
  fs.writeFileSync(fixture.policyFile, JSON.stringify(policy));
  assert.equal((await toolNames(client)).length, TOOLS.length);
});

test("remembering, rewording and forgetting are suggestions the user approves in the inbox of our running server", async (t) => {
  const fixture = vaultFixture(t);
  const { ids, db } = fixture;
  const zelko = await startServer({ home: fixture.dataDir, env: { HOME: fixture.home } });
  t.after(() => zelko.stop({ keepHome: true }));
  const route = async (name, body = {}) => (await post(zelko.port, name, { token: zelko.token, body: JSON.stringify(body) })).reply.data;
  const listed = async (q) => (await route("memories_list", { q })).memories;
  const client = await connect(t, fixture);
  const shared = db.prepare("SELECT text FROM memories WHERE id = ?").get(ids.shared).text;

  const remembered = await call(client, "update_memory", { text: "  Ada's birthday is in May  ", kind: "event" });
  const reworded = await call(client, "update_memory", { id: ids.shared, text: "Ada grows cherry tomatoes every spring" });
  const forgotten = await call(client, "forget_memory", { ids: [ids.shared] });
  for (const answer of [remembered, reworded, forgotten]) {
    assert.equal(answer.data.suggested, true);
    assert.match(answer.data.status, /waits for the user's approval/);
  }
  assert.deepEqual(await listed("birthday"), [], "nothing changes before the user approves");
  assert.equal((await listed("tomatoes")).find((m) => m.id === ids.shared).text, shared);

  const inbox = await route("inbox_list");
  const items = inbox.approvals.filter((item) => item.kind === "memory_change");
  assert.deepEqual(items.map((item) => item.title), [
    "test-app suggests remembering something new", "test-app suggests rewording a memory", "test-app suggests forgetting a memory",
  ]);
  assert.match(items[1].detail, /kept as superseded history/);
  await route("inbox_resolve", { id: items[0].id, action: "approve" });
  await route("inbox_resolve", { id: items[1].id, action: "approve" });
  const after = await route("inbox_list");
  assert.deepEqual(after.approvals.filter((item) => item.kind === "memory_change"), [], "the forget suggestion is moot once its memory is superseded");

  const [added] = await listed("birthday");
  assert.deepEqual({ text: added.text, kind: added.kind }, { text: "Ada's birthday is in May", kind: "event" });
  const old = db.prepare("SELECT status, superseded_by FROM memories WHERE id = ?").get(ids.shared);
  assert.equal(old.status, "superseded");
  assert.equal(db.prepare("SELECT text FROM memories WHERE id = ?").get(old.superseded_by).text, "Ada grows cherry tomatoes every spring");

  const again = await call(client, "forget_memory", { ids: [added.id] });
  const [forgetItem] = (await route("inbox_list")).approvals.filter((item) => item.kind === "memory_change");
  await route("inbox_resolve", { id: forgetItem.id, action: "dismiss" });
  assert.equal(again.data.suggested, true);
  assert.equal((await listed("birthday")).length, 1, "a dismissed suggestion changes nothing");

  for (const id of [ids.private, ids.blocked, ids.hiddenKind]) {
    assert.equal((await call(client, "forget_memory", { ids: [ids.shared, id] })).error, true);
    assert.equal((await call(client, "update_memory", { id, text: "changed" })).error, true);
  }
  const log = (await route("audit_list", { category: "memory" })).events.map((e) => [e.action, e.actorName]);
  assert.deepEqual(log.filter(([action]) => action !== "memory.change_suggested"), [
    ["memory.suggestion_dismissed", "You"], ["memory.reworded", "You"], ["memory.created", "You"],
  ]);
  assert.equal(log.filter(([action, who]) => action === "memory.change_suggested" && who === "test-app").length, 4);
  await call(client, "recall_memories", { query: "tomatoes" });
  const uses = await route("memory_aid_stats");
  assert.ok(uses.byAgent["test-app"] > 0);
});

test("create_note writes a new note in the memory files and never replaces one", async (t) => {
  const fixture = vaultFixture(t);
  const client = await connect(t, fixture);
  const first = await call(client, "create_note", { title: "Seeds / to buy", content: "Tomatoes, basil" });
  const second = await call(client, "create_note", { title: "Seeds / to buy", content: "Peppers" });
  const folder = path.join(fixture.dataDir, "memory-files");
  assert.equal(path.dirname(first.data.path), folder);
  assert.notEqual(first.data.path, second.data.path);
  assert.equal(fs.readFileSync(first.data.path, "utf8"), "# Seeds / to buy\n\nTomatoes, basil\n");
  assert.equal(fixture.db.prepare("SELECT state FROM memory_sources WHERE path = ?").get(second.data.path).state, "pending");
});

test("an agent's own key is checked on every call and refused once revoked", async (t) => {
  const fixture = vaultFixture(t);
  const issued = issueAgentKey(fixture.db, { name: "Cursor agent", client: "cursor" });
  const client = await connect(t, fixture, issued.secret);
  await call(client, "recall_memories", { query: "tomatoes" });
  assert.equal(fixture.db.prepare("SELECT agent FROM memory_uses ORDER BY id DESC").get().agent, "Cursor agent");
  revokeAgentKey(fixture.db, issued.id);
  assert.deepEqual(await toolNames(client), []);
  assert.equal((await call(client, "recall_memories", { query: "tomatoes" })).text, KEY_REFUSED_TEXT);
});

test("ask_notes answers from shared notes only, and withholds an answer naming a blocked word", async (t) => {
  const fixture = vaultFixture(t);
  const replies = ["Ada plants them in spring [1].", `They go to ${BLOCKED} [1].`];
  const model = await startFakeModel({ reply: () => replies.shift() });
  t.after(model.close);
  write(path.join(fixture.dataDir, "local-models.json"), JSON.stringify({ chatProvider: "ollama", chatModel: "llama3", ollamaHost: model.url }));
  const client = await connect(t, fixture);
  const first = await call(client, "ask_notes", { question: "Who grows tomatoes?" });
  assert.deepEqual(first.data, { answer: "Ada plants them in spring [1].", sources: [{ path: fixture.notes.garden, title: "Garden plans" }] });
  const prompt = JSON.stringify(model.requests[0].body);
  assert.match(prompt, /Plant tomatoes with Ada/);
  assert.doesNotMatch(prompt, /zanzibar|secrets/i);
  const second = await call(client, "ask_notes", { question: "Where do tomatoes go?" });
  assert.doesNotMatch(second.text, /zanzibar/i);
  assert.deepEqual(second.data.sources, []);
});

test("a link never lets a private note out: neither a linked scope folder nor a private folder named through a link", async (t) => {
  const fixture = vaultFixture(t);
  const { home, vault, db, policyFile } = fixture;
  const linkedVault = path.join(home, "linked");
  const linkedPrivate = path.join(home, "hidden");
  fs.symlinkSync(vault, linkedVault);
  fs.symlinkSync(path.join(vault, "private"), linkedPrivate);
  const policy = JSON.parse(fs.readFileSync(policyFile, "utf8"));
  const scopeFile = path.join(fixture.dataDir, "memory-scope.json");
  const cases = [
    { scope: linkedVault, privateFolder: path.join(vault, "private") },
    { scope: vault, privateFolder: linkedPrivate },
    { scope: vault, privateFolder: "~/hidden" },
  ];
  for (const { scope, privateFolder } of cases) {
    const where = `${scope} with ${privateFolder} private`;
    fs.writeFileSync(scopeFile, JSON.stringify({ confirmed: true, folders: [scope] }));
    fs.writeFileSync(policyFile, JSON.stringify({ ...policy, privateFolders: [privateFolder] }));
    const diary = path.join(scope, "private", "diary.md");
    const memory = addMemory(db, { text: "Diary memory kept apart", kind: "fact", sourceTitle: "Diary", extractor: "plain" });
    db.prepare("UPDATE memories SET source_path = ? WHERE id = ?").run(diary, memory);
    const client = await connect(t, fixture);
    const answers = [
      await call(client, "search_notes", { query: "tomatoes" }),
      await call(client, "read_note", { path: diary }),
      await call(client, "list_tags"),
      await call(client, "recent_notes", { limit: 50 }),
      await call(client, "recall_memories", { query: "diary" }),
      await call(client, "get_memory_source", { id: memory }),
    ];
    assert.deepEqual(answers[0].data.notes.map((note) => path.basename(note.path)), ["garden.md"], where);
    for (const answer of answers) assert.doesNotMatch(answer.text, /secret|diary/i, where);
    assert.equal(answers[1].error, true, where);
    assert.equal((await call(client, "update_memory", { id: memory, text: "reworded" })).error, true, where);
    assert.equal(db.prepare("SELECT text FROM memories WHERE id = ?").get(memory).text, "Diary memory kept apart", where);
    await client.close();
  }
});

test("a note written while the server runs is found on the next call", async (t) => {
  const fixture = vaultFixture(t);
  const client = await connect(t, fixture);
  assert.deepEqual((await call(client, "search_notes", { query: "radishes" })).data.notes, []);
  const fresh = path.join(fixture.vault, "radishes.md");
  write(fresh, "# Radishes\n\nSow radishes in March.\n");
  let found = [];
  for (let i = 0; i < 50 && found.length === 0; i += 1) {
    found = (await call(client, "search_notes", { query: "radishes" })).data.notes;
    if (found.length === 0) await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.deepEqual(found.map((note) => note.path), [fresh]);
  fs.rmSync(fresh);
  let gone = false;
  for (let i = 0; i < 50 && !gone; i += 1) {
    gone = (await call(client, "read_note", { path: fresh })).error;
    if (!gone) await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.ok(gone);
});

test("every call is held to its tool's schema: unknown arguments, wrong types and outsized texts change nothing", async (t) => {
  const fixture = vaultFixture(t);
  const client = await connect(t, fixture);
  const before = fixture.db.prepare("SELECT count(*) AS n FROM memories").get().n;
  const cases = [
    ["search_notes", { query: "tomatoes", folder: "/" }, /takes no argument named folder/],
    ["read_note", { path: 3 }, /path must be string/],
    ["recent_notes", { limit: 0 }, /limit must be >= 1/],
    ["update_memory", { text: "x".repeat(5 * 1024 * 1024) }, /text must NOT have more than 2000 characters/],
    ["update_memory", { text: "Ada likes figs", source: "me" }, /takes no argument named source/],
    ["create_note", { title: "Big", content: "y".repeat(300_000) }, /content must NOT have more than/],
    ["forget_memory", { ids: [] }, /ids must NOT have fewer than 1 items/],
  ];
  for (const [name, args, refused] of cases) {
    const answer = await call(client, name, args);
    assert.equal(answer.error, true, name);
    assert.match(answer.text, refused, name);
  }
  assert.equal(fixture.db.prepare("SELECT count(*) AS n FROM memories").get().n, before);
  assert.equal(fs.existsSync(path.join(fixture.dataDir, "memory-files")), false);
});

test("the policy is read from the one place the program writes it, whatever data folder the server is given", async (t) => {
  const fixture = vaultFixture(t);
  const other = path.join(fixture.root, "elsewhere");
  fs.cpSync(fixture.dataDir, other, { recursive: true });
  fs.writeFileSync(path.join(other, "mcp.json"), "{}");
  const policy = JSON.parse(fs.readFileSync(fixture.policyFile, "utf8"));
  fs.writeFileSync(fixture.policyFile, JSON.stringify({ ...policy, tools: { read_note: false } }));
  const client = await connect(t, { ...fixture, dataDir: other });
  const names = await toolNames(client);
  assert.equal(names.length, TOOLS.length - 1);
  assert.ok(!names.includes("read_note"));
  assert.doesNotMatch((await call(client, "search_notes", { query: "secret" })).text, /diary/i);
  fs.rmSync(fixture.policyFile);
  assert.deepEqual(await toolNames(client), []);
  assert.match((await call(client, "memory_stats")).text, /shares nothing .*missing from the \.tavro folder of the home folder/);
});

test("each call is in the security log under the agent's name: reads, refusals and the agent's key", async (t) => {
  const fixture = vaultFixture(t);
  const { db } = fixture;
  const issued = issueAgentKey(db, { name: "Cursor agent", client: "cursor" });
  const client = await connect(t, fixture, issued.secret);
  await call(client, "search_notes", { query: "tomatoes" });
  await call(client, "read_note", { path: fixture.notes.diary });
  const policy = JSON.parse(fs.readFileSync(fixture.policyFile, "utf8"));
  fs.writeFileSync(fixture.policyFile, JSON.stringify({ ...policy, tools: { list_tags: false } }));
  await call(client, "list_tags");
  revokeAgentKey(db, issued.id);
  await call(client, "recent_notes");
  // The filters the security page's chips ask with.
  const listed = (filter) => auditRoutes.audit_list(filter, { db }).events.map((e) => [e.action, e.actorName, e.targetLabel, e.detail?.reason ?? null]);
  assert.deepEqual(listed({ actions: ["access.agent_read", "bot.tool.called"] }), [["access.agent_read", "Cursor agent", "search_notes", null]]);
  assert.deepEqual(listed({ action: "access.agent_denied" }), [
    ["access.agent_denied", "Cursor agent", "recent_notes", KEY_REFUSED_TEXT],
    ["access.agent_denied", "Cursor agent", "list_tags", TOOL_OFF_TEXT],
    ["access.agent_denied", "Cursor agent", "read_note", "That note is not shared with AI apps."],
  ]);
  assert.deepEqual(listed({ category: "credential" }).map(([action, , label]) => [action, label]), [
    ["credential.revoked", "Cursor agent"], ["credential.issued", "Cursor agent"],
  ]);
});

test("notes the connectors wrote are searchable until their Sources folder is kept private", async (t) => {
  const fixture = vaultFixture(t);
  const sources = path.join(fixture.dataDir, "memory-files", "Sources");
  const mail = path.join(sources, "Gmail", "Invoice.md");
  write(mail, "# Invoice\n\nTomatoes invoice from the market.\n");
  const policy = JSON.parse(fs.readFileSync(fixture.policyFile, "utf8"));
  const client = await connect(t, fixture);
  const found = async () => (await call(client, "search_notes", { query: "invoice" })).data.notes.map((note) => note.path);
  assert.deepEqual(await found(), [mail]);
  fs.writeFileSync(fixture.policyFile, JSON.stringify({ ...policy, privateFolders: [...policy.privateFolders, sources] }));
  assert.deepEqual(await found(), []);
  assert.equal((await call(client, "read_note", { path: mail })).error, true);
});
