import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { botsFixture, follow, homeProject, openaiModel, pendingApproval } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";
import { MAX_LIVE_RUNS_PER_BOT } from "../../../bots/engine/engine.js";
import { ASK_BOT } from "../../../bots/engine/delegations.js";

const lastOf = (request) => request.body.messages.at(-1);
const askOf = (request) => request.body.messages.filter((m) => m.role === "user").at(-1)?.content ?? "";
const offered = (request) => request.body.tools.map((tool) => tool.function.name);

async function until(condition, limit = 1000) {
  for (let i = 0; i < limit; i += 1) {
    if (await condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  throw new Error("the condition never held");
}

// A model that answers by what it was asked: `plan(ask)` gives the tools of
// the first turn, and a turn after a tool result ends the run.
async function scriptedBots(t, plan) {
  const model = await startStreamModel((request) =>
    lastOf(request).role === "tool" ? { text: ["Done."] } : (plan(askOf(request), request) ?? { text: ["Done."] }),
  );
  t.after(model.close);
  const fixture = botsFixture(t);
  fixture.useModel(openaiModel(model.url));
  return { ...fixture, model };
}

async function allRunsEnded(db) {
  await until(() => db.prepare("SELECT count(*) FROM bot_runs WHERE status IN ('live', 'queued', 'pending')").pluck().get() === 0);
}

test("skipping approvals or an always grant never lets a memory change through without a card", async (t) => {
  const cases = [
    ["skip-approvals on the bot", { skip_approvals: true }, []],
    ["an always grant of the tool", {}, ["remember"]],
  ];
  for (const [what, patch, grants] of cases) {
    await t.test(what, async (t) => {
      const { call, db, model } = await scriptedBots(t, () => ({ tools: [{ name: "remember", arguments: { fact: "Ann likes tea" } }] }));
      const { bot } = await call("bots_ensure_standard");
      await call("bots_update", { id: bot.id, patch });
      for (const tool of grants)
        db.prepare("INSERT INTO bot_tool_grants (bot_id, tool, granted_at) VALUES (?, ?, 1)").run(bot.id, tool);
      const { run } = await call("bots_send", { id: bot.id, text: "Remember that I like tea" });
      const item = await pendingApproval(call);
      assert.equal(item.card.tool, "remember");
      await call("bots_approval", { id: item.id, decision: "deny" });
      await follow(call, run.id);
      assert.equal(db.prepare("SELECT count(*) FROM memories WHERE text LIKE '%tea%'").pluck().get() ?? 0, 0);
      assert.match(lastOf(model.requests[1]).content, /said no/);
    });
  }
});

test("a look-only bot cannot have a bot that skips approvals make its changes", async (t) => {
  const { call, db, model } = await scriptedBots(t, (ask) => {
    if (ask === "Get the plan written") return { tools: [{ name: ASK_BOT, arguments: { bot: "Writer", text: "Write plan.md" } }] };
    if (ask === "Write plan.md") return { tools: [{ name: "write_file", arguments: { path: "plan.md", content: "# Plan\n" } }] };
    return null;
  });
  const { bot } = await call("bots_ensure_standard");
  await call("bots_update", { id: bot.id, patch: { permissions: { level: "read_only" } } });
  const writer = (await call("bots_create", { name: "Writer" })).bot;
  await call("bots_update", { id: writer.id, patch: { skip_approvals: true } });
  db.prepare("INSERT INTO bot_tool_grants (bot_id, tool, granted_at) VALUES (?, 'write_file', 1)").run(writer.id);

  await call("bots_send", { id: bot.id, text: "Get the plan written" });
  await until(() => model.requests.some((r) => askOf(r) === "Write plan.md"));
  await allRunsEnded(db);
  const writerTurn = model.requests.find((r) => askOf(r) === "Write plan.md");
  assert.ok(!offered(writerTurn).includes("write_file"), "the asked run is offered no changing tool");
  assert.equal(fs.existsSync(path.join(writer.folder, "plan.md")), false);
  assert.equal(db.prepare("SELECT count(*) FROM bot_approvals").pluck().get(), 0);
});

test("a run another bot asked for asks before a change its asker would have asked about", async (t) => {
  const { call, db } = await scriptedBots(t, (ask) => {
    if (ask === "Get the plan written") return { tools: [{ name: ASK_BOT, arguments: { bot: "Writer", text: "Write plan.md" } }] };
    if (ask === "Write plan.md") return { tools: [{ name: "write_file", arguments: { path: "plan.md", content: "# Plan\n" } }] };
    return null;
  });
  const { bot } = await call("bots_ensure_standard");
  const writer = (await call("bots_create", { name: "Writer" })).bot;
  await call("bots_update", { id: writer.id, patch: { skip_approvals: true } });
  await call("bots_send", { id: bot.id, text: "Get the plan written" });
  const item = await pendingApproval(call);
  assert.deepEqual([item.bot.id, item.card.tool], [writer.id, "write_file"]);
  await call("bots_approval", { id: item.id, decision: "once" });
  await allRunsEnded(db);
  assert.equal(fs.readFileSync(path.join(writer.folder, "plan.md"), "utf8"), "# Plan\n");
});

test("asks between bots are bounded: never back into the chain, a few deep, a few per run", async (t) => {
  const cases = [
    // Two bots told to ask each other, every round: the first asks three
    // times, and each asked run's asks back are refused.
    ["two bots that ask each other every round", ["Ann", "Bea"], true, 1 + 3],
    // Five in a ring, each asking the next once: the fourth may not ask on.
    ["five bots in a ring", ["Ann", "Bea", "Cy", "Dan", "Eve"], false, 4],
  ];
  for (const [what, names, everyRound, runs] of cases) {
    await t.test(what, async (t) => {
      const next = new Map(names.map((name, i) => [name, names[(i + 1) % names.length]]));
      const model = await startStreamModel((request) => {
        if (!everyRound && lastOf(request).role === "tool") return { text: ["Done."] };
        const me = request.body.messages[0].content.match(/You are (\w+)\./)[1];
        return { tools: [{ name: ASK_BOT, arguments: { bot: next.get(me), text: `Ask ${next.get(next.get(me))}` } }] };
      });
      t.after(model.close);
      const { call, db, useModel } = botsFixture(t);
      useModel(openaiModel(model.url));
      const bots = [];
      for (const name of names) bots.push((await call("bots_create", { name, instructions: `You are ${name}.` })).bot);
      await call("bots_send", { id: bots[0].id, text: "Start" });
      await allRunsEnded(db);
      assert.equal(db.prepare("SELECT count(*) FROM bot_runs").pluck().get(), runs);
      const answers = model.requests.flatMap((r) => r.body.messages.filter((m) => m.role === "tool").map((m) => m.content));
      assert.ok(answers.some((a) => /already part of this work|too many asks deep|asked other bots 3 times/.test(a)), answers.join("\n"));
    });
  }
});

test("an ask waits behind the asked bot's working run, and a bot works a few runs at a time", async (t) => {
  const model = await startStreamModel((request) => {
    const ask = askOf(request);
    if (lastOf(request).role === "tool") return { text: ["Asked."] };
    if (ask === "Ask Writer") return { tools: [{ name: ASK_BOT, arguments: { bot: "Writer", text: "Asked work" } }] };
    if (ask.startsWith("Long")) return { hold: true, text: ["working ", "on it"] };
    return { text: ["Done."] };
  });
  t.after(model.close);
  const { call, db, useModel } = botsFixture(t);
  useModel(openaiModel(model.url));
  const { bot } = await call("bots_ensure_standard");
  const writer = (await call("bots_create", { name: "Writer" })).bot;
  const status = (id) => db.prepare("SELECT status FROM bot_runs WHERE id = ?").pluck().get(id);

  const long = [];
  for (let i = 0; i <= MAX_LIVE_RUNS_PER_BOT; i += 1)
    long.push((await call("bots_send", { id: writer.id, text: `Long ${i}`, separate: true })).run.id);
  assert.deepEqual(long.map(status), [...Array(MAX_LIVE_RUNS_PER_BOT).fill("live"), "queued"]);
  await call("bots_send", { id: bot.id, text: "Ask Writer" });
  await until(() => db.prepare("SELECT count(*) FROM bot_runs WHERE asked_by IS NOT NULL").pluck().get() === 1);
  const asked = db.prepare("SELECT id FROM bot_runs WHERE asked_by IS NOT NULL").pluck().get();
  assert.equal(status(asked), "queued");

  await until(() => model.requests.length === MAX_LIVE_RUNS_PER_BOT + 2);
  model.release();
  await until(() => model.requests.some((r) => askOf(r) === `Long ${MAX_LIVE_RUNS_PER_BOT}`));
  assert.equal(status(asked), "queued", "the ask still waits while the writer works");
  model.release();
  await allRunsEnded(db);
  assert.deepEqual([...long, asked].map(status), Array(long.length + 1).fill("done"));
});

test("the file tools refuse git's own files, and reach a hidden path only on the user's OK each time", async (t) => {
  const { call, db, model } = await scriptedBots(t, (ask) => {
    if (ask === "Plant git") return { tools: [{ name: "write_file", arguments: { path: "sub/../.git", content: "gitdir: evil\n" } }] };
    if (ask === "Read the key") return { tools: [{ name: "read_file", arguments: { path: ".ssh/id_rsa" } }] };
    return null;
  });
  const { bot } = await call("bots_ensure_standard");
  await call("bots_update", { id: bot.id, patch: { skip_approvals: true } });
  db.prepare("INSERT INTO bot_tool_grants (bot_id, tool, granted_at) VALUES (?, 'read_file', 1)").run(bot.id);
  fs.mkdirSync(path.join(bot.folder, ".ssh"), { recursive: true });
  fs.writeFileSync(path.join(bot.folder, ".ssh", "id_rsa"), "SECRET KEY");

  const planted = await call("bots_send", { id: bot.id, text: "Plant git" });
  await follow(call, planted.run.id);
  assert.equal(fs.existsSync(path.join(bot.folder, ".git")), false);
  assert.match(lastOf(model.requests.at(-1)).content, /belongs to git itself/);

  const read = await call("bots_send", { id: bot.id, text: "Read the key", separate: true });
  const item = await pendingApproval(call);
  assert.deepEqual([item.card.tool, item.card.title], ["read_file", "Read .ssh/id_rsa"]);
  await assert.rejects(call("bots_approval", { id: item.id, decision: "always" }), { message: "always_not_allowed" });
  await call("bots_approval", { id: item.id, decision: "deny" });
  await follow(call, read.run.id);
  assert.ok(model.requests.every((r) => !JSON.stringify(r.body).includes("SECRET KEY")));
});

test("the home folder itself, or a folder holding it, is never a code folder", async (t) => {
  const { call, home } = botsFixture(t);
  homeProject(t, home);
  for (const folder of [home, `${home}/`, path.join(home, "code", "..")])
    await assert.rejects(call("bots_create_project", { path: folder }), { message: "That folder could not be opened." }, folder);
  assert.ok((await call("bots_create_project", { path: path.join(home, "code", "site") })).id);
});
