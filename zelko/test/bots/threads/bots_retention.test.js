import { test } from "node:test";
import assert from "node:assert/strict";
import { CLOSED_KEEP_DAYS, pruneBotHistory } from "../../../bots/threads/retention.js";
import { botsFixture, follow } from "../bots_fixture.js";

const DAY = 24 * 60 * 60 * 1000;

test("threads closed long ago are pruned whole; open, quiet and lately closed ones stay", async (t) => {
  const { call, db } = botsFixture(t);
  const { bot } = await call("bots_ensure_standard");
  const threadOf = async (text) => {
    const sent = await call("bots_send", { id: bot.id, text });
    await follow(call, sent.run.id);
    return sent.run.id;
  };
  const now = Date.now();
  const aged = (run, daysAgo) => {
    const at = now - daysAgo * DAY;
    db.prepare("UPDATE bot_messages SET created_at = ? WHERE run_id = ?").run(at, run);
    db.prepare("UPDATE bot_thread_marks SET stamp = ? WHERE run_id = ? AND map = 'closed'").run(at + 1, run);
  };
  const cases = [
    { text: "Closed long ago", close: true, daysAgo: CLOSED_KEEP_DAYS + 1, kept: false },
    { text: "Closed lately", close: true, daysAgo: 3, kept: true },
    { text: "Quiet for ages", close: false, daysAgo: CLOSED_KEEP_DAYS * 3, kept: true },
  ];
  for (const c of cases) {
    c.run = await threadOf(c.text);
    if (c.close) await call("bots_task_close", { id: bot.id, runs: [c.run] });
    aged(c.run, c.daysAgo);
  }
  db.prepare("INSERT INTO bot_messages (bot_id, role, text, run_id, created_at) VALUES ('gone', 'user', 'left behind', 'x', 1)").run();

  assert.deepEqual(pruneBotHistory(db, now), { threads: 1, messages: 2 });
  const runs = new Set(db.prepare("SELECT id FROM bot_runs").pluck().all());
  for (const c of cases) {
    assert.equal(runs.has(c.run), c.kept, c.text);
    const messages = db.prepare("SELECT count(*) FROM bot_messages WHERE run_id = ?").pluck().get(c.run);
    assert.equal(messages > 0, c.kept, c.text);
  }
  assert.equal(db.prepare("SELECT count(*) FROM bot_messages WHERE bot_id = 'gone'").pluck().get(), 0);
  assert.equal(db.prepare("SELECT count(*) FROM bot_thread_marks WHERE run_id = ?").pluck().get(cases[0].run), 0);
});
