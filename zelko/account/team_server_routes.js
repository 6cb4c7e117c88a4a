// The team server's address as a setting the user edits: empty at first, so
// nothing reaches any team server until the user (or their company) names
// one. The address a session was opened with stays until sign-out, so a
// session's token never follows a changed address to another server.
import { getSetting, setSetting } from "../core/settings.js";
import { readSession } from "./session.js";
import { isRefusal, teamRequest, teamServerUrl, TEAM_SERVER_SETTING } from "./team_client.js";

export const SIGN_OUT_FIRST = "Sign out before you change the team server.";

function keptAddress(context) {
  const kept = getSetting(context.db, TEAM_SERVER_SETTING);
  return typeof kept === "string" ? kept.trim() : "";
}

export const routes = {
  async team_server_get(_params, context) {
    const session = await readSession(context);
    return { ok: true, url: keptAddress(context), signedInTo: session?.baseUrl ?? null };
  },

  // A new address is taken only when a team server answers there, so a typo
  // says so now rather than at the next sign-in.
  async team_server_set(params, context) {
    const given = typeof params?.url === "string" ? params.url.trim() : "";
    const session = await readSession(context);
    let url = "";
    if (given) {
      try {
        url = teamServerUrl(context, given);
      } catch (error) {
        if (isRefusal(error)) return { ok: false, error: error.message };
        throw error;
      }
    }
    if (session && session.baseUrl !== url) return { ok: false, error: SIGN_OUT_FIRST };
    if (url) {
      try {
        await teamRequest(context, url, "GET", "/v1/health");
      } catch {
        return { ok: false, error: `No team server answered at ${url}. Check the address.` };
      }
    }
    setSetting(context.db, TEAM_SERVER_SETTING, url);
    return { ok: true, url };
  },
};
