import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";
import { nestingDepth } from "../core/http.js";

// A body sent raw, so the test sees exactly what the server answers before it closes.
async function post(url, route, text, token) {
  const answer = await fetch(`${url}${route}`, {
    method: "POST",
    headers: { "content-type": "application/json", ...(token ? { authorization: `Bearer ${token}` } : {}) },
    body: text,
  });
  return { status: answer.status, body: await answer.json() };
}

const deep = (levels, inner = "1") => `${"[".repeat(levels)}${inner}${"]".repeat(levels)}`;

eachEngine((env) => {
  test("a body over its route's limit is answered 413, not cut off", async () => {
    const server = await env.start();
    const token = await env.signUp(server, "big@example.com");
    const teamId = (await server.call("POST", "/v1/teams", { token, body: { name: "Big" } })).body.team.id;
    const filler = (bytes) => JSON.stringify({ email: "big@example.com", padding: "x".repeat(bytes) });
    const cases = [
      ["/v1/auth/login", filler(2 * 1024 * 1024)],
      [`/v1/teams/${teamId}/share`, filler(10 * 1024 * 1024)],
      ["/v1/market/listings", filler(100 * 1024 * 1024)],
    ];
    for (const [route, text] of cases) {
      const answer = await post(server.url, route, text, token);
      assert.deepEqual([answer.status, answer.body], [413, { ok: false, error: "the request is too large" }], route);
    }
    assert.equal((await server.call("GET", "/v1/health")).status, 200, "the server carries on");
  });

  test("JSON nested deeper than the limit is refused with 400, in share content and audit detail alike", async () => {
    const server = await env.start();
    const token = await env.signUp(server, "deep@example.com");
    const teamId = (await server.call("POST", "/v1/teams", { token, body: { name: "Deep" } })).body.team.id;
    const item = (content) => `{"add":[{"itemType":"agent","itemKey":"agent:deep","name":"Deep","content":${content}}]}`;
    const event = (detail) => `{"events":[{"id":"e1","ts":1,"action":"memory.synced","detail":${detail}}]}`;
    for (const [route, text] of [[`/v1/teams/${teamId}/share`, item(deep(100_000))], ["/v1/audit/events", event(`${'{"a":'.repeat(100_000)}1${"}".repeat(100_000)}`)]]) {
      const answer = await post(server.url, route, text, token);
      assert.deepEqual([answer.status, answer.body.error], [400, "the request nests deeper than 64 levels"], route);
    }
    assert.equal((await post(server.url, `/v1/teams/${teamId}/share`, item(deep(20)), token)).status, 200, "ordinary nesting passes");
  });
});

test("nesting is counted outside strings only", () => {
  assert.equal(nestingDepth('{"a":[1,{"b":"[[[[\\"]]"}]}'), 3);
  assert.equal(nestingDepth('"{{{{"'), 0);
});
