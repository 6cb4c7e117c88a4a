// Sign-up, sign-in by password, by e-mailed code and by Google, password
// reset and change, the session and sign-out. A refusal by the team server is an answer with ok false and
// its sentence; a team server that cannot be reached fails the route, so the
// program answers its fallback and never reads that as "signed out".
import { recordAudit } from "./audit_store.js";
import { startBackgroundSync } from "./cloud_routes.js";
import { forgetSession, readSession, saveSession } from "./session.js";
import { setSetting } from "../core/settings.js";
import { isRefusal, sessionRequest, teamRequest, teamServerUrl, TeamServerError, TEAM_SERVER_SETTING } from "./team_client.js";

// A password sign-up is finished by the code mailed to its address; the
// token the team server answered for it is held here until then, so that
// the account keeps the password it was made with. It is no session: held
// in memory only, it is lost with a restart, and the code then still signs
// in (without the password, which a reset sets again).
const pendingSignups = new Map();
const pendingKey = (base, email) => `${base} ${email.trim().toLowerCase()}`;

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
  // No session opens before the address is proven: the answer says that a
  // code is on its way.
  team_signup: (params, context) =>
    answerOrRefusal(async () => {
      const base = teamServerUrl(context, params.baseUrl);
      const email = needText(params, "email");
      const answer = await teamRequest(context, base, "POST", "/v1/auth/signup", {
        body: { email, password: needText(params, "password"), name: params.name || undefined, teamName: params.teamName || undefined },
      });
      if (typeof answer.pendingToken === "string") pendingSignups.set(pendingKey(base, email), answer.pendingToken);
      return { ok: true, signedIn: false, requiresVerification: true, verificationSent: answer.verificationSent === true };
    }),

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
    answerOrRefusal(async () => {
      const base = teamServerUrl(context, params.baseUrl);
      const email = needText(params, "email");
      const key = pendingKey(base, email);
      const answer = await signIn(context, base, "/v1/auth/verify", { email, code: needText(params, "code"), pendingToken: pendingSignups.get(key) });
      pendingSignups.delete(key);
      return answer;
    }),

  // The team server answers alike whether or not the address has an account.
  team_resend_code: (params, context) =>
    answerOrRefusal(async () => {
      await teamRequest(context, teamServerUrl(context, params.baseUrl), "POST", "/v1/auth/resend", {
        body: { email: needText(params, "email") },
      });
      return { ok: true };
    }),

  // Mails a reset code when the address has an account; the answer is the
  // same when it has none.
  team_password_reset_start: (params, context) =>
    answerOrRefusal(async () => {
      await teamRequest(context, teamServerUrl(context, params.baseUrl), "POST", "/v1/auth/password/reset", {
        body: { email: needText(params, "email") },
      });
      return { ok: true };
    }),

  // The reset ends every session of the account and signs in with the new password.
  team_password_reset_finish: (params, context) =>
    answerOrRefusal(() =>
      signIn(context, teamServerUrl(context, params.baseUrl), "/v1/auth/password/reset/finish", {
        email: needText(params, "email"),
        code: needText(params, "code"),
        password: needText(params, "password"),
      }),
    ),

  // Every other session of the account ends; this one stays.
  team_password_change: (params, context) =>
    answerOrRefusal(async () => {
      await sessionRequest(context, "POST", "/v1/auth/password", {
        body: { currentPassword: needText(params, "currentPassword"), password: needText(params, "password") },
      });
      return { ok: true, changed: true };
    }),

  // The team server exchanges the code and its verifier with the identity
  // provider; a token alone could have been issued to any other app, so it
  // is not something it takes.
  team_auth0_login: (params, context) =>
    answerOrRefusal(() => {
      if (!params.code) return { ok: false, error: "Google did not return an authorization code." };
      const body = { teamName: params.teamName || undefined, code: params.code, codeVerifier: params.codeVerifier, redirectUri: params.redirectUri };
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
