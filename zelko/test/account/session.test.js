// Sign-up by e-mailed code and by password, sign-in, the session and
// sign-out against a real team server; where the session token is kept; and
// the answers when the team server cannot be reached.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { KEY_FILE } from "../../models/keys.js";
import { noKeyring } from "../models/fakes.js";
import { NO_TEAM_SERVER, TEAM_SERVER_SETTING, teamServerUrl } from "../../account/team_client.js";
import { setSetting } from "../../core/settings.js";
import { accountContext, createTeam, route, signInByCode, teamServer } from "./team_server.js";

const unreachable = async () => {
  throw new TypeError("fetch failed");
};

test("a new address signs up by e-mailed code, reads its session and signs out", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  assert.deepEqual(await route("team_session", {}, context), { signedIn: false });

  const started = await route("team_start", { baseUrl: null, email: "ada@example.test" }, context);
  assert.deepEqual(started, { ok: true, created: true, verificationSent: true });
  const wrong = await route("team_verify_email", { baseUrl: null, email: "ada@example.test", code: "000000" }, context);
  assert.equal(wrong.ok, false);
  assert.equal(typeof wrong.error, "string");

  const code = await mail.take("ada@example.test", /code is (\d{6})/);
  const verified = await route("team_verify_email", { baseUrl: null, email: "ada@example.test", code }, context);
  assert.equal(verified.ok, true);
  assert.equal(verified.user.email, "ada@example.test");
  assert.equal(verified.uid, verified.user.id);
  assert.equal("token" in verified, false);

  const token = context.keyring.secrets.get("team-session");
  assert.match(token, /\S{20,}/);
  const settings = JSON.stringify(context.db.prepare("SELECT * FROM settings").all());
  assert.equal(settings.includes(token), false);

  const session = await route("team_session", {}, context);
  assert.equal(session.signedIn, true);
  assert.equal(session.user.email, "ada@example.test");
  assert.equal(session.me.user.email, "ada@example.test");
  assert.equal(JSON.stringify(session).includes(token), false);

  assert.deepEqual(await route("team_logout", {}, context), { ok: true, signedOut: true });
  assert.equal(context.keyring.secrets.has("team-session"), false);
  assert.deepEqual(await route("team_session", {}, context), { signedIn: false });
  const ended = await server.call("GET", "/v1/auth/session", { token });
  assert.equal(ended.status, 401);
});

test("the session names the active team and the role beside it, where the account line reads them", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  await signInByCode(context, mail, "ada@example.test");
  assert.deepEqual([(await route("team_session", {}, context)).me.role], [null], "no team, no role");
  const team = await createTeam(context, server, "Acme");
  await server.call("PUT", "/v1/me/active-team", { token: context.keyring.secrets.get("team-session"), body: { teamId: team.id } });
  const { me } = await route("team_session", {}, context);
  assert.deepEqual([me.team.name, me.role], ["Acme", "admin"]);
});

test("a password account must verify its address before it signs in by password", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  const signup = await route("team_signup", { baseUrl: null, email: "bo@example.test", password: "correct horse", name: "", teamName: "Personal workspace" }, context);
  assert.deepEqual(signup, { ok: true, signedIn: false, requiresVerification: true, verificationSent: true });
  assert.deepEqual(await route("team_session", {}, context), { signedIn: false }, "no session before the address is proven");

  const early = await route("team_login", { baseUrl: null, email: "bo@example.test", password: "correct horse" }, context);
  assert.equal(early.ok, false);
  assert.match(early.error, /email not verified/i);

  const code = await mail.take("bo@example.test", /code is (\d{6})/);
  assert.equal((await route("team_verify_email", { baseUrl: null, email: "bo@example.test", code }, context)).ok, true);
  await route("team_logout", {}, context);

  const refused = await route("team_login", { baseUrl: null, email: "bo@example.test", password: "wrong horse!" }, context);
  assert.equal(refused.ok, false);
  assert.equal(JSON.stringify(refused).includes("wrong horse"), false);
  const login = await route("team_login", { baseUrl: null, email: "bo@example.test", password: "correct horse" }, context);
  assert.equal(login.ok, true);
  assert.equal((await route("team_session", {}, context)).signedIn, true);
  assert.deepEqual(await route("team_resend_code", { baseUrl: null, email: "nobody@example.test" }, context), { ok: true }, "alike for an unknown address");
});

