// The audit log: reading by filter, counts, export, and taking in the
// entries that a user's desktop program recorded itself.
import { refuse } from "../core/refusal.js";
import { oneOf, list, text } from "../core/validate.js";
import { recordAudit } from "./record.js";
import { readFilter, filterSql, entryOf, CATEGORIES } from "./filter.js";
import { exportFile } from "./export.js";
import { migrations } from "./migrations.js";

const V = "verified";
const MAX_EXPORT = 100_000;

async function select(context, session, filter, limit) {
  const { where, params } = filterSql(filter, session);
  const total = await context.db.get(`SELECT COUNT(*) AS n FROM audit_events WHERE ${where}`, params);
  const rows = await context.db.all(`SELECT * FROM audit_events WHERE ${where} ORDER BY ts DESC, id DESC LIMIT ?`, [...params, limit]);
  return { events: rows.map((row) => entryOf(row, session)), total: Number(total.n) };
}

async function auditList({ session, body }, context) {
  const filter = readFilter(body.filter);
  return select(context, session, filter, filter.limit);
}

async function auditStats({ session }, context) {
  const { where, params } = filterSql(readFilter({}), session);
  const rows = await context.db.all(
    `SELECT category, severity, COUNT(*) AS n FROM audit_events WHERE ${where} GROUP BY category, severity`,
    params,
  );
  const byCategory = {};
  const bySeverity = {};
  let total = 0;
  for (const row of rows) {
    const n = Number(row.n);
    byCategory[row.category] = (byCategory[row.category] ?? 0) + n;
    bySeverity[row.severity] = (bySeverity[row.severity] ?? 0) + n;
    total += n;
  }
  return { total, byCategory, bySeverity };
}

async function auditExport({ session, body }, context) {
  const filter = readFilter(body.filter);
  const format = oneOf(body, "format", ["csv", "json"], { optional: true }) ?? "csv";
  const { events } = await select(context, session, filter, MAX_EXPORT);
  await recordAudit(context.db, { action: "system.log_exported", actor: session.user, targetType: "audit log", detail: { format, count: events.length } }, context.now());
  return { ...exportFile(events, format, context.now()), count: events.length };
}

function readClientEntry(raw, index) {
  const where = `events[${index}]`;
  if (!raw || typeof raw !== "object" || Array.isArray(raw)) refuse(400, `${where} must be an object`);
  const textOf = (key, fallback) => (typeof raw[key] === "string" && raw[key] !== "" ? raw[key].slice(0, 500) : fallback);
  if ((typeof raw.id !== "string" && !Number.isSafeInteger(raw.id)) || !Number.isSafeInteger(raw.ts) || typeof raw.action !== "string")
    refuse(400, `${where} needs an id, a ts and an action`);
  const category = CATEGORIES.includes(raw.category) ? raw.category : raw.action.split(".")[0];
  return [
    raw.ts, raw.action.slice(0, 200), category, textOf("severity", "info"), textOf("result", "success"),
    textOf("actorType", "user"), textOf("actorName", ""), textOf("targetType", null), textOf("targetLabel", null),
    textOf("source", "app"), JSON.stringify(raw.detail ?? {}).slice(0, 10_000), String(raw.id),
  ];
}

// Entries are keyed by the computer that sent them and the program's own id
// there (every computer counts from 1), so sending the same ones again adds
// nothing and a second computer's entries are kept beside the first's.
async function auditUpload({ session, body }, context) {
  const deviceId = text(body, "deviceId", { optional: true, max: 200 });
  if (deviceId && !(await context.db.get("SELECT 1 AS x FROM devices WHERE user_id = ? AND device_id = ?", [session.user.id, deviceId])))
    refuse(404, "this computer is not registered");
  const entries = list(body, "events", { optional: false, max: 5000 }).map(readClientEntry);
  if (deviceId) for (const entry of entries) entry[11] = `${deviceId}:${entry[11]}`;
  let stored = 0;
  await context.db.transaction(async (tx) => {
    for (const [ts, action, category, severity, result, actorType, actorName, targetType, targetLabel, source, detail, key] of entries)
      stored += (
        await tx.run(
          `INSERT INTO audit_events (ts, action, category, severity, result, actor_type, actor_user_id, actor_name, team_id,
             target_type, target_label, source, detail, client_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?, ?, ?)
           ON CONFLICT (actor_user_id, client_key) DO NOTHING`,
          [ts, action, category, severity, result, actorType, session.user.id, actorName || session.user.email, targetType, targetLabel, source, detail, key],
        )
      ).changes;
  });
  return { stored, skipped: entries.length - stored };
}

export const audit = {
  migrations,
  routes: [
    { method: "POST", path: "/v1/audit/query", auth: V, handler: auditList },
    { method: "GET", path: "/v1/audit/stats", auth: V, handler: auditStats },
    { method: "POST", path: "/v1/audit/export", auth: V, handler: auditExport },
    { method: "POST", path: "/v1/audit/events", auth: V, handler: auditUpload, limit: 8 * 1024 * 1024 },
  ],
};
