import { test } from "node:test";
import assert from "node:assert/strict";
import { openDatabase } from "../../../core/db.js";
import { routes as uncheckedRoutes } from "../../../bots/index.js";
import { botsFixture, follow, openaiModel } from "../bots_fixture.js";
import { startFakeModel } from "../../fake_model_server.js";
import { startStreamModel } from "../fake_stream_model.js";
import { checkedRoutes } from "../../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

test("a model that fails ends the run with an error card that offers a retry, and the retry runs", async (t) => {
  const broken = await startFakeModel({ status: 503 });
  t.after(broken.close);
  const { call, useModel } = botsFixture(t);
  useModel(openaiModel(broken.url));
  const { bot } = await call("bots_ensure_standard");
  const sent = await call("bots_send", { id: bot.id, text: "Hello" });
  const events = await follow(call, sent.run.id);
  assert.equal(events.at(-1).data.status, "error");
  const reply = (await call("bots_messages", { id: bot.id })).at(-1);
  assert.deepEqual(reply.data.error, {
    code: "model_failed",
    message: "the lmstudio model failed: model overloaded",
    hint: "Check the model in Settings > AI and models, then try again.",
    action: "retry",
  });
  assert.equal((await call("bots_threads_overview")).bots[bot.id][0].end, "failed");

  const working = await startStreamModel([{ text: ["Back again"] }]);
  t.after(working.close);
  useModel(openaiModel(working.url));
  const retry = await call("bots_retry_now", { message_id: reply.id });
  await follow(call, retry.run.id);
  const messages = await call("bots_messages", { id: bot.id });
  assert.equal(messages.at(-1).text, "Back again");
  assert.equal(messages.find((m) => m.id === reply.id).data.retried, true);
  assert.deepEqual(
    working.requests[0].body.messages.slice(1).map((m) => m.content),
    ["Hello"],
  );
});

test("runs that were working when the server stopped are ended on the next start", async (t) => {
  const model = await startStreamModel([{ hold: true, text: ["half"] }]);
  t.after(model.close);
  const { call, useModel, dataDir, context } = botsFixture(t);
  useModel(openaiModel(model.url));
  const { bot } = await call("bots_ensure_standard");
  const sent = await call("bots_send", { id: bot.id, text: "Start" });
  const queued = await call("bots_send", { id: bot.id, text: "Next" });

  // A second start of the server meets the rows the first one left.
  const db = openDatabase(dataDir);
  t.after(() => db.close());
  const again = { ...context, db };
  const state = await routes.bots_runstate({ id: bot.id }, again);
  assert.deepEqual([state.live, state.queued], [null, []]);
  const messages = await routes.bots_messages({ id: bot.id }, again);
  assert.equal(messages.find((m) => m.id === queued.message.id).data.dropped, true);
  assert.equal(messages.find((m) => m.role === "bot").data.status, "stopped");
  assert.deepEqual(await routes.bots_wait({ run_id: sent.run.id, after: 0, wait_ms: 1000 }, again), {
    events: [],
    active: false,
  });
  await call("bots_stop", { run_id: sent.run.id });
  await follow(call, sent.run.id);
});

test("deleting a bot while its run streams ends the run and leaves the others working", async (t) => {
  const model = await startStreamModel([{ hold: true, text: ["half"] }, { text: ["still here"] }]);
  t.after(model.close);
  const { call, useModel } = botsFixture(t);
  useModel(openaiModel(model.url));
  const { bot } = await call("bots_create", { name: "Temp" });
  const sent = await call("bots_send", { id: bot.id, text: "Start" });
  for (let i = 0; i < 200 && model.requests.length === 0; i += 1) await new Promise((r) => setTimeout(r, 5));
  await call("bots_delete", { id: bot.id });
  const events = await follow(call, sent.run.id);
  assert.equal(events.at(-1).type, "end");
  await assert.rejects(call("bots_messages", { id: bot.id }), { message: "bot_not_found" });

  const standard = (await call("bots_ensure_standard")).bot;
  const next = await call("bots_send", { id: standard.id, text: "Hi" });
  await follow(call, next.run.id);
  assert.equal((await call("bots_messages", { id: standard.id })).at(-1).text, "still here");
});

test("continuing a failed answer on the offered AI moves that chat to it and runs the thread again", async (t) => {
  const { call, useModel } = botsFixture(t);
  useModel(openaiModel("http://127.0.0.1:9"));
  const { bot } = await call("bots_ensure_standard");
  const sent = await call("bots_send", { id: bot.id, text: "Sum up my week" });
  await follow(call, sent.run.id);
  const failed = (await call("bots_messages", { id: bot.id })).find((m) => m.role !== "user");
  assert.deepEqual(await call("bots_continue_on", { message_id: failed.id, paused: false, bot_id: bot.id, ai: "gemini" }), { ok: false });
  const moved = await call("bots_continue_on", { message_id: failed.id, paused: false, bot_id: bot.id, ai: "codex" });
  assert.equal(moved.ok, true);
  await follow(call, moved.run.id);
  const view = await call("bots_ai_models", { bot_id: bot.id, thread: sent.run.id });
  assert.equal(view.current.source, "chat");
  assert.equal((await call("bots_messages", { id: bot.id })).find((m) => m.id === failed.id).data.retried, true);
});
