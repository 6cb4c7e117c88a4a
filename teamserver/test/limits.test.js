import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";

const counts = (statuses) => statuses.reduce((seen, status) => ({ ...seen, [status]: (seen[status] ?? 0) + 1 }), {});

async function passwordAccount(env, server, address, password) {
  const signup = await server.call("POST", "/v1/auth/signup", { body: { email: address, password } });
  const code = await env.mail.take(address, /code is (\d{6})/);
  await server.call("POST", "/v1/auth/verify", { body: { email: address, code, pendingToken: signup.body.pendingToken } });
}

eachEngine((env) => {
  test("a burst of 200 concurrent wrong codes or passwords is checked at most 10 times", async () => {
    const server = await env.start();
    await passwordAccount(env, server, "burst@example.com", "the real one");
    await server.call("POST", "/v1/auth/start", { body: { email: "burst@example.com" } });
    const burst = (route, body) =>
      Promise.all(Array.from({ length: 200 }, (_, i) => server.call("POST", route, { body: body(i) }).then((answer) => answer.status)));
    const codes = await burst("/v1/auth/verify", (i) => ({ email: "burst@example.com", code: String(i).padStart(6, "9") }));
    assert.deepEqual(counts(codes), { 401: 10, 429: 190 });
    const passwords = await burst("/v1/auth/login", (i) => ({ email: "burst@example.com", password: `guess number ${i}` }));
    assert.deepEqual(counts(passwords), { 401: 10, 429: 190 });
  });

  test("behind the trusted relay, one client's guessing locks out neither the owner nor anyone else", async () => {
    const server = await env.start({ settings: { trustedProxyHeader: "x-forwarded-for" } });
    await passwordAccount(env, server, "target@example.com", "target's own");
    await passwordAccount(env, server, "other@example.com", "other's own");
    // The relay adds the address it saw after whatever the client sent.
    const login = (client, email, password, sent = "") =>
      server.call("POST", "/v1/auth/login", { body: { email, password }, headers: { "x-forwarded-for": `${sent}${client}` } }).then((a) => a.status);
    const guesses = [];
    for (let i = 0; i < 12; i++) guesses.push(await login("203.0.113.9", "target@example.com", `guess ${i} here`, `198.51.100.${i}, `));
    assert.deepEqual(counts(guesses), { 401: 10, 429: 2 }, "addresses the client wrote itself do not count");
    assert.equal(await login("198.51.100.7", "other@example.com", "other's own"), 200);
    assert.equal(await login("192.0.2.44", "target@example.com", "target's own"), 200);
  });

  test("without a trusted header, the header is ignored and every client is the socket's peer", async () => {
    const server = await env.start();
    await passwordAccount(env, server, "plain@example.com", "plain's own");
    const statuses = [];
    for (let i = 0; i < 11; i++)
      statuses.push((await server.call("POST", "/v1/auth/login", { body: { email: "plain@example.com", password: `guess ${i} here` }, headers: { "x-forwarded-for": `198.51.100.${i}` } })).status);
    assert.deepEqual(counts(statuses), { 401: 10, 429: 1 });
  });
});
