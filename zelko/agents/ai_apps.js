// The AI apps on this computer and our MCP server's entry in each one's own
// configuration file: finding them, connecting (the entry written, with an
// agent key of the app's own) and disconnecting (the entry removed, the key
// revoked).
import path from "node:path";
import { issueAgentKey, revokeAgentKey, revokeClientKeys } from "./agent_keys.js";
import { exists, jsonForm, keepBackup, readText, SERVER_NAME, tomlForm, writeKeepingLinks } from "./config_files.js";
import { homeDir, mcpServerEntry, shownPath } from "./home.js";
import { probeMcpServer } from "./mcp_probe.js";
import { ollamaHost } from "../models/providers.js";
import { readModelSettings } from "../models/store.js";
import { configuredTeamServer } from "../account/team_client.js";
import { openclawConnection, openclawInstalled, routes as openclaw } from "./openclaw.js";

export const OPENCLAW_NEEDS_TEAM_SERVER_TEXT = "OpenClaw reads your cloud memory through the team server: set one up and sign in first.";
export const OPENCLAW_BY_SIGN_IN_TEXT = "OpenClaw connects through its browser sign-in.";

// Each app: where its configuration lives, in which form, and which folder
// shows that it is installed.
export function knownApps(home = homeDir()) {
  return [
    { id: "claude-desktop", name: "Claude Desktop", kind: "Desktop app", file: path.join(home, ".config/Claude/claude_desktop_config.json"), form: jsonForm, marker: path.join(home, ".config/Claude"), needsRestart: true },
    { id: "claude-code", name: "Claude Code", kind: "MCP client", file: path.join(home, ".claude.json"), form: jsonForm, marker: path.join(home, ".claude") },
    { id: "codex", name: "Codex", kind: "MCP client", file: path.join(home, ".codex/config.toml"), form: tomlForm, marker: path.join(home, ".codex") },
    { id: "cursor", name: "Cursor", kind: "Editor", file: path.join(home, ".cursor/mcp.json"), form: jsonForm, marker: path.join(home, ".cursor"), needsRestart: true },
    { id: "grok", name: "Grok", kind: "MCP client", file: path.join(home, ".grok/settings.json"), form: jsonForm, marker: path.join(home, ".grok") },
  ];
}

async function appRecord(app, home) {
  const installed = (await exists(app.marker)) || (await exists(app.file));
  const read = app.form.read(await readText(app.file));
  const connected = !read.error && Object.hasOwn(read.servers, SERVER_NAME);
  const record = {
    id: app.id,
    name: app.name,
    kind: app.kind,
    scope: shownPath(app.file, home),
    installed,
    detected: installed,
    connected,
    canConnect: installed && !connected && !read.error,
    canDisconnect: connected,
    needsRestart: Boolean(app.needsRestart && connected),
    status: connected ? "connected" : installed ? "detected" : "missing",
    detail: read.error ? `${shownPath(app.file, home)} is ${read.error}` : null,
    diagnostics: [],
  };
  if (read.error) record.configParseError = true;
  return record;
}

function teamServerOf(context) {
  try {
    return configuredTeamServer(context);
  } catch {
    return null;
  }
}

// OpenClaw connects by a browser sign-in to the team server, not by a file
// here; its scope is the cloud endpoint it reads.
async function openclawRecord(context) {
  const installed = await openclawInstalled();
  const connection = context ? openclawConnection(context.db) : null;
  const base = context ? teamServerOf(context) : null;
  const reachable = base !== null;
  return {
    id: "openclaw", name: "OpenClaw", kind: "Agent", scope: connection?.endpoint ?? (base ? `${base}/mcp` : null), installed, detected: installed,
    connected: connection !== null, canConnect: installed && connection === null && reachable, canDisconnect: connection !== null,
    needsRestart: false, status: connection ? "connected" : installed ? "detected" : "missing",
    detail: connection || !installed || reachable ? null : OPENCLAW_NEEDS_TEAM_SERVER_TEXT,
    diagnostics: [], connectMode: "remote-oauth",
  };
}

export async function aiAppsState(home = homeDir(), context = null) {
  const apps = await Promise.all(knownApps(home).map((app) => appRecord(app, home)));
  apps.push(await openclawRecord(context));
  const count = (test) => apps.filter(test).length;
  return {
    serverName: SERVER_NAME,
    apps,
    totals: {
      connected: count((a) => a.connected),
      installed: count((a) => a.installed),
      actionable: count((a) => a.canConnect || a.canDisconnect),
      total: apps.length,
    },
  };
}

// Writes or removes our entry, a copy of the file kept first; answers the
// whole state after the change, or { ok: false, error } with the reason the
// file was left as it is.
export async function setAiApp({ appId, connected }, context) {
  const { db, dataDir } = context;
  const home = homeDir();
  const refused = (error) => ({ ok: false, error, changedAppId: appId });
  if (appId === "openclaw") {
    if (connected) return refused(OPENCLAW_BY_SIGN_IN_TEXT);
    const after = await openclaw.openclaw_set({ connected: false }, context);
    if (after.error) return refused(after.error);
    return { ...(await aiAppsState(home, context)), result: {}, changedAppId: appId };
  }
  const app = knownApps(home).find((candidate) => candidate.id === appId);
  if (!app) return refused(`${appId} cannot be connected in one click`);
  const shown = shownPath(app.file, home);
  let text;
  try {
    text = await readText(app.file);
  } catch (error) {
    return refused(`${shown} could not be read (${error.code ?? error.message})`);
  }
  const read = app.form.read(text);
  if (read.error) return refused(`${shown} is ${read.error}; it was left as it is`);
  if (!connected && !Object.hasOwn(read.servers, SERVER_NAME)) return { ...(await aiAppsState(home, context)), result: {}, changedAppId: appId };

  const modelHost = connected ? ollamaHost(await readModelSettings(context), context.env) : undefined;
  const key = connected ? issueAgentKey(db, { name: app.name, client: appId }) : null;
  try {
    const next = app.form.write(text, SERVER_NAME, key ? mcpServerEntry(dataDir, key.secret, { modelHost }) : undefined);
    await keepBackup(dataDir, app.file, text);
    await writeKeepingLinks(app.file, next, { ownerOnly: key !== null });
  } catch (error) {
    if (key) revokeAgentKey(db, key.id);
    return refused(`${shown} was not changed: ${error.code === undefined ? error.message : `${error.code} while writing it`}`);
  }
  const result = {};
  if (key) {
    revokeClientKeys(db, appId, key.id);
    result.probe = await probeMcpServer(dataDir);
  } else revokeClientKeys(db, appId);
  return { ...(await aiAppsState(home, context)), result, changedAppId: appId };
}

export const routes = {
  ai_apps_state: (_params, context) => aiAppsState(homeDir(), context),
  ai_app_set: (params, context) => setAiApp(params, context),
  ai_app_probe: (_params, { dataDir }) => probeMcpServer(dataDir),
};
