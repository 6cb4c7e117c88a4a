// Our server as a client of the team server: JSON in and out, its base
// address from the call, else the setting; with neither, no team server is
// set up. A refusal keeps the team server's sentence and status; a team
// server that cannot be reached says so plainly. Nothing here logs a token
// or puts one in an error text.
import { isIP } from "node:net";
import { getSetting } from "../core/settings.js";
import { readSession, forgetSession } from "./session.js";

export const TEAM_SERVER_SETTING = "account.teamServerUrl";
const REQUEST_TIMEOUT_MS = 15_000;

export class TeamServerError extends Error {
  constructor(message, { status = null, unreachable = false, setup = false } = {}) {
    super(message);
    this.status = status;
    this.unreachable = unreachable;
    // The user's own setup is at fault (no address, or one we refuse), which
    // they can put right: answered as a refusal, never as an outage.
    this.setup = setup;
  }
}

// A refusal by the team server itself (wrong code, unknown address, ...), or
// a team server address that is missing or refused, which callers answer as
// data, not as a failed route.
export function isRefusal(error) {
  return error instanceof TeamServerError && (error.status !== null || error.setup);
}

export const NO_TEAM_SERVER = "No team server is set up. Add its address in the settings, then sign in.";

export class NoTeamServer extends TeamServerError {
  constructor() {
    super(NO_TEAM_SERVER, { setup: true });
  }
}

const badAddress = (message) => new TeamServerError(message, { setup: true });

// The team server at the given address, else at the one of the settings.
export function teamServerUrl(context, baseUrl) {
  const given = typeof baseUrl === "string" ? baseUrl.trim() : "";
  const kept = getSetting(context.db, TEAM_SERVER_SETTING);
  const configured = given || (typeof kept === "string" ? kept.trim() : "");
  if (!configured) throw new NoTeamServer();
  let url;
  try {
    url = new URL(configured);
  } catch {
    throw badAddress(`The team server address ${JSON.stringify(configured)} is not a web address.`);
  }
  if (url.protocol !== "http:" && url.protocol !== "https:")
    throw badAddress("The team server address must begin with http:// or https://.");
  if (url.username || url.password || url.search || url.hash)
    throw badAddress("The team server address is its web address alone, without a name, password, query or fragment.");
  // Passwords and session tokens travel to it: in clear only to this machine.
  if (url.protocol === "http:" && !isLoopback(url.hostname))
    throw badAddress("The team server address must begin with https:// unless the team server runs on this computer.");
  return url.origin + url.pathname.replace(/\/+$/, "");
}

// localhost, 127.0.0.0/8 and ::1 (URL host names keep IPv6 in brackets).
export function isLoopback(hostname) {
  const host = hostname.toLowerCase().replace(/^\[|\]$/g, "");
  if (host === "localhost" || host.endsWith(".localhost") || host === "::1") return true;
  return isIP(host) === 4 && host.startsWith("127.");
}

function withQuery(path, query) {
  const pairs = Object.entries(query ?? {}).filter(([, value]) => value !== undefined && value !== null);
  return pairs.length ? `${path}?${new URLSearchParams(pairs)}` : path;
}

// One request to the team server at `base`; answers its JSON answer without `ok`.
export async function teamRequest(context, base, method, path, { body, query, token } = {}) {
  const headers = { accept: "application/json" };
  if (body !== undefined) headers["content-type"] = "application/json";
  if (token) headers.authorization = `Bearer ${token}`;
  const fetchFn = context.fetch ?? fetch;
  let response;
  try {
    response = await fetchFn(`${base}${withQuery(path, query)}`, {
      method,
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(context.teamTimeoutMs ?? REQUEST_TIMEOUT_MS),
    });
  } catch {
    throw new TeamServerError(`The team server at ${base} could not be reached.`, { unreachable: true });
  }
  let answer;
  try {
    answer = await response.json();
  } catch {
    throw new TeamServerError(`The team server at ${base} gave an answer that is not JSON (status ${response.status}).`);
  }
  if (!response.ok || answer?.ok !== true) {
    const sentence = typeof answer?.error === "string" ? answer.error : `the team server refused (status ${response.status})`;
    throw new TeamServerError(sentence, { status: response.status });
  }
  const { ok, ...rest } = answer;
  return rest;
}

export class NotSignedIn extends TeamServerError {
  constructor() {
    super("Sign in to your Tavro account first.");
  }
}

async function withSession(context, session, method, path, options) {
  try {
    return await teamRequest(context, session.baseUrl, method, path, { ...options, token: session.token });
  } catch (error) {
    if (error instanceof TeamServerError && error.status === 401) {
      await forgetSession(context);
      throw new NotSignedIn();
    }
    throw error;
  }
}

// A request with the signed-in session. A session the team server no longer
// knows (401) is forgotten here too.
export async function sessionRequest(context, method, path, options = {}) {
  const session = await readSession(context);
  if (!session) throw new NotSignedIn();
  return withSession(context, session, method, path, options);
}

// The team server the settings name; an empty setting means none is set up.
export function configuredTeamServer(context) {
  return teamServerUrl(context, null);
}

// A request of the team routes, to the team server of the settings, or to
// `server` when the request names one (an invite link names the server that
// made it). The session goes only to the server that opened it: a session of
// another server counts as not signed in. `anonymous` requests carry none.
export async function teamServerRequest(context, method, path, { anonymous = false, server = null, ...options } = {}) {
  const base = server ? teamServerUrl(context, server) : configuredTeamServer(context);
  if (anonymous) return teamRequest(context, base, method, path, options);
  const session = await readSession(context);
  if (!session || session.baseUrl !== base) throw new NotSignedIn();
  return withSession(context, session, method, path, options);
}
