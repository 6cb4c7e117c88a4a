// Sign-up, sign-in by password, by e-mailed code and by Google, the session
// and sign-out. A refusal by the team server is an answer with ok false and
// its sentence; a team server that cannot be reached fails the route, so the
// program answers its fallback and never reads that as "signed out".
import { recordAudit } from "./audit_store.js";
import { startBackgroundSync } from "./cloud_routes.js";
import { forgetSession, readSession, saveSession } from "./session.js";
import { setSetting } from "../core/settings.js";
import { isRefusal, teamRequest, teamServerUrl, TeamServerError, TEAM_SERVER_SETTING } from "./team_client.js";

const refusal = (error) => ({ ok: false, error: error.message });

async function answerOrRefusal(work) {
  try {
    return await work();
  } catch (error) {
    if (isRefusal(error)) return refusal(error);
    throw error;
  }
}

function needText(params, key) {
  const value = params?.[key];
  if (typeof value !== "string" || value === "") throw new Error(`${key} must be a text`);
  return value;
}

// The team server a sign-in reached becomes the one later calls without an
// address go to.
async function signIn(context, base, path, body) {
  const answer = await teamRequest(context, base, "POST", path, { body });
  await saveSession(context, { baseUrl: base, token: answer.token, user: answer.user, expiresAt: answer.expiresAt });
  setSetting(context.db, TEAM_SERVER_SETTING, base);
  recordAudit(context.db, { action: "credential.issued", targetType: "session", targetLabel: answer.user?.email ?? "", detail: { via: path.split("/").pop() } });
  const { token, ...rest } = answer;
  return { ok: true, ...rest, uid: answer.user?.id ?? null };
}

export const routes = {
  team_signup: (params, context) =>
    answerOrRefusal(() =>
      signIn(context, teamServerUrl(context, params.baseUrl), "/v1/auth/signup", {
        email: needText(params, "email"),
        password: needText(params, "password"),
        name: params.name || undefined,
        teamName: params.teamName || undefined,
      }),
    ),

  team_login: (params, context) =>
    answerOrRefusal(() =>
      signIn(context, teamServerUrl(context, params.baseUrl), "/v1/auth/login", {
        email: needText(params, "email"),
        password: needText(params, "password"),
      }),
    ),

  team_start: (params, context) =>
    answerOrRefusal(async () => {
      const answer = await teamRequest(context, teamServerUrl(context, params.baseUrl), "POST", "/v1/auth/start", {
        body: { email: needText(params, "email") },
      });
      return { ok: true, created: answer.created === true, verificationSent: answer.verificationSent === true };
    }),

  team_verify_email: (params, context) =>
    answerOrRefusal(() =>
      signIn(context, teamServerUrl(context, params.baseUrl), "/v1/auth/verify", {
        email: needText(params, "email"),
        code: needText(params, "code"),
      }),
    ),

  team_resend_code: (params, context) =>
    answerOrRefusal(async () => {
      const answer = await teamRequest(context, teamServerUrl(context, params.baseUrl), "POST", "/v1/auth/resend", {
        body: { email: needText(params, "email") },
      });
      return { ok: true, verificationSent: answer.verificationSent === true };
    }),

  // The team server exchanges the code and its verifier with the identity
  // provider; an identity token alone is not something it takes.
  team_auth0_login: (params, context) =>
    answerOrRefusal(() => {
      const body = { teamName: params.teamName || undefined };
      if (params.code) Object.assign(body, { code: params.code, codeVerifier: params.codeVerifier, redirectUri: params.redirectUri });
      else if (params.accessToken) body.accessToken = params.accessToken;
      else return { ok: false, error: "Google did not return an authorization code." };
      return signIn(context, teamServerUrl(context, params.baseUrl), "/v1/auth/google", body);
    }),

  // The session is forgotten here only once the team server has ended it (or
  // no longer knows it); otherwise the answer says it is still open.
  async team_logout(_params, context) {
    const session = await readSession(context);
    if (!session) return { ok: true, signedOut: true };
    try {
      await teamRequest(context, session.baseUrl, "POST", "/v1/auth/logout", { token: session.token, body: {} });
    } catch (error) {
      if (!(error instanceof TeamServerError && error.status === 401))
        return { ok: false, error: `You are still signed in: ${error.message}` };
    }
    await forgetSession(context);
    return { ok: true, signedOut: true };
  },

  // The page asks for the session when it starts, which starts the background sync too.
  async team_session(_params, context) {
    startBackgroundSync(context);
    const session = await readSession(context);
    if (!session) return { signedIn: false };
    try {
      const answer = await teamRequest(context, session.baseUrl, "GET", "/v1/auth/session", { token: session.token });
      return { ...answer, signedIn: answer.signedIn === true, baseUrl: session.baseUrl };
    } catch (error) {
      if (error instanceof TeamServerError && error.status === 401) {
        await forgetSession(context);
        return { signedIn: false };
      }
      throw error;
    }
  },
};
