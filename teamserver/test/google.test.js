import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createHash, randomBytes } from "node:crypto";
import { eachEngine } from "./harness.js";
import { startIdentityProvider } from "./fake_identity_provider.js";
import { openSession } from "../accounts/sessions.js";
import { hashPassword } from "../accounts/secrets.js";

const REDIRECT = "https://tavro.test/auth/callback";

let provider;
before(async () => {
  provider = await startIdentityProvider({ clientId: "desktop-client" });
});
after(() => provider.close());

const pkce = () => {
  const verifier = randomBytes(32).toString("base64url");
  return { verifier, challenge: createHash("sha256").update(verifier).digest("base64url") };
};

eachEngine((env) => {
  const start = () =>
    env.start({
      settings: { google: { tokenUrl: provider.tokenUrl, userinfoUrl: provider.userinfoUrl, clientId: "desktop-client", clientSecret: "" } },
    });

  test("Google sign-in exchanges the code with its verifier and signs the person in", async () => {
    const server = await start();
    const profile = { sub: "g-1", email: "Gia@Example.com", email_verified: true, name: "Gia" };
    const { verifier, challenge } = pkce();
    const code = provider.signIn(profile, { challenge, redirectUri: REDIRECT });
    const answer = await server.call("POST", "/v1/auth/google", { body: { code, codeVerifier: verifier, redirectUri: REDIRECT, teamName: "Gia's team" } });
    assert.equal(answer.status, 200);
    assert.deepEqual([answer.body.user.email, answer.body.user.emailVerified], ["gia@example.com", true]);
    const teams = await server.call("GET", "/v1/teams", { token: answer.body.token });
    assert.deepEqual(teams.body.teams.map((team) => team.name), ["Gia's team"]);

    const reused = await server.call("POST", "/v1/auth/google", { body: { code, codeVerifier: verifier, redirectUri: REDIRECT } });
    assert.deepEqual([reused.status, reused.body.error], [401, "Google sign in failed"]);
  });

  test("a wrong verifier, an unverified address or a missing setting is refused", async () => {
    const server = await start();
    const { verifier, challenge } = pkce();
    const wrong = provider.signIn({ sub: "g-2", email: "hal@example.com", email_verified: true }, { challenge, redirectUri: REDIRECT });
    const refused = await server.call("POST", "/v1/auth/google", { body: { code: wrong, codeVerifier: pkce().verifier, redirectUri: REDIRECT } });
    assert.equal(refused.status, 401);
    const unverified = provider.signIn({ sub: "g-3", email: "ivy@example.com", email_verified: false }, { challenge, redirectUri: REDIRECT });
    const notVerified = await server.call("POST", "/v1/auth/google", { body: { code: unverified, codeVerifier: verifier, redirectUri: REDIRECT } });
    assert.deepEqual([notVerified.status, notVerified.body.error], [403, "email not verified"]);
    const missing = await server.call("POST", "/v1/auth/google", { body: { code: "x" } });
    assert.deepEqual([missing.status, missing.body.error], [400, "code, codeVerifier and redirectUri are required"]);
    const plain = await env.start();
    const off = await plain.call("POST", "/v1/auth/google", { body: { code: "x", codeVerifier: "y", redirectUri: REDIRECT } });
    assert.deepEqual([off.status, off.body.error], [503, "Google sign-in is not set up on this team server"]);
  });

  test("an access token alone is refused: it may have been issued to any app", async () => {
    const server = await start();
    const { verifier, challenge } = pkce();
    const code = provider.signIn({ sub: "g-4", email: "jo@example.com", email_verified: true }, { challenge, redirectUri: REDIRECT });
    // A token that the provider really issued, as another app would hold it.
    const exchanged = await fetch(provider.tokenUrl, {
      method: "POST",
      body: new URLSearchParams({ grant_type: "authorization_code", client_id: "desktop-client", code, code_verifier: verifier, redirect_uri: REDIRECT }),
    }).then((answer) => answer.json());
    const answer = await server.call("POST", "/v1/auth/google", { body: { accessToken: exchanged.access_token } });
    assert.deepEqual([answer.status, answer.body.error], [400, "code, codeVerifier and redirectUri are required"]);
  });

  test("Google's proof of an unproven address ends the sessions and the password set before it", async () => {
    const server = await start();
    const { db } = server.context;
    await db.run("INSERT INTO users (id, email, name, password_hash, email_verified, created_at) VALUES ('old', 'kim@example.com', '', ?, 0, 1)", [await hashPassword("attacker-pass")]);
    const before = await openSession(db, "old", { now: Date.now(), sessionDays: 30 });
    const { verifier, challenge } = pkce();
    const code = provider.signIn({ sub: "g-5", email: "kim@example.com", email_verified: true }, { challenge, redirectUri: REDIRECT });
    const answer = await server.call("POST", "/v1/auth/google", { body: { code, codeVerifier: verifier, redirectUri: REDIRECT } });
    assert.equal(answer.status, 200);
    assert.equal((await server.call("GET", "/v1/auth/session", { token: before.token })).status, 401);
    assert.equal((await server.call("POST", "/v1/auth/login", { body: { email: "kim@example.com", password: "attacker-pass" } })).status, 401);
  });
});

