// The audit filter as SQL: the caller's own entries and those of the teams
// they administer, narrowed by the members the caller gives. Every value goes
// in as a parameter.
import { refuse } from "../core/refusal.js";

export const CATEGORIES = ["memory", "sharing", "access", "bots", "credential", "member", "system"];
const MAX_LIMIT = 1000;

const textList = (value, name) => {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value) || value.some((entry) => typeof entry !== "string")) refuse(400, `${name} must be a list of texts`);
  return value;
};

const optionalText = (value, name) => {
  if (value === undefined || value === null || value === "") return null;
  if (typeof value !== "string") refuse(400, `${name} must be text`);
  return value;
};

const optionalTime = (value, name) => {
  if (value === undefined || value === null) return null;
  if (!Number.isSafeInteger(value)) refuse(400, `${name} must be Unix milliseconds`);
  return value;
};

export function readFilter(raw) {
  const filter = raw ?? {};
  if (typeof filter !== "object" || Array.isArray(filter)) refuse(400, "filter must be an object");
  const limit = filter.limit ?? 100;
  if (!Number.isSafeInteger(limit) || limit < 0) refuse(400, "limit must be a whole number");
  const category = optionalText(filter.category, "category");
  if (category !== null && !CATEGORIES.includes(category)) refuse(400, `category must be one of ${CATEGORIES.join(", ")}`);
  return {
    action: optionalText(filter.action, "action"),
    actions: textList(filter.actions, "actions"),
    excludeActions: textList(filter.excludeActions, "excludeActions"),
    category,
    actorName: optionalText(filter.actorName, "actorName"),
    q: optionalText(typeof filter.q === "string" ? filter.q.trim() : filter.q, "q"),
    since: optionalTime(filter.since, "since"),
    until: optionalTime(filter.until, "until"),
    teamId: optionalText(filter.teamId, "teamId"),
    limit: Math.min(limit, MAX_LIMIT),
  };
}

const marks = (values) => values.map(() => "?").join(", ");

export function filterSql(filter, session) {
  const where = [
    `(actor_user_id = ? OR team_id IN (SELECT team_id FROM memberships WHERE user_id = ? AND role = 'admin' AND status = 'active'))`,
  ];
  const params = [session.user.id, session.user.id];
  const add = (clause, ...values) => {
    where.push(clause);
    params.push(...values);
  };
  if (filter.action) add("action = ?", filter.action);
  if (filter.actions.length) add(`action IN (${marks(filter.actions)})`, ...filter.actions);
  if (filter.excludeActions.length) add(`action NOT IN (${marks(filter.excludeActions)})`, ...filter.excludeActions);
  if (filter.category) add("category = ?", filter.category);
  if (filter.actorName === "You") add("actor_user_id = ? AND actor_type = 'user'", session.user.id);
  else if (filter.actorName) add("actor_name = ?", filter.actorName);
  if (filter.teamId) add("team_id = ?", filter.teamId);
  if (filter.since !== null) add("ts >= ?", filter.since);
  if (filter.until !== null) add("ts <= ?", filter.until);
  if (filter.q) {
    const pattern = `%${filter.q.toLowerCase().replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
    add(
      "(LOWER(action) LIKE ? ESCAPE '\\' OR LOWER(COALESCE(target_label, '')) LIKE ? ESCAPE '\\' OR LOWER(actor_name) LIKE ? ESCAPE '\\' OR LOWER(detail) LIKE ? ESCAPE '\\')",
      pattern, pattern, pattern, pattern,
    );
  }
  return { where: where.join(" AND "), params };
}

export const entryOf = (row, session) => ({
  id: row.id,
  ts: row.ts,
  action: row.action,
  category: row.category,
  severity: row.severity,
  result: row.result,
  actorType: row.actor_type,
  actorName: row.actor_user_id === session.user.id && row.actor_type === "user" ? "You" : row.actor_name,
  teamId: row.team_id,
  targetType: row.target_type,
  targetLabel: row.target_label,
  source: row.source,
  detail: JSON.parse(row.detail),
});
