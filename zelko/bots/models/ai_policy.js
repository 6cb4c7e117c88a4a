// The team's AI rules as this computer last heard them from the team
// server, and what they allow: which providers, whether subscriptions and
// own servers may be used. Without rules everything is allowed.
import { getSetting, setSetting } from "../../core/settings.js";

const RULES_SETTING = "bots.ai.team_rules";

// { team: { id, name }, admin, rules, set_by } or null.
export function cachedTeamRules(db) {
  return getSetting(db, RULES_SETTING);
}

export function cacheTeamRules(db, answer) {
  setSetting(db, RULES_SETTING, answer);
}

export function policyOf(db) {
  const rules = cachedTeamRules(db)?.rules ?? {};
  const ownOnly = rules.own_servers_only === true;
  const inRegion = !ownOnly && rules.in_region_only === true;
  return {
    locked: false,
    own_servers_only: ownOnly,
    in_region_only: inRegion,
    allow_own_servers: rules.allow_own_servers !== false,
    allowed_regions: inRegion ? ["eu"] : [],
    allowed_providers: [],
    servers: Array.isArray(rules.servers) ? rules.servers : [],
    set_by: cachedTeamRules(db)?.set_by ?? null,
  };
}

export function restricted(policy) {
  return policy.locked || policy.own_servers_only || policy.in_region_only;
}

// { allowed, blocked_by } of an open-model provider (own servers: `own`).
export function providerAllowed(policy, provider) {
  if (provider.own) return { allowed: policy.allow_own_servers, blocked_by: policy.allow_own_servers ? null : "admin" };
  if (policy.own_servers_only) return { allowed: false, blocked_by: "admin" };
  if (policy.allowed_regions.length && !policy.allowed_regions.includes(provider.region))
    return { allowed: false, blocked_by: "region" };
  if (policy.allowed_providers.length && !policy.allowed_providers.includes(provider.id))
    return { allowed: false, blocked_by: "admin" };
  return { allowed: true, blocked_by: null };
}

export const REFUSED_BY_RULES = "Your team's AI rules do not allow this choice. Ask your admin.";
