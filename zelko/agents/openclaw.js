// OpenClaw's browser sign-in against the team server's cloud MCP endpoint.
// The start issues a random `state` and a PKCE verifier and puts the state
// in the sign-in address; the finish takes a code only with that state.
import { createHash, randomBytes } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { exists } from "./config_files.js";
import { homeDir } from "./home.js";

const REDIRECT = "tavro://openclaw-callback";
const PENDING_MS = 15 * 60 * 1000;
const NO_TEAM_SERVER = "OpenClaw connects through the team server, and this build has none set.";

export function teamServerBase(env = process.env) {
  return (env.TAVRO_TEAM_SERVER_BASE ?? "").replace(/\/+$/, "");
}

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

export function createOpenclawSignIn({ now = Date.now, fetchImpl = fetch } = {}) {
  let pending = null;
  let connected = false;

  async function state() {
    const installed = (await onPath("openclaw")) || (await exists(path.join(homeDir(), ".openclaw")));
    return { connected, detected: installed, installed };
  }

  function start() {
    const base = teamServerBase();
    if (!base) return { ok: false, error: NO_TEAM_SERVER };
    const verifier = randomBytes(32).toString("base64url");
    pending = { state: randomBytes(24).toString("base64url"), verifier, at: now() };
    const url = new URL(`${base}/oauth/authorize`);
    url.search = new URLSearchParams({
      response_type: "code", client_id: "tavro-openclaw", redirect_uri: REDIRECT, scope: "mcp", state: pending.state,
      code_challenge: createHash("sha256").update(verifier).digest("base64url"), code_challenge_method: "S256",
    }).toString();
    return { ok: true, authUrl: url.toString() };
  }

  async function finish({ code, state: given }) {
    if (pending === null || now() - pending.at > PENDING_MS) return { ok: false, error: "No OpenClaw sign-in is waiting. Click Connect to start again." };
    if (typeof given !== "string" || given !== pending.state) return { ok: false, error: "That approval didn't match this sign-in. Click Connect to try again." };
    if (typeof code !== "string" || code.trim() === "") return { ok: false, error: "The approval carried no code." };
    const { verifier } = pending;
    pending = null;
    const reply = await fetchImpl(`${teamServerBase()}/oauth/token`, {
      method: "POST",
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
      body: new URLSearchParams({ grant_type: "authorization_code", code: code.trim(), redirect_uri: REDIRECT, client_id: "tavro-openclaw", code_verifier: verifier }).toString(),
    });
    if (!reply.ok) return { ok: false, error: `The team server refused the approval (HTTP ${reply.status}).` };
    connected = true;
    return { ok: true };
  }

  async function set({ connected: wanted }) {
    if (wanted !== true) connected = false;
    return state();
  }

  return { state, start, finish, set };
}

const signIn = createOpenclawSignIn();

export const routes = {
  openclaw_state: () => signIn.state(),
  openclaw_set: (params) => signIn.set(params),
  openclaw_windows_connect_start: () => signIn.start(),
  openclaw_windows_connect_finish: (params) => signIn.finish(params),
};
