// A small OAuth identity provider for the Google sign-in tests: it hands out
// codes bound to a PKCE challenge and a redirect address, exchanges them
// at its token endpoint only with the matching verifier, and answers who
// signed in at its user-info endpoint.
import http from "node:http";
import { createHash, randomBytes } from "node:crypto";

export async function startIdentityProvider({ clientId }) {
  const codes = new Map();
  const tokens = new Map();
  const server = http.createServer(async (req, res) => {
    const send = (status, body) => {
      res.writeHead(status, { "content-type": "application/json" });
      res.end(JSON.stringify(body));
    };
    if (req.method === "POST" && req.url === "/oauth/token") {
      let text = "";
      for await (const chunk of req) text += chunk;
      const form = new URLSearchParams(text);
      const grant = codes.get(form.get("code"));
      codes.delete(form.get("code"));
      const challenge = createHash("sha256").update(form.get("code_verifier") ?? "").digest("base64url");
      if (form.get("grant_type") !== "authorization_code" || form.get("client_id") !== clientId || !grant ||
          grant.challenge !== challenge || grant.redirectUri !== form.get("redirect_uri"))
        return send(400, { error: "invalid_grant" });
      const token = randomBytes(16).toString("hex");
      tokens.set(token, grant.profile);
      return send(200, { access_token: token, token_type: "Bearer" });
    }
    if (req.method === "GET" && req.url === "/userinfo") {
      const profile = tokens.get((req.headers.authorization ?? "").replace(/^Bearer /, ""));
      return profile ? send(200, profile) : send(401, { error: "invalid_token" });
    }
    send(404, {});
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const url = `http://127.0.0.1:${server.address().port}`;
  return {
    tokenUrl: `${url}/oauth/token`,
    userinfoUrl: `${url}/userinfo`,
    // What the browser part of a sign-in gives the page: a code for this challenge.
    signIn(profile, { challenge, redirectUri }) {
      const code = randomBytes(12).toString("hex");
      codes.set(code, { profile, challenge, redirectUri });
      return code;
    },
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
