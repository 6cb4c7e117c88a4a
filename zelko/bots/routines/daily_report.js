// The daily report: one e-mail a day with what every routine did, failures
// first, and the day's chats. It goes to the signed-in account's address
// through the configured mail server, once the send-by time has passed and
// no routine of the day still works; it is kept in the app either way, and
// counts as e-mailed only when the mail server took it.
import { readSession } from "../../account/session.js";
import { getSetting, setSetting } from "../../core/settings.js";
import { errorText } from "../../core/reply.js";
import { parsed } from "../json.js";
import { sendEmail, smtpOf } from "../code/email.js";
import { clockOf, timeZoneOf } from "./routines.js";
import { instantOf, wallClock } from "./schedule.js";

const SETTINGS = "bots.daily_report";
const LAST = "bots.daily_report.last";
const DAY_MS = 86_400_000;
const DEFAULTS = { enabled: false, by: "18:00", email: true };
const LINE_CHARS = 200;

function settingsOf(db) {
  return { ...DEFAULTS, ...(getSetting(db, SETTINGS) ?? {}) };
}

function lastOf(db) {
  const last = getSetting(db, LAST);
  if (!last) return null;
  const { text: _text, ...shown } = last;
  return shown;
}

function answer(db) {
  return { settings: settingsOf(db), last: lastOf(db) };
}

// Start of the day of `now`, and the send-by instant of that day, in the user's zone.
function dayOf(db, now, by) {
  const zone = timeZoneOf(db);
  const floatingDay = Math.floor(wallClock(now, zone) / DAY_MS) * DAY_MS;
  const [hours, minutes] = by.split(":").map(Number);
  return {
    key: new Date(floatingDay).toISOString().slice(0, 10),
    start: instantOf(floatingDay, zone),
    sendBy: instantOf(floatingDay + hours * 3_600_000 + minutes * 60_000, zone),
    zone,
  };
}

function oneLine(text) {
  const line = String(text ?? "").split("\n").map((part) => part.trim()).find(Boolean) ?? "";
  return line.length > LINE_CHARS ? `${line.slice(0, LINE_CHARS - 1)}…` : line;
}

function dayRuns(db, since, until) {
  return db
    .prepare(
      `SELECT r.id, r.kind, r.thread, r.status, r.job_id, b.name AS bot, j.name AS routine,
              ask.text AS ask, reply.text AS reply, reply.data AS reply_data
         FROM bot_runs r JOIN bots b ON b.id = r.bot_id
         LEFT JOIN bot_jobs j ON j.id = r.job_id
         LEFT JOIN bot_messages ask ON ask.id = r.ask_message_id
         LEFT JOIN bot_messages reply ON reply.id = r.reply_message_id
        WHERE r.queued_at >= ? AND r.queued_at < ? ORDER BY r.queued_at, r.id`,
    )
    .all(since, until);
}

function failureWords(run) {
  const error = parsed(run.reply_data ?? "{}").error;
  if (run.status === "stopped" || run.status === "cancelled") return "was stopped before it finished";
  return `did not finish: ${oneLine(error?.message).replace(/[.!?]+$/, "") || "the run failed"}`;
}

// The report of the day of `now`: { subject, text, working } (working: routines still running).
export function composeDailyReport(db, now) {
  const day = dayOf(db, now, settingsOf(db).by);
  const runs = dayRuns(db, day.start, now);
  const routines = runs.filter((run) => run.kind === "job");
  const failed = routines.filter((run) => ["error", "stopped", "cancelled"].includes(run.status));
  const done = routines.filter((run) => run.status === "done");
  const chats = [...new Map(runs.filter((run) => run.kind !== "job").map((run) => [run.thread, run])).values()];
  const name = (run) => `${run.routine ?? "A routine"} (${run.bot})`;
  const sections = [];
  if (failed.length) sections.push(["Needs a look", failed.map((run) => `- ${name(run)} ${failureWords(run)}.`)]);
  if (done.length) sections.push(["Done", done.map((run) => `- ${name(run)}: ${parsed(run.reply_data ?? "{}").summary || oneLine(run.reply) || "finished."}`)]);
  if (chats.length) sections.push(["Chats", chats.map((run) => `- ${run.bot}: ${oneLine(run.ask) || "a chat"}`)]);
  const date = new Intl.DateTimeFormat("en-US", { timeZone: day.zone, weekday: "long", month: "long", day: "numeric" }).format(now);
  const counts = [failed.length && `${failed.length} need a look`, `${done.length} done`].filter(Boolean).join(", ");
  const body = sections.length
    ? sections.map(([title, lines]) => `${title}\n${lines.join("\n")}`).join("\n\n")
    : "No routine ran today and no chat was held.";
  return {
    day: day.key,
    subject: `Tavro daily report, ${date}: ${counts}`,
    text: `Your bots on ${date}\n\n${body}\n`,
    working: routines.some((run) => ["pending", "queued", "live"].includes(run.status)),
  };
}

// Why the report cannot be e-mailed now, or the address it goes to.
async function recipient(context, settings) {
  if (!settings.email) return { reason: "email_off" };
  const session = await readSession(context);
  const to = session?.user?.email;
  if (!to) return { reason: "not_signed_in" };
  if (!smtpOf(context.db)) return { reason: "no_mail_account" };
  return { to };
}

async function deliver(context, now) {
  const { db } = context;
  const report = composeDailyReport(db, now);
  const { to, reason } = await recipient(context, settingsOf(db));
  let emailed = false;
  let why = reason ?? null;
  if (to) {
    try {
      await sendEmail(context, { to: [to], cc: [], subject: report.subject, body: report.text });
      emailed = true;
    } catch (error) {
      context.log?.(`the daily report was not mailed: ${errorText(error)}`);
      why = "send_failed";
    }
  }
  const last = { at: now, day: report.day, emailed, to: emailed ? to : null, reason: emailed ? null : why, text: report.text };
  setSetting(db, LAST, last);
  return { last: lastOf(db), result: { emailed } };
}

// Sends today's report when it is due: on, past its time, not sent today,
// and every routine of the day has finished.
export async function sendDueDailyReport(context) {
  const { db } = context;
  const settings = settingsOf(db);
  if (!settings.enabled) return null;
  const now = clockOf(context).now();
  const day = dayOf(db, now, settings.by);
  if (now < day.sendBy || getSetting(db, LAST)?.day === day.key || composeDailyReport(db, now).working) return null;
  return deliver(context, now);
}

const TIME = /^([01]\d|2[0-3]):[0-5]\d$/;

export function bots_daily_report_set(params, { db }) {
  const changes = {};
  for (const key of ["enabled", "email"])
    if (key in params) {
      if (typeof params[key] !== "boolean") throw new Error(`${key} must be true or false.`);
      changes[key] = params[key];
    }
  if ("by" in params) {
    if (typeof params.by !== "string" || !TIME.test(params.by)) throw new Error("by must be a time of day such as 18:00.");
    changes.by = params.by;
  }
  setSetting(db, SETTINGS, { ...settingsOf(db), ...changes });
  return answer(db);
}

export const routes = {
  bots_daily_report_get: (_params, { db }) => answer(db),
  bots_daily_report_set,
  bots_daily_report_send_now: (_params, context) => deliver(context, clockOf(context).now()),
};
