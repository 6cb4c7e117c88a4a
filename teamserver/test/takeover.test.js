import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";
import { openSession } from "../accounts/sessions.js";
import { hashPassword } from "../accounts/secrets.js";

const VICTIM = "vic@example.com";

eachEngine((env) => {
  test("whoever signs up an address first gets no session, and the owner's proof leaves them nothing", async () => {
    const server = await env.start();
    const planted = await server.call("POST", "/v1/auth/signup", { body: { email: VICTIM, password: "attacker-pass", teamName: "Trap" } });
    assert.deepEqual([planted.status, "token" in planted.body], [200, false]);
    const early = await server.call("POST", "/v1/auth/login", { body: { email: VICTIM, password: "attacker-pass" } });
    assert.equal(early.status, 403, "no session before the address is proven");

    const owner = await env.signUp(server, VICTIM);
    const late = await server.call("POST", "/v1/auth/login", { body: { email: VICTIM, password: "attacker-pass" } });
    assert.deepEqual([late.status, late.body.error], [401, "wrong email or password"]);
    const teams = await server.call("GET", "/v1/teams", { token: owner });
    assert.deepEqual(teams.body.teams, [], "the planted team name made nothing");
  });

  test("the first proof of an address ends sessions and a password set before it", async () => {
    const server = await env.start();
    const { db } = server.context;
    // An account as an earlier version left it: a password and a session before any proof.
    await db.run("INSERT INTO users (id, email, name, password_hash, email_verified, created_at) VALUES ('old', ?, '', ?, 0, 1)", [VICTIM, await hashPassword("attacker-pass")]);
    const before = await openSession(db, "old", { now: Date.now(), sessionDays: 30 });
    const owner = await env.signUp(server, VICTIM);
    assert.equal((await server.call("GET", "/v1/auth/session", { token: before.token })).status, 401);
    assert.equal((await server.call("POST", "/v1/auth/login", { body: { email: VICTIM, password: "attacker-pass" } })).status, 401);
    assert.equal((await server.call("GET", "/v1/auth/session", { token: owner })).status, 200);
  });

  test("sign-up, resend and password sign-in answer alike for known and unknown addresses", async () => {
    // At the real cost, so that the password check is what takes the time.
    const server = await env.start({ settings: { passwordCost: 17 } });
    await env.signUp(server, "known@example.com");
    const shape = (answer) => [answer.status, Object.keys(answer.body).sort()];
    const signup = async (address) => shape(await server.call("POST", "/v1/auth/signup", { body: { email: address, password: "some password" } }));
    assert.deepEqual(await signup("known@example.com"), await signup("new@example.com"));
    const notice = await env.mail.take("known@example.com", /(already has one)/);
    assert.ok(notice, "the owner hears of the attempt");
    const resend = async (address) => (await server.call("POST", "/v1/auth/resend", { body: { email: address } })).body;
    assert.deepEqual(await resend("known@example.com"), await resend("nobody@example.com"));

    const timed = async (address) => {
      const started = performance.now();
      const answer = await server.call("POST", "/v1/auth/login", { body: { email: address, password: "not it at all" } });
      return { answer: [answer.status, answer.body.error], ms: performance.now() - started };
    };
    const [known, unknown] = [await timed("known@example.com"), await timed("ghost@example.com")];
    assert.deepEqual(known.answer, unknown.answer);
    // A password check costs far more than anything else here; both addresses pay it.
    assert.ok(unknown.ms > known.ms / 4, `unknown ${unknown.ms} ms, known ${known.ms} ms`);
  });

  test("a code that signs in ends the other open codes", async () => {
    const server = await env.start();
    await server.call("POST", "/v1/auth/start", { body: { email: "two@example.com" } });
    const first = await env.mail.take("two@example.com", /code is (\d{6})/);
    await server.call("POST", "/v1/auth/start", { body: { email: "two@example.com" } });
    await env.mail.take("two@example.com", /code is (\d{6})/);
    const codes = () => env.mail.messages.filter((m) => m.to.includes("two@example.com")).map((m) => /code is (\d{6})/.exec(m.text)[1]);
    for (let tries = 0; codes().length < 2 && tries < 100; tries++) await new Promise((resolve) => setTimeout(resolve, 20));
    const second = codes()[1];
    if (second === first) return;
    assert.equal((await server.call("POST", "/v1/auth/verify", { body: { email: "two@example.com", code: second } })).status, 200);
    assert.equal((await server.call("POST", "/v1/auth/verify", { body: { email: "two@example.com", code: first } })).status, 401);
  });
});