test("a forgotten password is reset by the mailed code, and a signed-in user changes it", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  await signInByCode(context, mail, "di@example.test");
  const asked = await route("team_password_reset_start", { baseUrl: null, email: "di@example.test" }, context);
  assert.deepEqual(asked, { ok: true });
  assert.deepEqual(await route("team_password_reset_start", { baseUrl: null, email: "ghost@example.test" }, context), asked);
  const code = await mail.take("di@example.test", /password reset code is (\d{6})/);
  const wrong = await route("team_password_reset_finish", { baseUrl: null, email: "di@example.test", code: code === "000000" ? "111111" : "000000", password: "brand new pass" }, context);
  assert.deepEqual(wrong, { ok: false, error: "wrong or expired code" });
  const reset = await route("team_password_reset_finish", { baseUrl: null, email: "di@example.test", code, password: "brand new pass" }, context);
  assert.equal(reset.ok, true);
  assert.equal((await route("team_session", {}, context)).signedIn, true, "the reset signs in with a fresh session");

  const badChange = await route("team_password_change", { currentPassword: "not it at all", password: "another pass" }, context);
  assert.deepEqual(badChange, { ok: false, error: "the current password is wrong" });
  assert.deepEqual(await route("team_password_change", { currentPassword: "brand new pass", password: "another pass" }, context), { ok: true, changed: true });
  await route("team_logout", {}, context);
  assert.equal((await route("team_login", { baseUrl: null, email: "di@example.test", password: "brand new pass" }, context)).ok, false);
  assert.equal((await route("team_login", { baseUrl: null, email: "di@example.test", password: "another pass" }, context)).ok, true);
});

test("a plain http team server address is taken only for this computer", async (t) => {
  const { server } = await teamServer(t);
  const context = accountContext(t, server);
  const cases = [
    ["http://127.0.0.1:8787", true],
    ["http://localhost:8787/", true],
    ["http://[::1]:8787", true],
    ["https://teams.example.com", true],
    ["http://teams.example.com", false],
    ["http://10.0.0.5:8787", false],
    ["http://127.0.0.1.example.com", false],
  ];
  for (const [baseUrl, taken] of cases) {
    const attempt = () => teamServerUrl(context, baseUrl);
    if (taken) assert.doesNotThrow(attempt, baseUrl);
    else assert.throws(attempt, /must begin with https:\/\/ unless the team server runs on this computer/, baseUrl);
  }
});

test("without a keyring the token goes to the owner-only key file, never into the settings", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server, { keyring: noKeyring });
  await signInByCode(context, mail, "cy@example.test");
  const file = path.join(context.dataDir, KEY_FILE);
  assert.equal(fs.statSync(file).mode & 0o777, 0o600);
  const token = JSON.parse(fs.readFileSync(file, "utf8"))["team-session"];
  assert.equal(typeof token, "string");
  assert.equal(JSON.stringify(context.db.prepare("SELECT * FROM settings").all()).includes(token), false);
  await route("team_logout", {}, context);
  assert.equal(fs.existsSync(file), false);
});

test("an unreachable team server is not a sign-out: the session stays and logout says it failed", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  await signInByCode(context, mail, "di@example.test");

  context.fetch = unreachable;
  await assert.rejects(route("team_session", {}, context), /could not be reached/);
  const logout = await route("team_logout", {}, context);
  assert.equal(logout.ok, false);
  assert.match(logout.error, /still signed in.*could not be reached/);
  await assert.rejects(route("team_login", { baseUrl: null, email: "di@example.test", password: "secret pass" }, context), (error) => {
    assert.equal(error.message.includes("secret pass"), false);
    return true;
  });

  delete context.fetch;
  assert.equal((await route("team_session", {}, context)).signedIn, true);
  // A session the team server has ended elsewhere reads as signed out.
  const token = context.keyring.secrets.get("team-session");
  await server.call("POST", "/v1/auth/logout", { token });
  assert.deepEqual(await route("team_session", {}, context), { signedIn: false });
});

test("a team server address that is missing or not http(s) is refused as an answer before anything is sent", async (t) => {
  const { server } = await teamServer(t);
  const context = accountContext(t, server);
  let sent = 0;
  context.fetch = async () => {
    sent += 1;
    throw new Error("no");
  };
  for (const baseUrl of ["file:///etc/passwd", "not an address", "https://user:pw@teams.example.com"]) {
    const answer = await route("team_start", { baseUrl, email: "e@example.test" }, context);
    assert.equal(answer.ok, false, baseUrl);
    assert.match(answer.error, /address/, baseUrl);
  }
  setSetting(context.db, TEAM_SERVER_SETTING, "");
  assert.deepEqual(await route("team_login", { baseUrl: null, email: "e@example.test", password: "long enough" }, context), { ok: false, error: NO_TEAM_SERVER });
  assert.equal(sent, 0);
});
