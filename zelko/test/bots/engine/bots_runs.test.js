import { test } from "node:test";
import assert from "node:assert/strict";
import { botsFixture, follow, openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";
import { NO_MODEL_REPLY, TOOL_BUILDS_MEMORIES_REPLY } from "../../../bots/models/model.js";
import { signIn, standInTool } from "../../models/cli_stand_ins.js";
import { scratchFolder } from "../../scratch.js";

async function botWith(t, turns) {
  const model = await startStreamModel(turns);
  t.after(model.close);
  const fixture = botsFixture(t);
  fixture.useModel(openaiModel(model.url));
  const { bot } = await fixture.call("bots_ensure_standard");
  return { ...fixture, model, bot };
}

async function until(condition, limit = 400) {
  for (let i = 0; i < limit; i += 1) {
    if (await condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  throw new Error("the condition never held");
}

test("a message sent while a run is live waits in line and starts after the end", async (t) => {
  const { call, model, bot } = await botWith(t, [
    { hold: true, text: ["first ", "answer"] },
    { text: ["second answer"] },
  ]);
  const first = await call("bots_send", { id: bot.id, text: "First ask" });
  await until(() => model.requests.length === 1);
  const second = await call("bots_send", { id: bot.id, text: "Second ask" });
  assert.equal(second.queued, true);
  assert.equal(second.message.data.for_run, first.run.id);
  const state = await call("bots_runstate", { id: bot.id });
  assert.equal(state.live.run_id, first.run.id);
  assert.deepEqual(state.queued, [{ run_id: second.run.id, position: 1, message_id: second.message.id }]);
  const overview = (await call("bots_threads_overview")).bots[bot.id];
  assert.equal(overview.length, 1);
  assert.deepEqual(overview[0].runs, [first.run.id, second.run.id]);

  model.release();
  await follow(call, first.run.id);
  const events = await follow(call, second.run.id);
  assert.deepEqual(
    events.filter((e) => e.type === "text").map((e) => e.data.delta),
    ["second answer"],
  );
  const history = model.requests[1].body.messages.map((m) => [m.role, m.content]);
  assert.deepEqual(history.slice(1), [
    ["user", "First ask"],
    ["assistant", "first answer"],
    ["user", "Second ask"],
  ]);
  assert.equal(
    events.some((e) => e.type === "title"),
    false,
    "the thread keeps the title of its first reply",
  );
});

test("a queued message can be edited or cancelled, and is then gone from the line", async (t) => {
  const { call, model, bot } = await botWith(t, [{ hold: true, text: ["working"] }, { text: ["edited answer"] }]);
  const first = await call("bots_send", { id: bot.id, text: "First" });
  await until(() => model.requests.length === 1);
  const edited = await call("bots_send", { id: bot.id, text: "Typo" });
  const cancelled = await call("bots_send", { id: bot.id, text: "Never mind" });
  await call("bots_queue_action", { id: bot.id, message_id: edited.message.id, action: "edit", text: "Fixed" });
  assert.deepEqual(
    await call("bots_queue_action", { id: bot.id, message_id: cancelled.message.id, action: "cancel" }),
    { cancelled: true },
  );
  await assert.rejects(call("bots_queue_action", { id: bot.id, message_id: cancelled.message.id, action: "cancel" }), {
    message: "not_queued",
  });
  await assert.rejects(
    call("bots_queue_action", { id: bot.id, message_id: edited.message.id, action: "edit", text: " " }),
    { message: "empty_message" },
  );
  model.release();
  await follow(call, first.run.id);
  await follow(call, edited.run.id);
  assert.equal(model.requests.length, 2);
  assert.equal(model.requests[1].body.messages.at(-1).content, "Fixed");
  const messages = await call("bots_messages", { id: bot.id });
  assert.equal(messages.find((m) => m.id === cancelled.message.id).data.cancelled, true);
});

test("steer redirects the live run with the new message, and stop ends a run mid-stream", async (t) => {
  const { call, model, bot } = await botWith(t, [
    { hold: true, text: ["old "] },
    { text: ["new answer"] },
    { hold: true, text: ["never done"] },
  ]);
  const first = await call("bots_send", { id: bot.id, text: "Write a poem" });
  await until(() => model.requests.length === 1);
  const steer = await call("bots_send", { id: bot.id, text: "Make it about cats", mode: "steer" });
  assert.equal(steer.steered, true);
  assert.equal(steer.run.id, first.run.id);
  assert.equal(steer.message.data.folded_into, first.run.id);
  const events = await follow(call, first.run.id);
  assert.ok(events.some((e) => e.type === "text_reset"));
  assert.deepEqual(
    model.requests[1].body.messages.slice(-2).map((m) => m.content),
    ["Write a poem", "Make it about cats"],
  );
  const reply = (await call("bots_messages", { id: bot.id })).find((m) => m.id === events[0].data.message_id);
  assert.equal(reply.text, "new answer");

  const other = await call("bots_send", { id: bot.id, text: "Another thing", separate: true });
  await until(() => model.requests.length === 3);
  assert.deepEqual(await call("bots_stop", { run_id: other.run.id }), { stopped: true });
  const stopped = await follow(call, other.run.id);
  assert.equal(stopped.at(-1).data.status, "stopped");
  assert.equal((await call("bots_runstate", { id: bot.id })).live, null);
  assert.deepEqual(await call("bots_stop", { run_id: other.run.id }), { stopped: false });
});

test("bots_wait hands out only events after `after` and returns as soon as one comes", async (t) => {
  const { call, model, bot } = await botWith(t, [{ hold: true, text: ["a", "b"] }]);
  const sent = await call("bots_send", { id: bot.id, text: "Go" });
  await until(() => model.requests.length === 1);
  const early = await call("bots_wait", { run_id: sent.run.id, after: 0, wait_ms: 0 });
  assert.ok(early.active);
  const last = early.events.at(-1).seq;
  assert.deepEqual(
    (await call("bots_wait", { run_id: sent.run.id, after: last - 1, wait_ms: 0 })).events.map((e) => e.seq),
    [last],
  );

  // A long wait with nothing new is cut short by the next event.
  const waiting = call("bots_wait", { run_id: sent.run.id, after: last + 1, wait_ms: 20_000 });
  const started = Date.now();
  setTimeout(model.release, 50);
  const answer = await waiting;
  assert.ok(Date.now() - started < 10_000, "the wait returned early");
  assert.ok(answer.events.length > 0 && answer.events.every((e) => e.seq > last + 1));
  await follow(call, sent.run.id);
  assert.deepEqual(await call("bots_wait", { run_id: "run_unknown", after: 0, wait_ms: 5000 }), {
    events: [],
    active: false,
  });
});

test("without a model the run ends at once with a bot message that says how to set one up", async (t) => {
  const { call } = botsFixture(t);
  const { bot } = await call("bots_ensure_standard");
  const sent = await call("bots_send", { id: bot.id, text: "Hello?" });
  const events = await follow(call, sent.run.id);
  assert.deepEqual(
    events.filter((e) => e.type === "text"),
    [],
  );
  assert.equal(events.at(-1).type, "end");
  const reply = (await call("bots_messages", { id: bot.id })).at(-1);
  assert.equal(reply.text, NO_MODEL_REPLY);
  assert.equal(reply.kind, "note");
  assert.equal(reply.data.settings, "model");
});

// A run calls its tools between turns, which a linked tool run without its own tools cannot.
test("in subscription mode a bot does not run on the linked tool, and its reply and model menu say so", async (t) => {
  const { call, context, home, useModel } = botsFixture(t);
  const claude = standInTool(scratchFolder(t), "claude_code");
  Object.assign(context, { home, programs: { find: (name) => (name === "claude" ? claude.file : null), running: () => false, start: () => {} } });
  signIn(home, "claude_code");
  useModel({ aiMode: "subscription", subscriptionEngine: "claude_code", engineChosen: true });
  const { bot } = await call("bots_ensure_standard");
  const sent = await call("bots_send", { id: bot.id, text: "Hello?" });
  await follow(call, sent.run.id);
  assert.equal((await call("bots_messages", { id: bot.id })).at(-1).text, TOOL_BUILDS_MEMORIES_REPLY);
  assert.equal((await call("bots_ai_models", { bot_id: bot.id })).current.label, "No model set up");
  // Naming the chat is a small job, which the linked tool may do, and may be
  // doing still: the run itself never reached the tool.
  assert.deepEqual(claude.runs().filter((run) => !run.input.startsWith("Write a title")), []);
});

test("send refuses empty messages and edits of a busy thread", async (t) => {
  const { call, model, bot } = await botWith(t, [{ hold: true, text: ["x"] }, { text: ["again"] }]);
  await assert.rejects(call("bots_send", { id: bot.id, text: "   " }), { message: "empty_message" });
  await assert.rejects(call("bots_send", { id: "gone", text: "hi" }), { message: "bot_not_found" });
  const sent = await call("bots_send", { id: bot.id, text: "Start" });
  await until(() => model.requests.length === 1);
  await assert.rejects(call("bots_send", { id: bot.id, text: "Edited", rewind_from: sent.message.id }), {
    message: "thread_busy",
  });
  await assert.rejects(call("bots_send", { id: bot.id, text: "Edited", rewind_from: 999_999 }), {
    message: "rewind_target_not_found",
  });
  model.release();
  await follow(call, sent.run.id);
  const again = await call("bots_send", { id: bot.id, text: "Edited", rewind_from: sent.message.id });
  await follow(call, again.run.id);
  const texts = (await call("bots_messages", { id: bot.id })).map((m) => m.text);
  assert.deepEqual(texts, ["Edited", "again"]);
});

test("a queued message can be sent now, stopping the live run, or answered as a thread of its own", async (t) => {
  const { call, model, bot } = await botWith(t, [
    { hold: true, text: ["long "] },
    { text: ["apart"] },
    { text: ["now"] },
  ]);
  const first = await call("bots_send", { id: bot.id, text: "Long job" });
  await until(() => model.requests.length === 1);
  const apart = await call("bots_send", { id: bot.id, text: "Unrelated question" });
  const urgent = await call("bots_send", { id: bot.id, text: "Do this first" });

  await call("bots_queue_action", { id: bot.id, message_id: apart.message.id, action: "separate" });
  await follow(call, apart.run.id);
  const overview = (await call("bots_threads_overview")).bots[bot.id];
  assert.deepEqual(overview.find((th) => th.run === apart.run.id).runs, [apart.run.id]);
  assert.deepEqual(
    model.requests[1].body.messages.slice(1).map((m) => m.content),
    ["Unrelated question"],
  );

  await call("bots_queue_action", { id: bot.id, message_id: urgent.message.id, action: "steer" });
  const stopped = await follow(call, first.run.id);
  assert.equal(stopped.at(-1).data.status, "stopped");
  await follow(call, urgent.run.id);
  assert.equal(model.requests[2].body.messages.at(-1).content, "Do this first");
  await assert.rejects(call("bots_queue_action", { id: bot.id, message_id: urgent.message.id, action: "jump" }), {
    message: 'bad_request: action must be one of "cancel", "edit", "separate", "steer"',
  });
});
