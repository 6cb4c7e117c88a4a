// What the approvals list and run state say about a waiting request: a
// question with choices, a request asked again and folded, one the chat
// moved past, and messages folded into a working run.
import { test } from "node:test";
import assert from "node:assert/strict";
import { botsFixture, follow, openaiModel, pendingApproval } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";

async function botWith(t, turns) {
  const model = await startStreamModel(turns);
  t.after(model.close);
  const fixture = botsFixture(t);
  fixture.useModel(openaiModel(model.url));
  const { bot } = await fixture.call("bots_ensure_standard");
  return { ...fixture, model, bot };
}

test("a question with choices waits as a choice item and the pick goes back to the model", async (t) => {
  const ask = { name: "ask_user", arguments: { question: "Which city?", options: ["Rome", "Paris"], why: "The trip needs one." } };
  const { call, model, bot } = await botWith(t, [{ tools: [ask] }, { text: ["Paris it is."] }]);
  const sent = await call("bots_send", { id: bot.id, text: "Plan a trip" });
  const item = await pendingApproval(call);
  assert.equal(item.kind, "choice");
  assert.deepEqual([item.card.question, item.card.options, item.card.why], ["Which city?", ["Rome", "Paris"], "The trip needs one."]);
  await assert.rejects(call("bots_approval", { id: item.id, answer: ["Oslo"] }), { message: "answer_not_an_option" });
  await assert.rejects(call("bots_approval", { id: item.id, answer: ["Rome", "Paris"] }), { message: "answer_not_an_option" });
  await call("bots_approval", { id: item.id, answer: ["Paris"] });
  await follow(call, sent.run.id);
  assert.equal(model.requests[1].body.messages.at(-1).content, "The user answered: Paris");
  const card = (await call("bots_messages", { id: bot.id })).find((m) => m.kind === "approval");
  assert.deepEqual([card.data.status, card.data.answer], ["answered", ["Paris"]]);
});

test("the same request from two threads is one item asked twice, and one decision lets both go", async (t) => {
  const write = { name: "write_file", arguments: { path: "plan.md", content: "# Plan\n" } };
  const { call, bot } = await botWith(t, (request) =>
    request.body.messages.at(-1).role === "tool" ? { text: ["Done."] } : { tools: [write] },
  );
  const first = await call("bots_send", { id: bot.id, text: "Write my plan" });
  await pendingApproval(call);
  const second = await call("bots_send", { id: bot.id, text: "Write my plan too", separate: true });
  let items = [];
  for (let i = 0; i < 200 && items[0]?.count !== 2; i += 1) {
    ({ items } = await call("bots_approvals_list"));
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  assert.equal(items.length, 1);
  assert.equal(items[0].count, 2);
  assert.deepEqual(items[0].origins.map((o) => o.run_id).sort(), [first.run.id, second.run.id].sort());
  assert.equal(items[0].stale, false);
  assert.equal(items[0].from_bot, null);
  await call("bots_approval", { id: items[0].id, decision: "once" });
  await follow(call, first.run.id);
  await follow(call, second.run.id);
  assert.deepEqual((await call("bots_approvals_list")).items, []);
});

test("a request the user replied past in the chat is stale, and clearing it lets the run go on", async (t) => {
  const write = { name: "write_file", arguments: { path: "plan.md", content: "# Plan\n" } };
  const { call, bot } = await botWith(t, [{ tools: [write] }, { text: ["Left it."] }, { text: ["Sure."] }]);
  const sent = await call("bots_send", { id: bot.id, text: "Write my plan" });
  const item = await pendingApproval(call);
  await new Promise((resolve) => setTimeout(resolve, 5));
  await call("bots_send", { id: bot.id, text: "Never mind the plan", for_run: sent.run.id });
  const [now] = (await call("bots_approvals_list")).items;
  assert.equal(now.stale, true);
  await call("bots_approval", { id: item.id, decision: "dismiss" });
  await follow(call, sent.run.id);
});

test("a message steered into a working run waits as its follow-up until the model reads it", async (t) => {
  const { call, model, bot } = await botWith(t, [{ text: ["Working on "], hold: true }, { text: ["Noted."] }]);
  const sent = await call("bots_send", { id: bot.id, text: "Find venues" });
  for (let i = 0; i < 200 && model.requests.length === 0; i += 1) await new Promise((resolve) => setTimeout(resolve, 10));
  const before = await call("bots_runstate", { id: bot.id });
  assert.deepEqual(before.live.followups, []);
  const steered = await call("bots_send", { id: bot.id, text: "Near the station", mode: "steer" });
  assert.equal(steered.steered, true);
  const waiting = await call("bots_runstate", { id: bot.id });
  assert.deepEqual(waiting.live.followups, [steered.message.id]);
  await follow(call, sent.run.id);
  assert.match(JSON.stringify(model.requests[1].body.messages), /Near the station/);
});
