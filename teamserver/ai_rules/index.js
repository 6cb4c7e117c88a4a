// The team's AI rules: whether bots may only use the team's own model
// servers, whether data must stay in Europe, the servers everyone gets, and
// where memories are built. Every member reads them; only an admin changes
// them, and each change is in the audit log.
import { refuse } from "../core/refusal.js";
import { text } from "../core/validate.js";
import { recordAudit } from "../audit/record.js";
import { memberOf } from "../teams/store.js";

const V = "verified";
const MAX_SERVERS = 20;

const migrations = [
  {
    id: 10,
    name: "ai_rules",
    statements: () => [
      `CREATE TABLE team_ai_rules (
        team_id TEXT PRIMARY KEY REFERENCES teams(id) ON DELETE CASCADE,
        rules TEXT NOT NULL,
        set_by TEXT NOT NULL,
        updated_at BIGINT NOT NULL
      )`,
    ],
  },
];

function flag(body, key) {
  const value = body[key];
  if (value === undefined || value === null) return false;
  if (typeof value !== "boolean") refuse(400, `${key} must be true or false`);
  return value;
}

// Server addresses: a list, or one text separated by commas; each one line.
function servers(body) {
  const value = body.servers ?? [];
  const entries = typeof value === "string" ? value.split(",") : value;
  if (!Array.isArray(entries)) refuse(400, "servers must be a list or a text separated by commas");
  const cleaned = entries.map((entry) => {
    if (typeof entry !== "string") refuse(400, "servers must hold texts");
    return text({ server: entry }, "server", { optional: true, max: 200 });
  });
  const kept = [...new Set(cleaned.filter(Boolean))];
  if (kept.length > MAX_SERVERS) refuse(400, `servers holds more than ${MAX_SERVERS} entries`);
  return kept;
}

async function answerFor(context, member) {
  const row = await context.db.get("SELECT rules, set_by, updated_at FROM team_ai_rules WHERE team_id = ?", [member.team_id]);
  return {
    team: { id: member.team_id, name: member.team_name },
    admin: member.role === "admin",
    rules: row ? JSON.parse(row.rules) : null,
    setBy: row?.set_by ?? null,
    updatedAt: row ? Number(row.updated_at) : null,
  };
}

async function rulesGet({ session, params }, context) {
  return answerFor(context, await memberOf(context, session, params.teamId));
}

async function rulesSet({ session, params, body }, context) {
  const member = await memberOf(context, session, params.teamId, { admin: true });
  const ownOnly = flag(body, "own_servers_only");
  const rules = {
    own_servers_only: ownOnly,
    // Own servers only already keeps every byte in the network.
    in_region_only: ownOnly ? false : flag(body, "in_region_only"),
    servers: servers(body),
    memory_server: text(body, "memory_server", { optional: true, max: 200 }),
  };
  const setBy = session.user.name || session.user.email;
  const now = context.now();
  await context.db.transaction(async (tx) => {
    await tx.run("DELETE FROM team_ai_rules WHERE team_id = ?", [member.team_id]);
    await tx.run("INSERT INTO team_ai_rules (team_id, rules, set_by, updated_at) VALUES (?, ?, ?, ?)", [
      member.team_id,
      JSON.stringify(rules),
      setBy,
      now,
    ]);
    await recordAudit(tx, {
      action: "member.ai_rules_changed", actor: session.user, teamId: member.team_id, targetType: "team",
      targetLabel: member.team_name, detail: { own_servers_only: rules.own_servers_only, in_region_only: rules.in_region_only },
    }, now);
  });
  return answerFor(context, member);
}

export const aiRules = {
  migrations,
  routes: [
    { method: "GET", path: "/v1/teams/:teamId/ai-rules", auth: V, handler: rulesGet },
    { method: "PUT", path: "/v1/teams/:teamId/ai-rules", auth: V, handler: rulesSet },
  ],
};
