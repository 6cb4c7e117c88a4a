// What one bot may do: its `permissions` object. `level` is read_only,
// standard or trusted (missing reads as standard); `trusted_apps` are the
// connected apps whose changing tools run without asking; the tools the
// user allowed "always" are the bot's tool grants, answered as
// `allowed_tools`. Members this server does not read are kept as sent.
export const LEVELS = ["read_only", "standard", "trusted"];
const LISTS = ["trusted_apps", "allowed_tools"];
const MAX_CHARS = 16 * 1024;

export function levelOf(permissions) {
  return LEVELS.includes(permissions?.level) ? permissions.level : "standard";
}

export function trustedApps(permissions) {
  return Array.isArray(permissions?.trusted_apps) ? permissions.trusted_apps : [];
}

// The object as it is stored, or an Error with the text the page shows.
// `allowed_tools` is not stored: it lives in the tool grants.
export function cleanPermissions(value) {
  if (!value || typeof value !== "object" || Array.isArray(value)) throw new Error("permissions must be an object");
  if ("level" in value && !LEVELS.includes(value.level))
    throw new Error(`Unknown permission level ${JSON.stringify(value.level)}: use ${LEVELS.join(", ")}.`);
  for (const key of LISTS)
    if (key in value && !(Array.isArray(value[key]) && value[key].every((item) => typeof item === "string")))
      throw new Error(`${key} must be a list of names`);
  const { allowed_tools: _granted, ...kept } = value;
  if ("trusted_apps" in kept) kept.trusted_apps = [...new Set(kept.trusted_apps)];
  const text = JSON.stringify(kept);
  if (text.length > MAX_CHARS) throw new Error("permissions are too large");
  return text;
}

// The bot's "always" tool grants (grants of whole apps are its trusted apps).
export function allowedTools(db, botId) {
  return db.prepare("SELECT tool FROM bot_tool_grants WHERE bot_id = ? ORDER BY granted_at, tool").pluck().all(botId);
}

// A list sent back without some of the allowed tools takes their grants
// away; a tool is granted only by the user's "always" on its card.
export function keepAllowedTools(db, botId, list) {
  const kept = new Set(list);
  const drop = db.prepare("DELETE FROM bot_tool_grants WHERE bot_id = ? AND tool = ?");
  for (const tool of allowedTools(db, botId)) if (!kept.has(tool)) drop.run(botId, tool);
}
