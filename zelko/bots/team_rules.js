// The team's AI rules, read from and sent to the team server for the
// user's active team. What was last heard is kept, so the AI settings
// follow the rules while the team server cannot be reached.
import { errorText } from "../core/reply.js";
import { isRefusal, NotSignedIn, sessionRequest } from "../account/team_client.js";
import { cacheTeamRules, cachedTeamRules } from "./ai_policy.js";
import { modelView } from "./ai_view.js";

const RULES_PATH = "/v1/teams/active/ai-rules";
const NO_TEAM = { admin: false, team: null, rules: null };

function remembered(db, answer) {
  const kept = { team: answer.team, admin: answer.admin, rules: answer.rules, set_by: answer.setBy ?? null };
  cacheTeamRules(db, kept);
  return kept;
}

// Without a session or an active team there are no rules to follow.
export async function bots_team_rules(_params, context) {
  try {
    const { team, admin, rules } = remembered(context.db, await sessionRequest(context, "GET", RULES_PATH));
    return { team, admin, rules };
  } catch (error) {
    if (!(error instanceof NotSignedIn) && !isRefusal(error)) throw error;
    if (error instanceof NotSignedIn || error.status === 403) cacheTeamRules(context.db, null);
    return { ...NO_TEAM, ...(cachedTeamRules(context.db) ?? {}) };
  }
}

export async function bots_team_rules_set(params, context) {
  const body = {
    own_servers_only: params.own_servers_only === true,
    in_region_only: params.in_region_only === true,
    servers: typeof params.servers === "string" || Array.isArray(params.servers) ? params.servers : [],
    memory_server: typeof params.memory_server === "string" ? params.memory_server : null,
  };
  let answer;
  try {
    answer = await sessionRequest(context, "PUT", RULES_PATH, { body });
  } catch (error) {
    return { ok: false, error: { message: errorText(error) } };
  }
  const kept = remembered(context.db, answer);
  return { ok: true, rules: kept.rules, team: kept.team, view: await modelView(context) };
}

export const routes = { bots_team_rules, bots_team_rules_set };
