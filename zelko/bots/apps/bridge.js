// Connector sharing between the AI apps: the switch that lets one app ask
// another, which connectors each app has added (read from its own
// configuration file), and the webhook of a Grok Bot routine that the apps
// may start. The webhook's key lives in the key store; answers say only
// whether one is kept.
import { knownApps } from "../../agents/ai_apps.js";
import { exists, readText, SERVER_NAME } from "../../agents/config_files.js";
import { getSetting, setSetting } from "../../core/settings.js";
import { readKey, saveKey } from "../../models/keys.js";
import { configuredTeamServer } from "../../account/team_client.js";

const SETTING = "bots.bridge";
const KEY = "bridge-webhook";
const TEST_TIMEOUT_MS = 15_000;
const REACH = { claude_code: "claude-code", codex: "codex", grok: "grok" };

function kept(db) {
  const value = getSetting(db, SETTING) ?? {};
  return { on: value.on === true, webhook_url: typeof value.webhook_url === "string" ? value.webhook_url : "" };
}

async function reach(context) {
  const apps = knownApps(context.home);
  const entries = await Promise.all(
    Object.entries(REACH).map(async ([key, id]) => {
      const app = apps.find((known) => known.id === id);
      const installed = (await exists(app.marker)) || (await exists(app.file));
      const read = app.form.read(await readText(app.file));
      const names = read.error ? [] : Object.keys(read.servers).filter((name) => name !== SERVER_NAME);
      return [key, { installed, apps: names }];
    }),
  );
  return Object.fromEntries(entries);
}

// The team server's MCP endpoint, which a Grok Bot chat is given; null
// while no team server is set up.
function mcpUrl(context) {
  try {
    return `${configuredTeamServer(context)}/mcp`;
  } catch {
    return null;
  }
}

async function state(context, { withReach }) {
  const value = kept(context.db);
  const answer = { ...value, key_set: (await readKey(context, KEY)) !== null, mcp_url: mcpUrl(context) };
  return withReach ? { ...answer, reach: await reach(context) } : answer;
}

// An https address, or plain http only to this computer.
function webhookAddress(value) {
  const text = typeof value === "string" ? value.trim() : "";
  if (!text) return "";
  let url;
  try {
    url = new URL(text);
  } catch {
    throw new Error("The webhook address is not a web address.");
  }
  const local = url.protocol === "http:" && ["127.0.0.1", "localhost", "[::1]"].includes(url.hostname);
  if (url.protocol !== "https:" && !local) throw new Error("The webhook address must begin with https://.");
  return url.href;
}

export async function bots_bridge_set(params, context) {
  const value = kept(context.db);
  if ("on" in params) {
    if (typeof params.on !== "boolean") throw new Error("on must be true or false.");
    value.on = params.on;
  }
  if ("webhook_url" in params) value.webhook_url = webhookAddress(params.webhook_url);
  if (typeof params.key === "string" && params.key.trim()) await saveKey(context, KEY, params.key.trim());
  setSetting(context.db, SETTING, value);
  return state(context, { withReach: false });
}

// Starts the routine once with a test task; the answer says how the webhook took it.
export async function bots_bridge_test(_params, context) {
  const value = kept(context.db);
  const key = await readKey(context, KEY);
  if (!value.on) throw new Error("Turn on \"Let my AI apps ask each other\" first.");
  if (!value.webhook_url || !key) throw new Error("Save the webhook address and its key first.");
  const fetchFn = context.fetch ?? fetch;
  let response;
  try {
    response = await fetchFn(value.webhook_url, {
      method: "POST",
      headers: { "content-type": "application/json", authorization: `Bearer ${key.key}` },
      body: JSON.stringify({ source: "tavro", test: true, task: "This is a test from Tavro. Nothing needs doing." }),
      signal: AbortSignal.timeout(TEST_TIMEOUT_MS),
    });
  } catch {
    throw new Error("The webhook could not be reached.");
  }
  if (!response.ok) throw new Error(`The webhook refused the test (status ${response.status}). Check its address and key.`);
  return { message: "Sent. The routine took the test task." };
}

export const routes = {
  bots_bridge_get: (params, context) => state(context, { withReach: params?.reach !== false }),
  bots_bridge_set,
  bots_bridge_test,
};
