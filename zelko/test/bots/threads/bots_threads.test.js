import { test } from "node:test";
import assert from "node:assert/strict";
import { botsFixture, follow, openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";

async function threadOf(call, bot, text) {
  const sent = await call("bots_send", { id: bot.id, text });
  await follow(call, sent.run.id);
  return sent.run.id;
}

test("thread marks carry rising stamps and the run state answers them in their shapes", async (t) => {
  const { call } = botsFixture(t);
  const { bot } = await call("bots_ensure_standard");
  const run = await threadOf(call, bot, "Plan the trip");
  const runs = [run];
  const stamps = [];
  for (const [route, extra] of [
    ["bots_thread_pin", { on: true }],
    ["bots_thread_unread", { on: true }],
    ["bots_thread_keep", { on: true }],
    ["bots_thread_skip", { on: true }],
    ["bots_thread_rename", { title: "  Trip   to Rome " }],
    ["bots_thread_snooze", { until: 1234, busy: true, on: true }],
    ["bots_task_close", {}],
  ])
    stamps.push((await call(route, { id: bot.id, runs, ...extra })).stamp);
  assert.deepEqual(
    [...stamps].sort((a, b) => a - b),
    stamps,
  );
  assert.equal(new Set(stamps).size, stamps.length, "no two changes share a stamp");

  const state = await call("bots_runstate", { id: bot.id });
  assert.equal(state.pins[run], stamps[0]);
  assert.equal(state.unread[run], undefined, "closing a thread clears its unread mark");
  assert.equal(state.keep[run], stamps[2]);
  assert.deepEqual(state.skips[run], [true, stamps[3]]);
  assert.deepEqual(state.names[run], ["Trip to Rome", stamps[4]]);
  assert.deepEqual(state.snooze[run], [1234, stamps[5], 1]);
  assert.equal(state.closed[run], stamps[6]);

  const [summary] = (await call("bots_threads_overview")).bots[bot.id];
  assert.equal(summary.title, "Trip to Rome");
  assert.equal(summary.closed, true);
  assert.deepEqual(
    (await call("bots_threads_archive", {})).threads.map((th) => th.run),
    [run],
  );

  const reopened = await call("bots_task_reopen", { id: bot.id, runs });
  assert.ok(reopened.stamp > stamps.at(-1));
  await call("bots_thread_rename", { id: bot.id, runs, title: "" });
  await call("bots_thread_pin", { id: bot.id, runs, on: false });
  const after = await call("bots_runstate", { id: bot.id });
  assert.deepEqual([after.closed, after.names, after.pins], [{}, {}, {}]);
  assert.equal((await call("bots_threads_overview")).bots[bot.id][0].title, "Plan the trip");
  await assert.rejects(call("bots_thread_pin", { id: bot.id, runs: [], on: true }), {
    message: "bad_request: runs must NOT have fewer than 1 items",
  });
});

test("threads are found by title and messages by text, and a deleted thread is gone", async (t) => {
  const { call } = botsFixture(t);
  const { bot } = await call("bots_ensure_standard");
  const keep = await threadOf(call, bot, "Check the invoices from March");
  const drop = await threadOf(call, bot, "Book a table for Friday");
  assert.deepEqual(
    (await call("bots_threads_search", { q: "invoices" })).threads.map((th) => [th.bot_id, th.run]),
    [[bot.id, keep]],
  );
  assert.deepEqual(
    (await call("bots_search", { q: "table for" })).results.map((m) => [m.bot_id, m.text, typeof m.created_at]),
    [[bot.id, "Book a table for Friday", "number"]],
  );
  assert.deepEqual(await call("bots_search", { q: "  " }), { results: [] });

  // The archive's Delete names the thread by one of its runs; a list of runs is no argument of it.
  await assert.rejects(call("bots_thread_delete", { id: bot.id, runs: [drop] }), { message: /^bad_request: / });
  assert.deepEqual(await call("bots_thread_delete", { id: bot.id, run: drop }), { deleted: 2 });
  await assert.rejects(call("bots_thread_delete", { id: bot.id, run: drop }), { message: "thread_not_found" });
  assert.deepEqual(
    (await call("bots_threads_overview")).bots[bot.id].map((th) => th.run),
    [keep],
  );
  assert.deepEqual((await call("bots_search", { q: "table" })).results, []);
  // As a brought-in thread's chip asks for it.
  const preview = await call("bots_thread_preview", { bot_id: bot.id, run: keep });
  assert.equal(preview.lines[0].text, "Check the invoices from March");
});

test("a thread that works or waits in line is not deleted, and keeps its messages", async (t) => {
  const model = await startStreamModel([{ hold: true, text: ["working"] }, { text: ["next"] }]);
  t.after(model.close);
  const { call, useModel } = botsFixture(t);
  useModel(openaiModel(model.url));
  const { bot } = await call("bots_ensure_standard");
  const first = await call("bots_send", { id: bot.id, text: "Long job" });
  while (model.requests.length === 0) await new Promise((resolve) => setTimeout(resolve, 5));
  const queued = await call("bots_send", { id: bot.id, text: "And then this" });
  for (const run of [first.run.id, queued.run.id])
    await assert.rejects(call("bots_thread_delete", { id: bot.id, run }), { message: "thread_busy" });
  assert.equal(queued.queued, true);
  assert.equal((await call("bots_runstate", { id: bot.id })).live.run_id, first.run.id, "the run was not stopped");
  model.release();
  await follow(call, first.run.id);
  await follow(call, queued.run.id);
  assert.deepEqual(
    (await call("bots_thread_preview", { bot_id: bot.id, run: first.run.id })).lines.map((line) => [line.role, line.text]),
    [
      ["user", "Long job"],
      ["bot", "working"],
      ["user", "And then this"],
      ["bot", "next"],
    ],
    "the preview reads every run of the thread",
  );
  assert.deepEqual(await call("bots_thread_delete", { id: bot.id, run: queued.run.id }), { deleted: 4 });
  assert.deepEqual((await call("bots_threads_overview")).bots[bot.id], []);
});

test("the archive answers closed threads and finished ones that may go quiet, with what holds them", async (t) => {
  const { call } = botsFixture(t);
  const { bot } = await call("bots_ensure_standard");
  const closed = await threadOf(call, bot, "Plan the trip");
  const quiet = await threadOf(call, bot, "Sort the receipts");
  const pinned = await threadOf(call, bot, "Book the hotel");
  await call("bots_task_close", { id: bot.id, runs: [closed] });
  await call("bots_thread_pin", { id: bot.id, runs: [pinned], on: true });
  const { threads } = await call("bots_threads_archive", {});
  const byRun = Object.fromEntries(threads.map((th) => [th.run, [th.closed, th.held, th.status]]));
  assert.deepEqual(byRun, {
    [closed]: [true, false, "done"],
    [quiet]: [false, false, "done"],
    [pinned]: [false, true, "done"],
  });
});
