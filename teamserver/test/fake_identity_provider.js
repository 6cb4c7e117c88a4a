// A small OAuth identity provider for the Google sign-in tests: it hands out
// codes bound to a PKCE challenge and a redirect address (from its
// authorization page, or directly to a test), exchanges them at its token
// endpoint only with the matching verifier, renews access with a refresh
// token, and answers who signed in at its user-info endpoint.
import http from "node:http";
import { createHash, randomBytes } from "node:crypto";

export async function startIdentityProvider({ clientId, expiresIn = 3600 }) {
  const codes = new Map();
  const tokens = new Map();
  const refreshTokens = new Map();
  const provider = {
    // Who the authorization page signs in, and what it grants; `deny` makes it refuse.
    profile: { sub: "g-1", email: "ada@example.com", email_verified: true },
    deny: false,
    grantScope: null,
    authorizations: [],
    tokenRequests: [],
  };
  const issue = (grant) => {
    const token = randomBytes(16).toString("hex");
    tokens.set(token, { profile: grant.profile, scope: grant.scope ?? "", expired: false });
    return token;
  };
  const server = http.createServer(async (req, res) => {
    const send = (status, body) => {
      res.writeHead(status, { "content-type": "application/json" });
      res.end(JSON.stringify(body));
    };
    const url = new URL(req.url, "http://idp");
    if (req.method === "GET" && url.pathname === "/oauth/authorize") {
      const ask = Object.fromEntries(url.searchParams);
      provider.authorizations.push(ask);
      if (ask.client_id !== clientId || ask.response_type !== "code" || !ask.redirect_uri)
        return send(400, { error: "invalid_request" });
      const back = new URL(ask.redirect_uri);
      if (ask.state !== undefined) back.searchParams.set("state", ask.state);
      if (provider.deny) back.searchParams.set("error", "access_denied");
      else if (ask.code_challenge_method !== "S256" || !ask.code_challenge) return send(400, { error: "invalid_request" });
      else {
        const code = randomBytes(12).toString("hex");
        codes.set(code, { profile: provider.profile, challenge: ask.code_challenge, redirectUri: ask.redirect_uri,
          scope: provider.grantScope ?? ask.scope ?? "" });
        back.searchParams.set("code", code);
      }
      res.writeHead(302, { location: back.href });
      return res.end();
    }
    if (req.method === "POST" && req.url === "/oauth/token") {
      let text = "";
      for await (const chunk of req) text += chunk;
      const form = new URLSearchParams(text);
      provider.tokenRequests.push(Object.fromEntries(form));
      if (form.get("grant_type") === "refresh_token") {
        const grant = refreshTokens.get(form.get("refresh_token"));
        if (form.get("client_id") !== clientId || !grant) return send(400, { error: "invalid_grant" });
        return send(200, { access_token: issue(grant), token_type: "Bearer", expires_in: expiresIn, scope: grant.scope });
      }
      const grant = codes.get(form.get("code"));
      codes.delete(form.get("code"));
      const challenge = createHash("sha256").update(form.get("code_verifier") ?? "").digest("base64url");
      if (form.get("grant_type") !== "authorization_code" || form.get("client_id") !== clientId || !grant ||
          grant.challenge !== challenge || grant.redirectUri !== form.get("redirect_uri"))
        return send(400, { error: "invalid_grant" });
      const refresh = randomBytes(16).toString("hex");
      refreshTokens.set(refresh, grant);
      return send(200, { access_token: issue(grant), token_type: "Bearer", expires_in: expiresIn,
        refresh_token: refresh, scope: grant.scope ?? "" });
    }
    if (req.method === "GET" && req.url === "/userinfo") {
      const profile = provider.accessFor(req.headers.authorization);
      return profile ? send(200, profile) : send(401, { error: "invalid_token" });
    }
    send(404, {});
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const url = `http://127.0.0.1:${server.address().port}`;
  return Object.assign(provider, {
    authorizeUrl: `${url}/oauth/authorize`,
    tokenUrl: `${url}/oauth/token`,
    userinfoUrl: `${url}/userinfo`,
    // What the browser part of a sign-in gives the page: a code for this challenge.
    signIn(profile, { challenge, redirectUri }) {
      const code = randomBytes(12).toString("hex");
      codes.set(code, { profile, challenge, redirectUri });
      return code;
    },
    // The profile an authorization header's live access token stands for, or null.
    accessFor(header) {
      const grant = tokens.get((header ?? "").replace(/^Bearer /, ""));
      return grant && !grant.expired ? grant.profile : null;
    },
    // Every access token handed out so far stops working, as after its lifetime.
    expireAll() {
      for (const grant of tokens.values()) grant.expired = true;
    },
    close: () => new Promise((resolve) => server.close(resolve)),
  });
}
