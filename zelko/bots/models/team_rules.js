// The team's AI rules, read from and sent to the team server for the
// user's active team. What was last heard is kept, so the AI settings
// follow the rules while the team server cannot be reached.
import { errorText } from "../../core/reply.js";
import { isRefusal, NotSignedIn, sessionRequest } from "../../account/team_client.js";
import { cacheTeamRules, cachedTeamRules } from "./ai_policy.js";
import { modelView } from "./ai_view.js";

const RULES_PATH = "/v1/teams/active/ai-rules";
const NO_TEAM = { admin: false, team: null, rules: null };
const RULES_MAX_AGE_MS = 10 * 60_000;

function remembered(db, answer) {
  const kept = { team: answer.team, admin: answer.admin, rules: answer.rules, set_by: answer.setBy ?? null, at: Date.now() };
  cacheTeamRules(db, kept);
  return kept;
}

// The rules of the active team. Rules heard before stay in force while
// signed out (a firm's computer keeps its rules); leaving the team ends them.
async function fetchRules(context) {
  try {
    const { team, admin, rules } = remembered(context.db, await sessionRequest(context, "GET", RULES_PATH));
    return { team, admin, rules };
  } catch (error) {
    if (error instanceof NotSignedIn) return NO_TEAM;
    if (!isRefusal(error)) throw error;
    if (error.status === 403) cacheTeamRules(context.db, null);
    const { team, admin, rules } = { ...NO_TEAM, ...(cachedTeamRules(context.db) ?? {}) };
    return { team, admin, rules };
  }
}

export function bots_team_rules(_params, context) {
  return fetchRules(context);
}

// Asked again now and then by the settings routes; a team server that
// cannot be reached leaves the rules heard last.
export async function refreshTeamRules(context) {
  const cached = cachedTeamRules(context.db);
  if (cached?.at && Date.now() - cached.at < RULES_MAX_AGE_MS) return;
  await fetchRules(context).catch(() => {});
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
