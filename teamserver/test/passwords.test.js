import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";

const RESET = /password reset code is (\d{6})/;

eachEngine((env) => {
  async function withPassword(server, address, password) {
    const signup = await server.call("POST", "/v1/auth/signup", { body: { email: address, password } });
    const code = await env.mail.take(address, /code is (\d{6})/);
    return (await server.call("POST", "/v1/auth/verify", { body: { email: address, code, pendingToken: signup.body.pendingToken } })).body.token;
  }
  const login = (server, email, password) => server.call("POST", "/v1/auth/login", { body: { email, password } });

  test("a password is reset by the mailed code, which ends every session and the old password", async () => {
    const server = await env.start();
    const old = await withPassword(server, "rae@example.com", "first password");
    const asked = await server.call("POST", "/v1/auth/password/reset", { body: { email: "rae@example.com" } });
    const unknown = await server.call("POST", "/v1/auth/password/reset", { body: { email: "ghost@example.com" } });
    assert.deepEqual(asked.body, unknown.body, "alike for an address without an account");
    const code = await env.mail.take("rae@example.com", RESET);
    const finish = (body) => server.call("POST", "/v1/auth/password/reset/finish", { body: { email: "rae@example.com", ...body } });
    assert.deepEqual((await finish({ code, password: "short" })).body.error, "password must have at least 8 characters");
    assert.equal((await finish({ code: code === "000000" ? "000001" : "000000", password: "second password" })).status, 401);
    const done = await finish({ code, password: "second password" });
    assert.equal(done.status, 200);
    assert.equal((await server.call("GET", "/v1/auth/session", { token: done.body.token })).status, 200);
    assert.equal((await server.call("GET", "/v1/auth/session", { token: old })).status, 401, "the earlier session ended");
    assert.equal((await login(server, "rae@example.com", "first password")).status, 401);
    assert.equal((await login(server, "rae@example.com", "second password")).status, 200);
    assert.equal((await finish({ code, password: "third password" })).status, 401, "the code works once");
  });

  test("a signed-in user changes the password with the current one; other sessions end", async () => {
    const server = await env.start();
    const here = await withPassword(server, "sol@example.com", "first password");
    const there = (await login(server, "sol@example.com", "first password")).body.token;
    const change = (body) => server.call("POST", "/v1/auth/password", { token: here, body });
    assert.deepEqual([(await change({ currentPassword: "not the one", password: "second password" })).status], [403]);
    assert.equal((await change({ currentPassword: "first password", password: "second password" })).status, 200);
    assert.equal((await server.call("GET", "/v1/auth/session", { token: here })).status, 200);
    assert.equal((await server.call("GET", "/v1/auth/session", { token: there })).status, 401);
    assert.equal((await login(server, "sol@example.com", "second password")).status, 200);

    const codeOnly = await env.signUp(server, "tam@example.com");
    const none = await server.call("POST", "/v1/auth/password", { token: codeOnly, body: { currentPassword: "anything", password: "second password" } });
    assert.deepEqual([none.status, none.body.error], [409, "this account has no password yet: set one with a reset code"]);
  });

  test("a password hashed at the old cost is upgraded at the next sign-in", async () => {
    const server = await env.start({ settings: { passwordCost: 12 } });
    await withPassword(server, "ula@example.com", "first password");
    const { scryptSync, randomBytes } = await import("node:crypto");
    const salt = randomBytes(16);
    const legacy = `scrypt$2048$8$1$${salt.toString("base64")}$${scryptSync("old password", salt, 32, { N: 2048, r: 8, p: 1 }).toString("base64")}`;
    await server.context.db.run("UPDATE users SET password_hash = ? WHERE email = ?", [legacy, "ula@example.com"]);
    assert.equal((await login(server, "ula@example.com", "old password")).status, 200);
    const row = await server.context.db.get("SELECT password_hash FROM users WHERE email = ?", ["ula@example.com"]);
    assert.match(row.password_hash, /^scrypt\$4096\$8\$1\$/);
    assert.equal((await login(server, "ula@example.com", "old password")).status, 200);
  });
});
