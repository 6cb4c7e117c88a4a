// The AI access rules, sent to the team server so that its cloud MCP
// endpoint shares the cloud copy under the same rules as our MCP server
// shares this computer's: private folders placed where they really are (as
// typed and through links), and a policy that cannot be read sent as "share
// nothing".
import { getSetting, setSetting } from "../core/settings.js";
import { readSession } from "../account/session.js";
import { sessionRequest } from "../account/team_client.js";
import { sharingRules } from "../mcp/sharing.js";
import { homeDir } from "./home.js";
import { mcpPolicyPlace, readMcpPolicy } from "./mcp_policy.js";

const SENT_SETTING = "agents.cloudPolicySent";

export async function cloudPolicy(context) {
  const home = context.home ?? homeDir();
  const { policy, error } = await readMcpPolicy(mcpPolicyPlace({ dataDir: context.dataDir, home }));
  const rules = sharingRules(policy, home);
  return {
    enabled: error === undefined && policy.enabled,
    tools: policy.tools,
    kinds: policy.kinds,
    blockedWords: policy.blockedWords,
    privateFolders: rules.folders.filter((folder) => folder.startsWith("/")),
  };
}

// Sends the rules when they changed since they were last taken; `always`
// sends them whatever was sent before.
export async function sendCloudPolicy(context, { always = false } = {}) {
  const policy = await cloudPolicy(context);
  const text = JSON.stringify(policy);
  if (!always && getSetting(context.db, SENT_SETTING) === text) return false;
  await sessionRequest(context, "PUT", "/v1/mcp/policy", { body: { policy } });
  setSetting(context.db, SENT_SETTING, text);
  return true;
}

const EVERY_MS = 60_000;
const timers = new WeakMap();

// While the server runs and the user is signed in, a change of the rules
// reaches the cloud endpoint within a minute.
export function startCloudPolicy(context) {
  if (timers.has(context)) return;
  const timer = setInterval(() => {
    readSession(context)
      .then((session) => (session ? sendCloudPolicy(context) : false))
      .catch(() => {});
  }, context.cloudPolicyEveryMs ?? EVERY_MS);
  timer.unref?.();
  timers.set(context, timer);
}

export function stopCloudPolicy(context) {
  clearInterval(timers.get(context));
  timers.delete(context);
}
