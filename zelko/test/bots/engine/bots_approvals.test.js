import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { botsFixture, follow, openaiModel, pendingApproval } from "../bots_fixture.js";
import { CARD_CHARS } from "../../../bots/engine/approval_gate.js";
import { startStreamModel } from "../fake_stream_model.js";

const WRITE = { name: "write_file", arguments: { path: "plan.md", content: "# Plan\n" } };

async function writingBot(t, after = { text: ["Done."] }) {
  const model = await startStreamModel([{ text: ["Writing it. "], tools: [WRITE] }, after]);
  t.after(model.close);
  const fixture = botsFixture(t);
  fixture.useModel(openaiModel(model.url));
  const { bot } = await fixture.call("bots_ensure_standard");
  const sent = await fixture.call("bots_send", { id: bot.id, text: "Write my plan" });
  return { ...fixture, model, bot, runId: sent.run.id, file: path.join(bot.folder, "plan.md") };
}

test("a file write waits for approval, runs after once, and a second decision is refused", async (t) => {
  const { call, model, bot, runId, file } = await writingBot(t);
  const item = await pendingApproval(call);
  assert.equal(item.card.tool, "write_file");
  assert.equal(item.card.status, "pending");
  assert.deepEqual(item.origins, [{ bot_id: bot.id, run_id: runId }]);
  assert.equal(fs.existsSync(file), false, "nothing is written before the decision");
  assert.equal(model.requests.length, 1, "the run does not go on before the decision");
  assert.equal((await call("bots_list")).bots[0].pending_approvals, 1);
  const state = (await call("bots_threads_overview")).bots[bot.id][0];
  assert.equal(state.status, "needs");
  assert.equal(state.title, "Write my plan", "the card's title names the tool call, not the thread");

  assert.deepEqual(await call("bots_approval", { id: item.id, decision: "once" }), { ok: true, run: { id: runId } });
  await assert.rejects(call("bots_approval", { id: item.id, decision: "deny" }), { message: "approval_not_pending" });
  const events = await follow(call, runId);
  assert.ok(events.some((e) => e.type === "approval"));
  assert.equal(fs.readFileSync(file, "utf8"), "# Plan\n");
  const toolTurn = model.requests[1].body.messages.at(-1);
  assert.equal(toolTurn.role, "tool");
  assert.match(toolTurn.content, /Wrote plan\.md/);
  const messages = await call("bots_messages", { id: bot.id });
  const card = messages.find((m) => m.kind === "approval");
  assert.equal(card.data.status, "approved");
  assert.equal(messages.find((m) => m.role !== "user" && m.kind !== "approval").data.title, "Write my plan");
  assert.equal((await call("bots_threads_overview")).bots[bot.id][0].title, "Write my plan");
  assert.deepEqual((await call("bots_approvals_list")).items, []);
});

test("a denied write is never run and the model is told so", async (t) => {
  const { call, model, runId, file } = await writingBot(t);
  const item = await pendingApproval(call);
  await call("bots_approval", { id: item.id, decision: "deny" });
  await follow(call, runId);
  assert.equal(fs.existsSync(file), false);
  assert.match(model.requests[1].body.messages.at(-1).content, /said no/);
  await assert.rejects(call("bots_approval", { id: item.id, decision: "once" }), { message: "approval_not_pending" });
});

test("always lets later writes of that tool through without a card", async (t) => {
  const { call, bot, runId, file, model } = await writingBot(t, { text: ["Again. "], tools: [WRITE] });
  await call("bots_approval", { id: (await pendingApproval(call)).id, decision: "always" });
  await follow(call, runId);
  assert.equal(model.requests.length, 3);
  assert.equal(fs.readFileSync(file, "utf8"), "# Plan\n");
  assert.equal((await call("bots_messages", { id: bot.id })).filter((m) => m.kind === "approval").length, 1);
});

test("a memory change is approved one call at a time, never always", async (t) => {
  const model = await startStreamModel([{ tools: [{ name: "remember", arguments: { fact: "Ann likes tea" } }] }, { text: ["Noted."] }]);
  t.after(model.close);
  const { call, useModel } = botsFixture(t);
  useModel(openaiModel(model.url));
  const { bot } = await call("bots_ensure_standard");
  const { run } = await call("bots_send", { id: bot.id, text: "Remember that I like tea" });
  const item = await pendingApproval(call);
  for (const decision of ["always", "app"])
    await assert.rejects(call("bots_approval", { id: item.id, decision }), { message: "always_not_allowed" }, decision);
  assert.deepEqual(await call("bots_approval", { id: item.id, decision: "once" }), { ok: true, run: { id: run.id } });
  await follow(call, run.id);
  assert.match(model.requests[1].body.messages.at(-1).content, /Remembered: Ann likes tea/);
});

test("a stopped run lets go of its approval card", async (t) => {
  const { call, runId } = await writingBot(t);
  const item = await pendingApproval(call);
  assert.deepEqual(await call("bots_stop", { run_id: runId }), { stopped: true });
  const events = await follow(call, runId);
  assert.equal(events.at(-1).data.status, "stopped");
  await assert.rejects(call("bots_approval", { id: item.id, decision: "once" }), { message: "approval_not_pending" });
});

test("unknown decisions and unknown cards are refused", async (t) => {
  const { call } = botsFixture(t);
  await assert.rejects(call("bots_approval", { id: "nope", decision: "once" }), { message: "approval_not_pending" });
  await assert.rejects(call("bots_approval", { id: "nope", decision: "maybe" }), /bad_request: decision must be one of /);
});

test("a card shows the start of a long text, says how long it is, and gives the whole text on asking", async (t) => {
  const long = `${"a".repeat(CARD_CHARS)}THE HIDDEN PART`;
  const model = await startStreamModel([{ tools: [{ name: "write_file", arguments: { path: "long.md", content: long } }] }, { text: ["Done."] }]);
  t.after(model.close);
  const { call, useModel } = botsFixture(t);
  useModel(openaiModel(model.url));
  const { bot } = await call("bots_ensure_standard");
  await call("bots_send", { id: bot.id, text: "Write it" });
  const item = await pendingApproval(call);
  assert.deepEqual([item.card.command.length, item.card.command_chars], [CARD_CHARS, long.length]);
  assert.ok(!JSON.stringify(await call("bots_approvals_list")).includes("THE HIDDEN PART"));
  assert.deepEqual(await call("bots_approval_command", { id: item.id }), { command: long });
  await assert.rejects(call("bots_approval_command", { id: "ap_none" }), { message: "approval_not_found" });
});
