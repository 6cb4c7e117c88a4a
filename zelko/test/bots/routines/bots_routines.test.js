import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { setSetting } from "../../../core/settings.js";
import { engineOf } from "../../../bots/engine/engine.js";
import { nextRunAt } from "../../../bots/routines/schedule.js";
import { botsFixture, follow, openaiModel, pendingApproval } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";

// A clock the test moves by hand; timers fire when it passes their time.
function fakeClock(start) {
  let now = start;
  const timers = new Set();
  return {
    now: () => now,
    setTimer(fn, ms) {
      const timer = { fn, at: now + ms };
      timers.add(timer);
      return timer;
    },
    clearTimer: (timer) => timers.delete(timer),
    advance(to) {
      now = to;
      for (const timer of [...timers].filter((t) => t.at <= now)) {
        timers.delete(timer);
        timer.fn();
      }
    },
  };
}

// `computer` names the computer the fixture's server runs on.
async function routineFixture(t, turns, start, { computer = {}, copyOf } = {}) {
  const model = await startStreamModel(turns);
  t.after(model.close);
  const fixture = botsFixture(t, { copyOf });
  const clock = fakeClock(start);
  Object.assign(fixture.context, { clock }, computer);
  fixture.useModel(openaiModel(model.url));
  setSetting(fixture.db, "bots.time_zone", "Europe/Berlin");
  const { bot } = await fixture.call("bots_ensure_standard");
  return { ...fixture, model, clock, bot };
}

