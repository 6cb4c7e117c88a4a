// OpenClaw reaches the user's cloud memory through the team server's MCP
// endpoint. Connecting: the user approves Tavro in the browser (OAuth with
// PKCE S256; this server holds the verifier between start and finish), the
// code is exchanged for a token that goes to the key store only, the
// endpoint is asked once with it, and OpenClaw is told of the endpoint the
// way its own command line registers a server (it signs in there by
// itself). Disconnecting takes the entry out of OpenClaw, takes the token
// back at the team server and out of the key store.
import { execFile } from "node:child_process";
import { createHash, randomBytes } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { getSetting, setSetting } from "../core/settings.js";
import { configuredTeamServer, TeamServerError } from "../account/team_client.js";
import { readKey, removeKey, saveKey } from "../models/keys.js";
import { sendCloudPolicy } from "./cloud_policy.js";
import { exists } from "./config_files.js";
import { homeDir } from "./home.js";

export const CLIENT_ID = "tavro";
export const REDIRECT_URI = "tavro://openclaw-callback";
export const TOKEN_ACCOUNT = "openclaw.cloud-token";
const CONNECTION_SETTING = "openclaw.connection";
const SIGN_IN_MS = 10 * 60 * 1000;
const COMMAND_MS = 30_000;
export const NO_SIGN_IN_TEXT = "No sign-in is waiting any more. Click Connect to start again.";
export const FIRST_SIGN_IN_TEXT = "Connect OpenClaw through its browser sign-in first.";

// The one sign-in under way, per server.
const pending = new WeakMap();

async function onPath(name, env = process.env) {
  for (const folder of (env.PATH ?? "").split(path.delimiter).filter(Boolean)) {
    try {
      await fs.promises.access(path.join(folder, name), fs.constants.X_OK);
      return true;
    } catch {
      // not in this folder
    }
  }
  return false;
}

export const openclawInstalled = async () => (await onPath("openclaw")) || (await exists(path.join(homeDir(), ".openclaw")));

export function openclawConnection(db) {
  const kept = getSetting(db, CONNECTION_SETTING);
  return kept && typeof kept.endpoint === "string" ? kept : null;
}

export async function openclawState(context) {
  const installed = await openclawInstalled();
  return { connected: openclawConnection(context.db) !== null, detected: installed, installed };
}

// OpenClaw's own command, run without a shell; its first error line is the reason.
function openclaw(args) {
  return new Promise((resolve) => {
    execFile("openclaw", args, { timeout: COMMAND_MS, env: process.env }, (error, _stdout, stderr) => {
      if (!error) return resolve(null);
      const line = String(stderr ?? "").split("\n").map((l) => l.trim()).find(Boolean);
      resolve(line ?? (error.code === "ENOENT" ? "OpenClaw's command is not on this computer" : error.message));
    });
  });
}

const registration = (endpoint) => ["mcp", "add", "tavro", "--url", endpoint, "--transport", "streamable-http", "--auth", "oauth", "--oauth-scope", "mcp"];

function start(_params, context) {
  let base;
  try {
    base = configuredTeamServer(context);
  } catch (error) {
    if (error instanceof TeamServerError) return { ok: false, error: error.message };
    throw error;
  }
  const verifier = randomBytes(32).toString("base64url");
  const state = randomBytes(16).toString("base64url");
  pending.set(context, { base, verifier, state, until: Date.now() + SIGN_IN_MS });
  const query = new URLSearchParams({
    response_type: "code", client_id: CLIENT_ID, redirect_uri: REDIRECT_URI, scope: "mcp", state,
    code_challenge: createHash("sha256").update(verifier).digest("base64url"), code_challenge_method: "S256",
  });
  return { ok: true, authUrl: `${base}/oauth/authorize?${query}` };
}

async function form(context, url, fields) {
  const response = await (context.fetch ?? fetch)(url, {
    method: "POST", headers: { "content-type": "application/x-www-form-urlencoded", accept: "application/json" },
    body: new URLSearchParams(fields).toString(), signal: AbortSignal.timeout(15_000),
  });
  return { status: response.status, body: await response.json().catch(() => ({})) };
}

