import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { MAX_ATTACH_BYTES } from "../../../bots/files/bot_files.js";
import { remember } from "../../../bots/memory.js";
import { botsFixture, follow, openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";

function withHome(t, home) {
  const saved = process.env.HOME;
  process.env.HOME = home;
  t.after(() => (process.env.HOME = saved));
}

test("attachments are copied into the bot's folder, bounded in size and kept inside the path scope", async (t) => {
  const { call, home } = botsFixture(t);
  withHome(t, home);
  const { bot } = await call("bots_ensure_standard");
  const photo = path.join(home, "photo.png");
  fs.writeFileSync(photo, "png bytes");
  const huge = path.join(home, "huge.pdf");
  fs.writeFileSync(huge, "");
  fs.truncateSync(huge, MAX_ATTACH_BYTES + 1);

  const answer = await call("bots_attach", {
    id: bot.id,
    paths: [photo, photo, huge, "/etc/passwd"],
    files: [{ name: "../note.txt", data: `data:text/plain;base64,${Buffer.from("hi").toString("base64")}` }],
  });
  const folder = path.join(bot.folder, "attachments");
  assert.deepEqual(answer.files, [
    { path: path.join(folder, "photo.png"), name: "photo.png", kind: "image" },
    { path: path.join(folder, "photo (2).png"), name: "photo (2).png", kind: "image" },
    { path: path.join(folder, "note.txt"), name: "note.txt", kind: "markdown" },
  ]);
  assert.deepEqual(answer.errors, ["huge.pdf is larger than 25 MB", "passwd could not be attached"]);
  assert.equal(fs.readFileSync(path.join(folder, "note.txt"), "utf8"), "hi");
  assert.equal(fs.readFileSync(photo, "utf8"), "png bytes", "the original stays where it was");

  const outputs = await call("bots_outputs", { id: bot.id, limit: 2 });
  assert.deepEqual([outputs.total, outputs.files.length, outputs.counts], [3, 2, { image: 2, markdown: 1 }]);
  const saved = await call("bots_files", { id: bot.id });
  assert.deepEqual(saved.files.map((f) => f.name).sort(), ["instructions.md", "note.txt"]);
});

test("a reply's files block gets what the bot wrote while answering, with when it was written", async (t) => {
  const { call } = botsFixture(t);
  const { bot } = await call("bots_ensure_standard");
  const written = (name, seconds) => {
    const file = path.join(bot.folder, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, name);
    fs.utimesSync(file, seconds, seconds);
    return file;
  };
  written("before.pdf", 999);
  const chart = written("out/chart.png", 1500);
  const report = written("report.md", 2000);
  const after = written("after.html", 6000);
  const names = async (since, until) =>
    (await call("bots_outputs", { id: bot.id, since, until, limit: 40 })).files.map((f) => [f.path, f.modified, f.kind]);
  assert.deepEqual(await names(1_000_000, 5_000_000), [
    [report, 2_000_000, "markdown"],
    [chart, 1_500_000, "image"],
  ]);
  assert.deepEqual(
    (await names(1_000_000, 0)).map(([file]) => file),
    [after, report, chart],
    "a window that runs on has no end",
  );
});

test("attachments never go through a link planted as the attachments folder", async (t) => {
  const { call, home } = botsFixture(t);
  withHome(t, home);
  const { bot } = await call("bots_ensure_standard");
  const elsewhere = path.join(home, "elsewhere");
  fs.mkdirSync(elsewhere);
  fs.symlinkSync(elsewhere, path.join(bot.folder, "attachments"));
  const pasted = { name: "note.txt", data: Buffer.from("hi").toString("base64") };
  await assert.rejects(call("bots_attach", { id: bot.id, files: [pasted] }), {
    message: "The attachments folder is not inside the bot's folder.",
  });
  assert.deepEqual(fs.readdirSync(elsewhere), []);
});

test("a bot's memory: what it kept, related memories, edits, memory.md, and forgetting says whether it forgot", async (t) => {
  const { call, db } = botsFixture(t);
  const { bot } = await call("bots_ensure_standard");
  const kept = remember(db, "Likes oat milk in coffee", { botId: bot.id, botName: bot.name });
  db.prepare("INSERT INTO memories (text, created_at) VALUES (?, ?)").run("Drinks coffee at nine", 1);

  const all = await call("bots_memory", { id: bot.id, q: "" });
  assert.deepEqual(all.mine.map((m) => [m.id, m.fact, m.source]), [[kept.id, "Likes oat milk in coffee", bot.name]]);
  assert.deepEqual(all.related, []);
  assert.equal(all.available, true);
  const coffee = await call("bots_memory", { id: bot.id, q: "coffee" });
  assert.deepEqual(coffee.related.map((m) => m.fact), ["Drinks coffee at nine"]);

  await call("bots_memory_edit", { id: bot.id, memory_id: kept.id, text: "Likes oat milk" });
  assert.equal((await call("bots_memory", { id: bot.id })).mine[0].fact, "Likes oat milk");
  await call("bots_memory_md_save", { id: bot.id, text: "- Keep it short\n" });
  assert.equal((await call("bots_memory", { id: bot.id })).memory_md, "- Keep it short\n");

  assert.deepEqual(await call("bots_memory_delete", { id: bot.id, memory_id: kept.id, rule_id: "" }), { ok: true, deleted: true });
  assert.deepEqual(await call("bots_memory_delete", { id: bot.id, memory_id: kept.id, rule_id: "" }), { ok: true, deleted: false });
  assert.deepEqual((await call("bots_memory", { id: bot.id })).mine, []);
});

test("a bot asks another bot, which works on it in a thread of its own marked with who asked", async (t) => {
  const model = await startStreamModel([
    { tools: [{ name: "mcp__tavro-bots__ask_bot", arguments: { bot: "scout", text: "Find three cafes\nNear the station" } }] },
    { text: ["Scout is on it."] },
    { hold: true, text: ["Here are **three** cafes."] },
  ]);
  t.after(model.close);
  const { call, useModel } = botsFixture(t);
  useModel(openaiModel(model.url));
  const { bot } = await call("bots_ensure_standard");
  const scout = await call("bots_create", { name: "Scout" });
  const sent = await call("bots_send", { id: bot.id, text: "Ask Scout for cafes" });
  await follow(call, sent.run.id);

  // The chat knows the step by the name the product's own tools carry.
  const reply = (await call("bots_messages", { id: bot.id })).find((m) => m.role === "bot" && m.run_id === sent.run.id);
  assert.match(reply.data.steps[0].name, /^mcp__tavro[^_]+__ask_bot$/);

  // What the handoff list under the reply sends and reads.
  const args = { bot_id: bot.id, run_ids: [sent.run.id] };
  let [asked] = (await call("bots_delegations", args))[sent.run.id];
  assert.deepEqual(
    [asked.bot.id, asked.bot.name, asked.ask, asked.approvals, asked.ended_at],
    [scout.id, "Scout", "Find three cafes\nNear the station", [], null],
  );
  assert.ok(["queued", "working"].includes(asked.status), asked.status);
  while (model.requests.length < 3) await new Promise((resolve) => setTimeout(resolve, 5));
  model.release();
  await follow(call, asked.run_id);
  [asked] = (await call("bots_delegations", args))[sent.run.id];
  assert.deepEqual([asked.status, asked.answer, asked.error], ["done", "Here are **three** cafes.", null]);
  assert.ok(asked.ended_at >= asked.started_at);

  const [thread] = (await call("bots_threads_overview")).bots[scout.id];
  assert.deepEqual([thread.asked_by, thread.status], [bot.id, "done"]);
  assert.deepEqual(await call("bots_delegations", { bot_id: scout.id, run_ids: [asked.run_id, "run_other"] }), {
    [asked.run_id]: [],
    run_other: [],
  });
  for (const [params, message] of [
    [{ bot_id: "bot_gone", run_ids: [sent.run.id] }, "bot_not_found"],
    [{ id: bot.id, run_ids: [sent.run.id] }, "bad_request: bot_id is required"],
  ])
    await assert.rejects(call("bots_delegations", params), { message });
});
