import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";

eachEngine((env) => {
  test("sign-up by e-mail code creates the account, verifies it and opens a session", async () => {
    const server = await env.start();
    const started = await server.call("POST", "/v1/auth/start", { body: { email: "  Ana@Example.COM " } });
    assert.deepEqual(started.body, { ok: true, created: true, verificationSent: true });
    const code = await env.mail.take("ana@example.com", /code is (\d{6})/);
    const verified = await server.call("POST", "/v1/auth/verify", { body: { email: "ana@example.com", code } });
    assert.equal(verified.status, 200);
    assert.equal(verified.body.user.emailVerified, true);
    const session = await server.call("GET", "/v1/auth/session", { token: verified.body.token });
    assert.equal(session.body.signedIn, true);
    assert.equal(session.body.user.email, "ana@example.com");

    const again = await server.call("POST", "/v1/auth/verify", { body: { email: "ana@example.com", code } });
    assert.equal(again.status, 401, "a code works once");
    const second = await server.call("POST", "/v1/auth/start", { body: { email: "ana@example.com" } });
    assert.equal(second.body.created, false);
  });

  test("sign-up by password opens no session until the address is proven, then keeps its password and team", async () => {
    const server = await env.start();
    const signup = await server.call("POST", "/v1/auth/signup", {
      body: { email: "ben@example.com", password: "correct horse", name: "Ben", teamName: "Personal workspace" },
    });
    assert.equal(signup.status, 200);
    assert.deepEqual([signup.body.requiresVerification, signup.body.verificationSent, "token" in signup.body], [true, true, false]);
    const login = await server.call("POST", "/v1/auth/login", { body: { email: "ben@example.com", password: "correct horse" } });
    assert.deepEqual([login.status, login.body.error], [403, "email not verified"]);

    const code = await env.mail.take("ben@example.com", /code is (\d{6})/);
    const verified = await server.call("POST", "/v1/auth/verify", { body: { email: "ben@example.com", code, pendingToken: signup.body.pendingToken } });
    assert.equal(verified.status, 200);
    assert.deepEqual([verified.body.user.name, verified.body.user.emailVerified], ["Ben", true]);
    const after = await server.call("POST", "/v1/auth/login", { body: { email: "ben@example.com", password: "correct horse" } });
    assert.equal(after.status, 200);
    const listed = await server.call("GET", "/v1/teams", { token: after.body.token });
    assert.deepEqual(listed.body.teams.map((team) => [team.name, team.role]), [["Personal workspace", "admin"]]);
  });

  test("refusals name what is wrong", async () => {
    const server = await env.start();
    const cases = [
      [{ email: "cy@example.com", password: "short" }, "/v1/auth/signup", 400, "password must have at least 8 characters"],
      [{ email: "not an address", password: "long enough" }, "/v1/auth/signup", 400, "email is not an e-mail address"],
      [{ email: "cy@example.com" }, "/v1/auth/login", 400, "password is required"],
      [{ email: "nobody@example.com", password: "wrong one!" }, "/v1/auth/login", 401, "wrong email or password"],
      [{ email: "cy@example.com", code: "000000" }, "/v1/auth/verify", 401, "wrong or expired code"],
    ];
    for (const [body, route, status, error] of cases) {
      const answer = await server.call("POST", route, { body });
      assert.equal(answer.status, status, `${route} ${JSON.stringify(body)}`);
      assert.equal(answer.body.ok, false);
      assert.equal(answer.body.error, error);
    }
  });

  test("a session ends on sign-out and when it expires", async () => {
    let clock = Date.now();
    const server = await env.start({ now: () => clock, settings: { sessionDays: 1 } });
    const token = await env.signUp(server, "dee@example.com");
    const other = await env.signUp(server, "dee2@example.com");
    assert.equal((await server.call("POST", "/v1/auth/logout", { token })).status, 200);
    const ended = await server.call("GET", "/v1/auth/session", { token });
    assert.equal(ended.status, 401);
    assert.equal((await server.call("GET", "/v1/auth/session", { token: other })).status, 200);
    clock += 2 * 86_400_000;
    assert.equal((await server.call("GET", "/v1/auth/session", { token: other })).status, 401);
    assert.equal((await server.call("GET", "/v1/auth/session", { token: "made-up" })).status, 401);
  });

  test("passwords and codes are rate limited", async () => {
    let clock = Date.now();
    const server = await env.start({ now: () => clock });
    const signup = await server.call("POST", "/v1/auth/signup", { body: { email: "eve@example.com", password: "the real one" } });
    const code = await env.mail.take("eve@example.com", /code is (\d{6})/);
    await server.call("POST", "/v1/auth/verify", { body: { email: "eve@example.com", code, pendingToken: signup.body.pendingToken } });
    const tries = [];
    for (let i = 0; i < 11; i++)
      tries.push((await server.call("POST", "/v1/auth/login", { body: { email: "eve@example.com", password: `guess ${i}!!` } })).status);
    assert.deepEqual(tries, [...Array(10).fill(401), 429]);
    const right = await server.call("POST", "/v1/auth/login", { body: { email: "eve@example.com", password: "the real one" } });
    assert.equal(right.status, 429, "the right password waits out the limit too");
    clock += 16 * 60 * 1000;
    const later = await server.call("POST", "/v1/auth/login", { body: { email: "eve@example.com", password: "the real one" } });
    assert.equal(later.status, 200, "the limit ends with its window");

    const sends = [];
    for (let i = 0; i < 5; i++) sends.push((await server.call("POST", "/v1/auth/resend", { body: { email: "eve@example.com" } })).status);
    assert.deepEqual(sends, [200, 200, 200, 200, 429], "the sign-up mail counts as the first of five codes");
  });

  test("a code sent when mail is down is reported as not sent", async () => {
    const server = await env.start({ settings: { smtpUrl: "smtp://127.0.0.1:9" } });
    const started = await server.call("POST", "/v1/auth/start", { body: { email: "fay@example.com" } });
    assert.deepEqual(started.body, { ok: true, created: true, verificationSent: false });
  });
});