// The endpoint answers a tools list with the token: the connection is real.
async function endpointAnswers(context, endpoint, token) {
  const response = await (context.fetch ?? fetch)(endpoint, {
    method: "POST",
    headers: { authorization: `Bearer ${token}`, "content-type": "application/json", accept: "application/json, text/event-stream" },
    body: JSON.stringify({ jsonrpc: "2.0", id: 1, method: "tools/list", params: {} }),
    signal: AbortSignal.timeout(15_000),
  });
  return response.status === 200;
}

const revoke = (context, base, token) => form(context, `${base}/oauth/revoke`, { token, client_id: CLIENT_ID }).catch(() => null);

async function finish(params, context) {
  const sign = pending.get(context);
  pending.delete(context);
  if (!sign || sign.until < Date.now()) return { ok: false, error: NO_SIGN_IN_TEXT };
  let exchanged;
  try {
    exchanged = await form(context, `${sign.base}/oauth/token`, {
      grant_type: "authorization_code", code: params.code, redirect_uri: REDIRECT_URI, client_id: CLIENT_ID, code_verifier: sign.verifier,
    });
  } catch {
    return { ok: false, error: `The team server at ${sign.base} could not be reached.` };
  }
  const token = exchanged.body?.access_token;
  if (exchanged.status !== 200 || typeof token !== "string")
    return { ok: false, error: `The team server did not take the approval: ${exchanged.body?.error_description ?? exchanged.body?.error ?? `status ${exchanged.status}`}.` };
  const endpoint = `${sign.base}/mcp`;
  const undo = async () => {
    await removeKey(context, TOKEN_ACCOUNT).catch(() => {});
    await revoke(context, sign.base, token);
  };
  try {
    await saveKey(context, TOKEN_ACCOUNT, token);
  } catch (error) {
    await revoke(context, sign.base, token);
    return { ok: false, error: `Tavro could not keep the sign-in in the key store: ${error.message}` };
  }
  if (!(await endpointAnswers(context, endpoint, token).catch(() => false))) {
    await undo();
    return { ok: false, error: `The team server's MCP endpoint at ${endpoint} did not answer.` };
  }
  const refused = await openclaw(registration(endpoint));
  if (refused) {
    await undo();
    return { ok: false, error: `OpenClaw did not take Tavro's server: ${refused}` };
  }
  setSetting(context.db, CONNECTION_SETTING, { endpoint, connectedAt: Date.now() });
  // The endpoint shares nothing before it holds the rules.
  await sendCloudPolicy(context, { always: true }).catch(() => {});
  return { ok: true, ...(await openclawState(context)) };
}

async function set(params, context) {
  const connection = openclawConnection(context.db);
  if (params.connected) {
    if (!connection || !(await readKey(context, TOKEN_ACCOUNT).catch(() => null))) return { ...(await openclawState(context)), error: FIRST_SIGN_IN_TEXT };
    const refused = await openclaw(registration(connection.endpoint));
    return { ...(await openclawState(context)), ...(refused ? { error: `OpenClaw did not take Tavro's server: ${refused}` } : {}) };
  }
  if (!connection) return openclawState(context);
  if (await openclawInstalled()) {
    const refused = await openclaw(["mcp", "remove", "tavro"]);
    if (refused) return { ...(await openclawState(context)), error: `OpenClaw kept Tavro's server: ${refused}` };
  }
  const held = await readKey(context, TOKEN_ACCOUNT).catch(() => null);
  if (held?.key) await revoke(context, connection.endpoint.replace(/\/mcp$/, ""), held.key);
  await removeKey(context, TOKEN_ACCOUNT).catch(() => {});
  setSetting(context.db, CONNECTION_SETTING, null);
  return openclawState(context);
}

export const routes = {
  openclaw_state: (_params, context) => openclawState(context),
  openclaw_set: (params, context) => set(params ?? {}, context),
  openclaw_windows_connect_start: start,
  openclaw_windows_connect_finish: (params, context) => finish(params ?? {}, context),
};