async function runOf(call, jobId) {
  for (let i = 0; i < 200; i += 1) {
    const [run] = await call("bots_runs", { job_id: jobId, limit: 1 });
    if (run) return run;
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  throw new Error("the routine did not run");
}

test("a Monday 9 o'clock routine runs at its next time in the user's zone, then plans the week after", async (t) => {
  // Sunday 29 March 2026, 08:00 in Berlin, the morning summer time began.
  const sunday = Date.UTC(2026, 2, 29, 6, 0);
  const { call, clock, bot, model } = await routineFixture(t, [{ text: ["Numbers sent."] }], sunday);
  const { job } = await call("bots_job_save", {
    job: {
      bot_id: bot.id,
      name: "Weekly numbers",
      what: "Send me last week's numbers",
      schedule: { rrule: "FREQ=WEEKLY;BYDAY=MO;BYHOUR=9" },
      enabled: true,
    },
  });
  const monday9 = Date.UTC(2026, 2, 30, 7, 0);
  assert.equal(job.next_run_at, monday9, "09:00 summer time in Berlin is 07:00 UTC");
  assert.equal(job.frequency, "weekly");

  clock.advance(monday9 - 1000);
  assert.deepEqual(await call("bots_runs", { job_id: job.id }), [], "nothing runs before its time");
  clock.advance(monday9);
  const started = await runOf(call, job.id);
  assert.equal(started.kind, "job");
  await follow(call, started.id);

  const [run] = await call("bots_runs", { job_id: job.id });
  assert.deepEqual([run.status, run.created_at, run.summary], ["done", monday9, "Numbers sent."]);
  assert.equal(model.requests[0].body.messages.at(-1).content, "Send me last week's numbers");
  const [saved] = (await call("bots_jobs")).jobs;
  assert.deepEqual(
    [saved.last_status, saved.last_run_at, saved.next_run_at],
    ["ok", monday9, Date.UTC(2026, 3, 6, 7, 0)],
  );
  assert.deepEqual((await call("bots_get", { id: bot.id })).jobs.map((j) => j.id), [job.id]);
  const costs = await call("bots_routine_costs", { days: 7 });
  assert.equal(costs.routines[job.id].runs, 1);
});

test("next runs in the user's zone, across the clock change and with times of their own", () => {
  const cases = [
    // [rule, now, zone, expected]
    ["FREQ=WEEKLY;BYDAY=MO;BYHOUR=9", Date.UTC(2026, 0, 4, 12), "Europe/Berlin", Date.UTC(2026, 0, 5, 8)],
    ["FREQ=WEEKLY;BYDAY=MO;BYHOUR=9", Date.UTC(2026, 0, 5, 8), "Europe/Berlin", Date.UTC(2026, 0, 12, 8)],
    ["FREQ=WEEKLY;BYDAY=MO;BYHOUR=9", Date.UTC(2026, 0, 5, 8), "America/New_York", Date.UTC(2026, 0, 5, 14)],
    ["FREQ=DAILY;BYHOUR=9,17;BYMINUTE=30", Date.UTC(2026, 5, 1, 10), "UTC", Date.UTC(2026, 5, 1, 17, 30)],
  ];
  for (const [rrule, now, zone, expected] of cases)
    assert.equal(nextRunAt({ rrule, start: now }, now, zone), expected, `${rrule} ${zone}`);
});

test("a schedule said in words is read, and one that is not understood is refused", async (t) => {
  const { call, bot } = await routineFixture(t, [], Date.UTC(2026, 0, 4, 12));
  const { job } = await call("bots_job_save", {
    job: { bot_id: bot.id, name: "Inbox", what: "Check my inbox", when: "every weekday at 9", skip_approvals: true },
  });
  assert.deepEqual([job.frequency, job.skip_approvals], ["daily", true]);
  assert.equal(job.next_run_at, Date.UTC(2026, 0, 5, 8));
  const { job: moved } = await call("bots_job_save", { job: { id: job.id, bot_id: bot.id, times: ["07:15"] } });
  assert.equal(moved.next_run_at, Date.UTC(2026, 0, 5, 6, 15));
  await assert.rejects(
    call("bots_job_save", { job: { bot_id: bot.id, name: "X", what: "Y", when: "whenever it rains" } }),
    { message: "schedule_not_understood" },
  );
  const { job: paused } = await call("bots_job_pause", { id: job.id, paused: true });
  assert.deepEqual([paused.enabled, paused.next_run_at], [false, null]);
});

test("a routine skips approvals only when the user set it on the routine", async (t) => {
  const write = { tools: [{ name: "write_file", arguments: { path: "report.md", content: "numbers" } }] };
  for (const [skip, asks] of [
    [false, true],
    [true, false],
  ]) {
    await t.test(`skip_approvals ${skip}`, async (t) => {
      const { call, db, bot } = await routineFixture(t, [write, { text: ["Done."] }], Date.UTC(2026, 0, 4, 12));
      // The bot's own default for new chats does not reach its routines.
      await call("bots_update", { id: bot.id, patch: { skip_approvals: true } });
      const { job } = await call("bots_job_save", {
        job: { bot_id: bot.id, name: "Report", what: "Write the report", schedule: { rrule: "FREQ=DAILY;BYHOUR=9" }, skip_approvals: skip },
      });
      const { run } = await call("bots_job_run_now", { id: job.id });
      if (asks) {
        const item = await pendingApproval(call);
        assert.equal(item.card.tool, "write_file");
        assert.equal(fs.existsSync(path.join(bot.folder, "report.md")), false);
        await call("bots_approval", { id: item.id, decision: "deny" });
      }
      await follow(call, run.id);
      assert.equal(fs.existsSync(path.join(bot.folder, "report.md")), !asks);
      assert.equal(db.prepare("SELECT count(*) FROM bot_approvals").pluck().get(), asks ? 1 : 0);
    });
  }
});

test("a run missed by hours is shown as missed, and made up once only when the routine says so", async (t) => {
  const sunday = Date.UTC(2026, 2, 29, 6, 0);
  const monday9 = Date.UTC(2026, 2, 30, 7, 0);
  for (const catchUp of [false, true]) {
    const { call, clock, bot } = await routineFixture(t, [{ text: ["Numbers sent."] }], sunday);
    const { job } = await call("bots_job_save", {
      job: { bot_id: bot.id, name: "Weekly numbers", what: "Send me the numbers", schedule: { rrule: "FREQ=WEEKLY;BYDAY=MO;BYHOUR=9" }, enabled: true, catch_up: catchUp },
    });
    assert.equal(job.catch_up, catchUp);
    // The computer was off from Sunday until Monday noon.
    clock.advance(monday9 + 3 * 3_600_000);
    const [saved] = (await call("bots_jobs")).jobs;
    assert.equal(saved.next_run_at, Date.UTC(2026, 3, 6, 7, 0), "the next run is planned either way");
    if (catchUp) {
      const run = await runOf(call, job.id);
      await follow(call, run.id);
      assert.equal((await call("bots_runs", { job_id: job.id })).length, 1, "made up once");
    } else {
      assert.deepEqual([saved.last_status, saved.missed_at], ["missed", monday9]);
      assert.deepEqual(await call("bots_runs", { job_id: job.id }), []);
    }
  }
});

test("a routine runs on the computer it was made on, and in its data folder copied to another waits there until moved", async (t) => {
  const sunday = Date.UTC(2026, 2, 29, 6, 0);
  const monday9 = Date.UTC(2026, 2, 30, 7, 0);
  const laptop = await routineFixture(t, [], sunday, { computer: { computerId: "laptop-1", deviceLabel: "Laptop" } });
  const { job } = await laptop.call("bots_job_save", {
    job: { bot_id: laptop.bot.id, name: "Weekly numbers", what: "Send me the numbers", schedule: { rrule: "FREQ=WEEKLY;BYDAY=MO;BYHOUR=9" }, enabled: true },
  });
  assert.deepEqual([job.device, (await laptop.call("bots_list")).device], [{ id: "laptop-1", name: "Laptop" }, { id: "laptop-1", name: "Laptop" }]);

  const desk = await routineFixture(t, [{ text: ["Numbers sent."] }], sunday, { computer: { computerId: "desk-1", deviceLabel: "Desk" }, copyOf: laptop });
  engineOf(desk.context);
  assert.deepEqual((await desk.call("bots_list")).device, { id: "desk-1", name: "Desk" });
  desk.clock.advance(monday9 + 60_000);
  const [waiting] = (await desk.call("bots_jobs")).jobs;
  assert.deepEqual([waiting.device, waiting.last_status], [{ id: "laptop-1", name: "Laptop" }, null]);
  assert.deepEqual(await desk.call("bots_runs", { job_id: job.id }), [], "the laptop's routine does not run on the desk too");

  const moved = (await desk.call("bots_job_move_here", { id: job.id })).job;
  const nextMonday = Date.UTC(2026, 3, 6, 7, 0);
  assert.deepEqual([moved.device, moved.next_run_at], [{ id: "desk-1", name: "Desk" }, nextMonday]);
  desk.clock.advance(nextMonday);
  await follow(desk.call, (await runOf(desk.call, job.id)).id);
  assert.equal((await desk.call("bots_runs", { job_id: job.id }))[0].summary, "Numbers sent.");
});

test("the runs list gives each run's error as its reply records it, and the first 400 characters of its reply", async (t) => {
  const long = `${"Sales rose. ".repeat(50)}🙂`;
  const { call, db, bot, model } = await routineFixture(t, [{ text: [long] }], Date.UTC(2026, 2, 30, 7, 0));
  const { job } = await call("bots_job_save", { job: { bot_id: bot.id, name: "Numbers", what: "Send the numbers", schedule: { rrule: "FREQ=DAILY;BYHOUR=9" } } });
  await follow(call, (await call("bots_job_run_now", { id: job.id })).run.id);
  model.close();
  await follow(call, (await call("bots_job_run_now", { id: job.id })).run.id);

  const [failed, done] = await call("bots_runs", { limit: 200 });
  assert.equal(done.summary, long.slice(0, 400));
  assert.deepEqual([done.error_code, done.error_text], [null, null]);
  const { data } = db.prepare("SELECT m.data FROM bot_runs r JOIN bot_messages m ON m.id = r.reply_message_id WHERE r.id = ?").get(failed.id);
  const { error } = JSON.parse(data);
  assert.ok(error?.code && error?.message, data);
  assert.deepEqual([failed.status, failed.error_code, failed.error_text], ["error", error.code, error.message]);
});
