// Our server's own audit log: entries are only ever added. The filter
// members combine with AND; `total` counts every match, whatever the limit.
const CATEGORY_OF_GROUP = { bot: "bots" };
const MAX_LIMIT = 10_000;

// Who acted, for an entry written where either the user or an AI app (through
// the MCP server, whose context names it) may have asked.
export function actorOf(context) {
  return context?.agent ? { actorType: "agent", actorName: String(context.agent), source: "mcp" } : {};
}

export function recordAudit(db, entry, now = Date.now()) {
  const group = entry.action.split(".")[0];
  db.prepare(
    `INSERT INTO audit_events (ts, action, category, severity, result, actor_type, actor_name, target_type,
       target_label, source, detail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    entry.ts ?? now,
    entry.action,
    entry.category ?? CATEGORY_OF_GROUP[group] ?? group,
    entry.severity ?? "info",
    entry.result ?? "success",
    entry.actorType ?? "user",
    entry.actorName ?? "You",
    entry.targetType ?? null,
    entry.targetLabel ?? null,
    entry.source ?? "app",
    entry.detail === undefined ? null : JSON.stringify(entry.detail),
  );
}

const texts = (value, key) => {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value) || !value.every((v) => typeof v === "string")) throw new Error(`${key} must be a list of texts`);
  return value;
};
const text = (value, key) => {
  if (value === undefined || value === null || value === "") return null;
  if (typeof value !== "string") throw new Error(`${key} must be a text`);
  return value;
};
const time = (value, key) => {
  if (value === undefined || value === null) return null;
  if (!Number.isSafeInteger(value)) throw new Error(`${key} must be Unix milliseconds`);
  return value;
};

export function readFilter(raw) {
  const filter = raw ?? {};
  if (typeof filter !== "object" || Array.isArray(filter)) throw new Error("the audit filter must be an object");
  const limit = filter.limit ?? 100;
  if (!Number.isSafeInteger(limit) || limit < 0) throw new Error("limit must be a whole number");
  return {
    action: text(filter.action, "action"),
    actions: texts(filter.actions, "actions"),
    excludeActions: texts(filter.excludeActions, "excludeActions"),
    category: text(filter.category, "category"),
    actorName: text(filter.actorName, "actorName"),
    q: text(typeof filter.q === "string" ? filter.q.trim() : filter.q, "q"),
    since: time(filter.since, "since"),
    until: time(filter.until, "until"),
    limit: Math.min(limit, MAX_LIMIT),
  };
}

function whereOf(filter) {
  const parts = [];
  const params = [];
  const add = (sql, ...values) => {
    parts.push(sql);
    params.push(...values);
  };
  const marks = (list) => list.map(() => "?").join(", ");
  if (filter.action) add("action = ?", filter.action);
  if (filter.actions.length) add(`action IN (${marks(filter.actions)})`, ...filter.actions);
  if (filter.excludeActions.length) add(`action NOT IN (${marks(filter.excludeActions)})`, ...filter.excludeActions);
  if (filter.category) add("category = ?", filter.category);
  if (filter.actorName) add("actor_name = ?", filter.actorName);
  if (filter.since !== null) add("ts >= ?", filter.since);
  if (filter.until !== null) add("ts <= ?", filter.until);
  if (filter.q) {
    const pattern = `%${filter.q.toLowerCase().replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
    add(
      "(lower(action) LIKE ? ESCAPE '\\' OR lower(coalesce(target_label, '')) LIKE ? ESCAPE '\\' OR lower(actor_name) LIKE ? ESCAPE '\\' OR lower(coalesce(detail, '')) LIKE ? ESCAPE '\\')",
      pattern, pattern, pattern, pattern,
    );
  }
  return { where: parts.length ? `WHERE ${parts.join(" AND ")}` : "", params };
}

export function entryOf(row) {
  let detail = null;
  if (row.detail !== null) {
    try {
      detail = JSON.parse(row.detail);
    } catch {
      detail = row.detail;
    }
  }
  return {
    id: row.id, ts: row.ts, action: row.action, category: row.category, severity: row.severity, result: row.result,
    actorType: row.actor_type, actorName: row.actor_name, targetType: row.target_type, targetLabel: row.target_label,
    source: row.source, detail,
  };
}

// Newest first.
export function queryAudit(db, filter) {
  const { where, params } = whereOf(filter);
  const total = db.prepare(`SELECT COUNT(*) AS n FROM audit_events ${where}`).get(...params).n;
  const rows = db.prepare(`SELECT * FROM audit_events ${where} ORDER BY ts DESC, id DESC LIMIT ?`).all(...params, filter.limit);
  return { events: rows.map(entryOf), total };
}

export function auditStats(db) {
  const count = (column) =>
    Object.fromEntries(db.prepare(`SELECT ${column} AS k, COUNT(*) AS n FROM audit_events GROUP BY ${column}`).all().map((r) => [r.k, r.n]));
  return { total: db.prepare("SELECT COUNT(*) AS n FROM audit_events").get().n, byCategory: count("category"), bySeverity: count("severity") };
}

const CSV_COLUMNS = ["id", "ts", "time", "action", "category", "severity", "result", "actorType", "actorName", "targetType", "targetLabel", "source", "detail"];

// A cell that a spreadsheet would read as a formula is given a leading quote.
function csvCell(value) {
  let cell = value === null || value === undefined ? "" : typeof value === "object" ? JSON.stringify(value) : String(value);
  if (/^[=+\-@\t\r]/.test(cell)) cell = `'${cell}`;
  return /[",\r\n]/.test(cell) ? `"${cell.replace(/"/g, '""')}"` : cell;
}

export function exportContent(events, format, now) {
  const stamp = new Date(now).toISOString().slice(0, 10);
  if (format === "json")
    return { content: JSON.stringify(events, null, 2), mime: "application/json", filename: `tavro-audit-${stamp}.json` };
  const lines = [CSV_COLUMNS.join(",")];
  for (const event of events)
    lines.push(CSV_COLUMNS.map((column) => csvCell(column === "time" ? new Date(event.ts).toISOString() : event[column])).join(","));
  return { content: `${lines.join("\r\n")}\r\n`, mime: "text/csv", filename: `tavro-audit-${stamp}.csv` };
}
