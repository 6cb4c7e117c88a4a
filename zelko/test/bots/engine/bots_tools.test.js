import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { listFolderFiles, readFolderFile, writeFolderFile } from "../../../bots/files/folder_files.js";
import { systemPrompt } from "../../../bots/engine/conversation.js";
import { requireBot } from "../../../bots/store.js";
import { addMessage } from "../../../bots/threads/messages.js";
import { runTool } from "../../../bots/engine/tools.js";
import { botsFixture, follow, openaiModel, pendingApproval } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";
import { scratchFolder } from "../../scratch.js";

test("file tools stay inside the bot's folder", async (t) => {
  const root = scratchFolder(t);
  const folder = path.join(root, "bot");
  const outside = path.join(root, "secret.txt");
  fs.mkdirSync(folder);
  fs.writeFileSync(outside, "secret");
  fs.symlinkSync(outside, path.join(folder, "link.txt"));
  fs.symlinkSync(root, path.join(folder, "up"));

  writeFolderFile(folder, "notes/today.md", "hello");
  assert.equal(readFolderFile(folder, "notes/today.md"), "hello");
  assert.deepEqual(listFolderFiles(folder).sort(), ["link.txt", "notes/", "up"]);
  for (const bad of ["../secret.txt", "/etc/passwd", "link.txt", "up/secret.txt", "notes/../../secret.txt"])
    assert.throws(() => readFolderFile(folder, bad), /outside the bot's folder/, bad);
  for (const bad of ["../x.md", "up/x.md", "/tmp/x.md", ""])
    assert.throws(() => writeFolderFile(folder, bad, "x"), /outside the bot's folder|path required/, bad);
  assert.equal(fs.existsSync(path.join(root, "x.md")), false);

  assert.throws(() => writeFolderFile(folder, "link.txt", "mine"), /not a file/);
  assert.equal(fs.readFileSync(outside, "utf8"), "secret");
  assert.match(
    await runTool("read_file", { path: "../secret.txt" }, { folder }),
    /^That did not work: That path is outside/,
  );
  assert.equal(await runTool("rm_rf", {}, {}), "There is no tool named rm_rf.");
});

test("the model finds the user's memories and notes, and remembers a fact only after the user's OK", async (t) => {
  const model = await startStreamModel([
    { tools: [{ name: "search_memory", arguments: { query: "coffee order" } }] },
    { tools: [{ name: "remember", arguments: { fact: "Likes oat milk" } }] },
    { text: ["Noted."] },
  ]);
  t.after(model.close);
  const { call, db, useModel } = botsFixture(t);
  useModel(openaiModel(model.url));
  db.prepare("INSERT INTO memories (text, source_path, created_at) VALUES (?, ?, ?)").run(
    "Orders a flat white coffee",
    "/n/a.md",
    1,
  );
  db.prepare("INSERT INTO notes (root, path, rel, title, tags, text, size, mtime) VALUES (?, ?, ?, ?, ?, ?, ?, ?)").run(
    "/n",
    "/n/cafe.md",
    "cafe.md",
    "Cafe",
    "",
    "The usual coffee order at the corner cafe",
    1,
    1,
  );
  const { bot } = await call("bots_ensure_standard");
  const sent = await call("bots_send", { id: bot.id, text: "What is my coffee order?" });
  const system = await (async () => {
    for (let i = 0; i < 200 && model.requests.length === 0; i += 1) await new Promise((r) => setTimeout(r, 5));
    return model.requests[0].body.messages[0].content;
  })();
  assert.match(system, /Orders a flat white coffee/);
  assert.match(system, /Cafe: The usual coffee order/);

  const item = await pendingApproval(call);
  assert.equal(item.card.command, "Likes oat milk");
  assert.match(model.requests[1].body.messages.at(-1).content, /flat white/);
  assert.equal(db.prepare("SELECT count(*) FROM memories").pluck().get(), 1);
  await call("bots_approval", { id: item.id, decision: "once" });
  await follow(call, sent.run.id);
  assert.deepEqual(db.prepare("SELECT text FROM memories ORDER BY id").pluck().all(), [
    "Orders a flat white coffee",
    "Likes oat milk",
  ]);
  const reply = (await call("bots_messages", { id: bot.id })).find((m) => m.role === "bot" && !m.kind);
  assert.deepEqual(
    reply.data.steps.map((s) => [s.name, s.status]),
    [
      ["search_memory", "done"],
      ["remember", "done"],
    ],
  );
});

test("edit_file puts the new text in as written, dollar signs included", async (t) => {
  const { db } = botsFixture(t);
  const folder = scratchFolder(t);
  fs.writeFileSync(path.join(folder, "price.md"), "Price: TBD\n");
  const context = { db, folder, botId: "b", runId: "r" };
  assert.equal(await runTool("edit_file", { path: "price.md", find: "TBD", replace: "$& $1 $$5" }, context), "Changed price.md.");
  assert.equal(fs.readFileSync(path.join(folder, "price.md"), "utf8"), "Price: $& $1 $$5\n");
});

test("the model reads the bot's memory.md rules, never a file a link in their place points to", async (t) => {
  const { call, db } = botsFixture(t);
  const { bot } = await call("bots_ensure_standard");
  const row = requireBot(db, bot.id);
  const rules = path.join(row.folder, "memory.md");
  const prompt = () => systemPrompt(db, row, { ask_message_id: -1 }).content;

  fs.writeFileSync(rules, "- Answer in French\n- Keep it short\n");
  assert.match(prompt(), /Your rules from memory\.md, kept by the user:\n- Answer in French\n- Keep it short$/);

  const outside = path.join(scratchFolder(t), "secret.md");
  fs.writeFileSync(outside, "- the secret plan");
  fs.rmSync(rules);
  fs.symlinkSync(outside, rules);
  assert.doesNotMatch(prompt(), /secret plan|memory\.md/);
});

test("the model reads what the notes say under their own heading, with the note named, apart from what the user told", async (t) => {
  const { call, db } = botsFixture(t);
  const { bot } = await call("bots_ensure_standard");
  const row = requireBot(db, bot.id);
  const add = db.prepare("INSERT INTO memories (text, source_path, created_at, status) VALUES (?, ?, 0, ?)");
  add.run("The Atlas launch moved to June.", "/home/u/Notes/Projects/Atlas plan.md", "active");
  add.run("Atlas ships before the spring offsite.", null, "active");
  add.run("The Atlas launch was in May.", "/home/u/Notes/Old.md", "superseded");
  const ask = addMessage(db, { botId: bot.id, role: "user", text: "When does Atlas launch?" });
  const prompt = systemPrompt(db, row, { ask_message_id: ask.id }).content;
  assert.match(prompt, /\nFrom your notes:\n- The Atlas launch moved to June\. \(Atlas plan\)\n/);
  assert.match(prompt, /\nWhat you know about the user:\n- Atlas ships before the spring offsite\.(\n|$)/);
  assert.doesNotMatch(prompt, /in May/);
});
