// Forty threads stream at once through the real server while the page's
// polls keep coming; every route must answer, and the long polls must not
// hold up the others. Bounded in count and time, on the loopback only.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { post, startServer, tempFolder } from "../../helpers.js";
import { openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";
import { OVERVIEW_NEWEST } from "../../../bots/threads/views.js";

const THREADS = 40;
const POLL_ROUNDS = 30;

test("forty streaming threads while every polled route keeps answering", async (t) => {
  const model = await startStreamModel(() => ({ text: ["one ", "two ", "three ", "four ", "five"], delayMs: 40 }));
  t.after(model.close);
  const home = tempFolder();
  fs.writeFileSync(path.join(home, "local-models.json"), JSON.stringify(openaiModel(model.url)));
  const server = await startServer({ home });
  t.after(() => server.stop());
  const call = async (route, params = {}) => {
    const { reply } = await post(server.port, route, { token: server.token, body: JSON.stringify(params) });
    return reply;
  };

  const { data } = await call("bots_ensure_standard");
  const bot = data.bot;
  const sends = await Promise.all(
    Array.from({ length: THREADS }, (_, i) => call("bots_send", { id: bot.id, text: `Task ${i}`, separate: true })),
  );
  assert.ok(
    sends.every((reply) => reply.ok),
    "every send is taken",
  );
  const runs = sends.map((reply) => reply.data.run.id);

  const follow = async (runId) => {
    let after = 0;
    let text = "";
    for (let i = 0; i < 100; i += 1) {
      const reply = await call("bots_wait", { run_id: runId, after, wait_ms: 8000 });
      assert.equal(reply.ok, true);
      for (const event of reply.data.events) {
        after = event.seq;
        if (event.type === "text") text += event.data.delta;
      }
      if (!reply.data.active && reply.data.events.length === 0) return text;
    }
    throw new Error(`run ${runId} did not end`);
  };
  const following = Promise.all(runs.map(follow));

  let answered = 0;
  for (let round = 0; round < POLL_ROUNDS; round += 1) {
    const replies = await Promise.all([
      call("bots_list"),
      call("bots_threads_overview"),
      call("bots_messages", { id: bot.id, limit: 120 }),
      call("bots_runstate", { id: bot.id }),
      call("bots_approvals_list"),
    ]);
    for (const reply of replies) assert.equal(reply.ok, true, reply.error);
    answered += replies.length;
  }
  const texts = await following;
  assert.equal(answered, POLL_ROUNDS * 5);
  assert.ok(texts.every((text) => text === "one two three four five"));
  const overview = (await call("bots_threads_overview")).data.bots[bot.id];
  // The overview is bounded to what a screen shows: the newest of the forty.
  assert.ok(overview.length >= OVERVIEW_NEWEST && overview.length <= THREADS, `${overview.length} threads`);
  assert.ok(overview.every((thread) => thread.status === "done" && runs.includes(thread.run)));

  // A failing route says why, and never writes its parameters to the log.
  const failed = await call("bots_send", { id: "no-such-bot", text: "my key is sk-live-123456" });
  assert.deepEqual(failed, { ok: false, error: "bot_not_found" });
  assert.equal(server.errors().includes("sk-live-123456"), false);
  assert.deepEqual(await call("bots_broker"), {
    ok: false,
    error: "not available: bots_broker is not part of this build yet",
  });
});
