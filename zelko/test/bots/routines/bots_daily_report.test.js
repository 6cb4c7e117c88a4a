import assert from "node:assert/strict";
import net from "node:net";
import { test } from "node:test";
import { startSmtpCatcher } from "../../../../teamserver/test/smtp_catcher.js";
import { saveSession } from "../../../account/session.js";
import { setSetting } from "../../../core/settings.js";
import { routes as uncheckedRoutes, sendDueDailyReport } from "../../../bots/routines/daily_report.js";
import { addMessage } from "../../../bots/threads/messages.js";
import { insertRun, setRun } from "../../../bots/engine/runs_store.js";
import { ensureStandardBot } from "../../../bots/store.js";
import { memoryKeyring } from "../../models/fakes.js";
import { botsFixture } from "../bots_fixture.js";
import { checkedRoutes } from "../../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

const DAY = Date.UTC(2026, 2, 4);
const at = (hours, minutes = 0) => DAY + hours * 3_600_000 + minutes * 60_000;

// A day of one bot: a routine that worked, one that failed, a chat, and a
// routine of the day before that the report leaves out.
function dayOfWork(t) {
  const fixture = botsFixture(t);
  const { db, context } = fixture;
  context.keyring = memoryKeyring();
  setSetting(db, "bots.time_zone", "UTC");
  const bot = ensureStandardBot(db, fixture.dataDir);
  let n = 0;
  const run = ({ job, status, ask, reply, error, when, kind = job ? "job" : "chat" }) => {
    const id = `run-${(n += 1)}`;
    if (job)
      db.prepare("INSERT OR IGNORE INTO bot_jobs (id, bot_id, name, schedule, created_at) VALUES (?, ?, ?, '{}', 0)").run(job.toLowerCase(), bot.id, job);
    const asked = addMessage(db, { botId: bot.id, role: "user", text: ask, runId: id }, when);
    insertRun(db, { id, botId: bot.id, thread: id, status, askMessageId: asked.id }, when);
    const answered = addMessage(db, { botId: bot.id, role: "bot", text: reply ?? "", runId: id, data: error ? { error: { message: error } } : {} }, when);
    setRun(db, id, { kind, job_id: job ? job.toLowerCase() : null, reply_message_id: answered.id, ended_at: when });
    return id;
  };
  run({ job: "Morning inbox", status: "done", ask: "Sort the inbox", reply: "Sorted 12 e-mails.\nThe rest can wait.", when: at(8) });
  run({ job: "Invoices", status: "error", ask: "Chase invoices", error: "The model did not answer.", when: at(9) });
  run({ status: "done", ask: "Plan the trip to Lyon\nwith trains", reply: "Here is a plan.", when: at(10) });
  run({ job: "Old chore", status: "done", ask: "Yesterday's work", reply: "Done yesterday.", when: at(-2) });
  return { ...fixture, bot, run };
}

async function signedIn(context, email = "ada@example.test") {
  await saveSession(context, { baseUrl: "http://127.0.0.1:9", token: "session-token", user: { email } });
}

function closedPort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

test("the day's report reaches the signed-in address through the mail server, failures first", async (t) => {
  const mail = await startSmtpCatcher();
  t.after(() => mail.close());
  const { db, context } = dayOfWork(t);
  context.clock = { now: () => at(18, 30) };
  setSetting(db, "bots.smtp", { host: "127.0.0.1", port: Number(new URL(mail.url).port), from: "tavro@example.test" });
  await signedIn(context);

  const sent = await routes.bots_daily_report_send_now({}, context);
  assert.deepEqual(sent, { last: { at: at(18, 30), day: "2026-03-04", emailed: true, to: "ada@example.test", reason: null }, result: { emailed: true } });
  const [message] = mail.messages;
  assert.deepEqual(message.to, ["ada@example.test"]);
  assert.equal(message.subject, "Tavro daily report, Wednesday, March 4: 1 need a look, 1 done");
  assert.equal(
    message.text.trim(),
    [
      "Your bots on Wednesday, March 4",
      "",
      "Needs a look",
      "- Invoices (Assistant) did not finish: The model did not answer.",
      "",
      "Done",
      "- Morning inbox (Assistant): Sorted 12 e-mails.",
      "",
      "Chats",
      "- Assistant: Plan the trip to Lyon",
    ].join("\n"),
  );
  assert.deepEqual(await routes.bots_daily_report_get({}, context), { settings: { enabled: false, by: "18:00", email: true }, last: sent.last });
});

test("a report that does not go out is kept in the app with the reason, never marked as e-mailed", async (t) => {
  const mail = await startSmtpCatcher();
  t.after(() => mail.close());
  const down = await closedPort();
  const cases = [
    ["email_off", async ({ db, context }) => {
      await signedIn(context);
      routes.bots_daily_report_set({ email: false }, { db });
    }],
    ["not_signed_in", async () => {}],
    ["no_mail_account", async ({ db, context }) => {
      await signedIn(context);
      db.prepare("DELETE FROM settings WHERE key = 'bots.smtp'").run();
    }],
    ["send_failed", async ({ db, context }) => {
      await signedIn(context);
      setSetting(db, "bots.smtp", { host: "127.0.0.1", port: down });
    }],
  ];
  for (const [reason, arrange] of cases) {
    const fixture = dayOfWork(t);
    setSetting(fixture.db, "bots.smtp", { host: "127.0.0.1", port: Number(new URL(mail.url).port) });
    await arrange(fixture);
    const answer = await routes.bots_daily_report_send_now({}, fixture.context);
    assert.deepEqual([answer.result.emailed, answer.last.emailed, answer.last.reason, answer.last.to], [false, false, reason, null], reason);
  }
  assert.equal(mail.messages.length, 0);
});

test("the report goes out by itself once its time has passed and the day's routines have finished, once a day", async (t) => {
  const mail = await startSmtpCatcher();
  t.after(() => mail.close());
  const fixture = dayOfWork(t);
  const { db, context } = fixture;
  setSetting(db, "bots.smtp", { host: "127.0.0.1", port: Number(new URL(mail.url).port) });
  await signedIn(context);
  let now = at(18, 1);
  context.clock = { now: () => now };

  assert.equal(await sendDueDailyReport(context), null, "off until the user turns it on");
  routes.bots_daily_report_set({ enabled: true, by: "19:00" }, context);
  assert.equal(await sendDueDailyReport(context), null, "before its time");
  now = at(19, 5);
  const working = fixture.run({ job: "Late chore", status: "live", ask: "Still going", when: at(19) });
  assert.equal(await sendDueDailyReport(context), null, "a routine of the day still works");
  setRun(db, working, { status: "done" });
  assert.equal((await sendDueDailyReport(context)).result.emailed, true);
  now = at(22);
  assert.equal(await sendDueDailyReport(context), null, "once a day");
  assert.equal(mail.messages.length, 1);
  assert.match(mail.messages[0].subject, /2 done/);
});

test("settings take only what the page offers", (t) => {
  const { context } = dayOfWork(t);
  for (const [params, error] of [
    [{ by: "25:00" }, /time of day/],
    [{ by: "9:00" }, /time of day/],
    [{ enabled: "yes" }, /bad_request: enabled must be boolean/],
    [{ email: 1 }, /bad_request: email must be boolean/],
  ])
    assert.throws(() => routes.bots_daily_report_set(params, context), error);
  assert.deepEqual(routes.bots_daily_report_set({ by: "13:30" }, context).settings, { enabled: false, by: "13:30", email: true });
});
