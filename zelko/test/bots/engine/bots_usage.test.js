// bots_usage over runs of different days, bots and models.
import assert from "node:assert/strict";
import { test } from "node:test";
import { setSetting } from "../../../core/settings.js";
import { systemClock } from "../../../bots/routines/routines.js";
import { aiFixture } from "../ai_fixture.js";

const NOW = Date.UTC(2026, 5, 15, 12, 0, 0);
const DAY = 86_400_000;

function addRun(db, { id, bot, at, usage, status = "done" }) {
  db.prepare(
    "INSERT INTO bot_runs (id, bot_id, thread, status, queued_at, started_at, ended_at, usage) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
  ).run(id, bot, id, status, at, at, at, usage ? JSON.stringify(usage) : null);
}

test("usage is totalled for today, 7 and 30 days, per day, per bot and per model", async (t) => {
  const fixture = aiFixture(t);
  fixture.context.clock = { ...systemClock, now: () => NOW };
  setSetting(fixture.db, "bots.time_zone", "UTC");
  await fixture.call("bots_ensure_standard");
  const qwen = { ai: "open_model", preset: "scaleway", model: "qwen" };
  const runs = [
    { id: "r1", bot: "standard", at: NOW - 1000, usage: { ...qwen, input_tokens: 100, output_tokens: 50, est: { EUR: 0.5 } } },
    { id: "r2", bot: "standard", at: NOW - 3 * DAY, usage: { ...qwen, input_tokens: 10, output_tokens: 10, cost_usd: 1.25 } },
    { id: "r3", bot: "gone-bot", at: NOW - 20 * DAY, usage: { ai: "codex", preset: null, model: "codex" } },
    { id: "r4", bot: "standard", at: NOW - 40 * DAY, usage: { ...qwen, input_tokens: 999, output_tokens: 1 } },
    { id: "r5", bot: "standard", at: NOW - 10, usage: null, status: "live" },
  ];
  for (const run of runs) addRun(fixture.db, run);

  const usage = await fixture.call("bots_usage");
  const totals = (w) => [w.runs, w.tracked, w.tokens, w.cost_usd, w.est];
  assert.deepEqual(totals(usage.windows.today), [1, 1, 150, null, { EUR: 0.5 }]);
  assert.deepEqual(totals(usage.windows.d7), [2, 2, 170, 1.25, { EUR: 0.5 }]);
  assert.deepEqual(totals(usage.windows.d30), [3, 2, 170, 1.25, { EUR: 0.5 }]);

  assert.equal(usage.by_day.length, 30);
  assert.deepEqual(usage.by_day.at(-1), { day: "2026-06-15", tokens: 150, cost_usd: null });
  assert.deepEqual(usage.by_day.at(-4), { day: "2026-06-12", tokens: 20, cost_usd: 1.25 });

  assert.deepEqual(usage.by_bot.map((b) => [b.id, b.name, b.runs, b.tracked]), [["standard", "Assistant", 2, 2], ["gone-bot", null, 1, 0]]);
  assert.equal(usage.more_bots, 0);
  assert.deepEqual(usage.by_model.map((m) => [m.id, m.ai, m.runs, m.tokens]), [["qwen", "open_model", 2, 170], ["codex", "codex", 1, 0]]);

  const oneBot = await fixture.call("bots_usage", { bot_id: "gone-bot" });
  assert.deepEqual(totals(oneBot.windows.d30), [1, 0, 0, null, {}]);
});
