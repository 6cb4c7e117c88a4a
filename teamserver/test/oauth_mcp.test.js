// AI apps signed in by OAuth (authorization code with PKCE S256) and the
// cloud MCP endpoint they reach with the token, driven through the MCP SDK's
// own client: only the user's synced memories, under the rules Tavro sent.
import { test } from "node:test";
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";
import { eachEngine } from "./harness.js";
import { challengeOf } from "../oauth/authorize.js";
import { NO_RULES_TEXT } from "../mcp/index.js";

const REDIRECT = "tavro://openclaw-callback";
const PASSWORD = "a long passphrase";

async function signUpWithPassword(env, server, email) {
  const signup = await server.call("POST", "/v1/auth/signup", { body: { email, password: PASSWORD } });
  const code = await env.mail.take(email, /code is (\d{6})/);
  return (await server.call("POST", "/v1/auth/verify", { body: { email, code, pendingToken: signup.body.pendingToken } })).body.token;
}

const form = (fields) => new URLSearchParams(Object.entries(fields).filter(([, v]) => v !== undefined)).toString();

async function post(url, fields, type = "application/x-www-form-urlencoded") {
  const answer = await fetch(url, { method: "POST", redirect: "manual", headers: { "content-type": type }, body: form(fields) });
  return { status: answer.status, location: answer.headers.get("location"), text: await answer.text(), headers: answer.headers };
}

// One approval in the browser: the code the app's address receives.
async function approvedCode(server, { email, verifier = randomBytes(32).toString("base64url"), state = "s-1", clientId = "tavro", redirect = REDIRECT } = {}) {
  const request = { response_type: "code", client_id: clientId, redirect_uri: redirect, code_challenge: challengeOf(verifier), code_challenge_method: "S256", state, scope: "mcp" };
  const shown = await fetch(`${server.url}/oauth/authorize?${form(request)}`);
  assert.equal(shown.status, 200);
  assert.match(await shown.text(), /<form method="post" action="authorize">/);
  const approved = await post(`${server.url}/oauth/authorize`, { ...request, email, password: PASSWORD, decision: "approve" });
  assert.equal(approved.status, 302, approved.text);
  const back = new URL(approved.location);
  assert.equal(`${back.protocol}//${back.host}${back.pathname}`, redirect);
  assert.equal(back.searchParams.get("state"), state, "the state comes back as it was sent");
  return { code: back.searchParams.get("code"), verifier };
}

const exchange = (server, fields) => post(`${server.url}/oauth/token`, { grant_type: "authorization_code", client_id: "tavro", redirect_uri: REDIRECT, ...fields });

eachEngine((env) => {
  test("a code is exchanged once, by its own app, at its own address, with its own verifier, within its minute", async () => {
    let clock = Date.now();
    const server = await env.start({ now: () => clock });
    const email = "ada@oauth.test";
    await signUpWithPassword(env, server, email);
    const registered = await fetch(`${server.url}/oauth/register`, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify({ redirect_uris: ["http://127.0.0.1:5555/cb"], client_name: "Other app" }) });
    const otherClient = (await registered.json()).client_id;
    assert.equal(registered.status, 201);
    for (const body of [{ redirect_uris: ["http://evil.example/cb"] }, { redirect_uris: ["javascript:alert(1)"] }, { redirect_uris: [] }, { redirect_uris: ["https://a.example/cb"], token_endpoint_auth_method: "client_secret_basic" }]) {
      const refused = await fetch(`${server.url}/oauth/register`, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify(body) });
      assert.equal(refused.status, 400, JSON.stringify(body));
    }

    const faults = [
      ["a wrong verifier", (c) => ({ code: c.code, code_verifier: randomBytes(32).toString("base64url") })],
      ["another redirect address", (c) => ({ code: c.code, code_verifier: c.verifier, redirect_uri: `${REDIRECT}/` })],
      ["another app", (c) => ({ code: c.code, code_verifier: c.verifier, client_id: otherClient, redirect_uri: "http://127.0.0.1:5555/cb" })],
      ["a verifier that is no verifier", (c) => ({ code: c.code, code_verifier: "short" })],
    ];
    for (const [label, fields] of faults) {
      const issued = await approvedCode(server, { email });
      const refused = await exchange(server, fields(issued));
      assert.deepEqual([refused.status, JSON.parse(refused.text).error], [400, "invalid_grant"], label);
      const afterwards = await exchange(server, { code: issued.code, code_verifier: issued.verifier });
      assert.equal(afterwards.status, 400, `${label}: the code is spent`);
    }

    const late = await approvedCode(server, { email });
    clock += 61_000;
    assert.match(JSON.parse((await exchange(server, { code: late.code, code_verifier: late.verifier })).text).error_description, /expired/);

    const good = await approvedCode(server, { email });
    const taken = await exchange(server, { code: good.code, code_verifier: good.verifier });
    assert.equal(taken.status, 200);
    assert.equal(taken.headers.get("cache-control"), "no-store");
    const { access_token: token, token_type: type, scope } = JSON.parse(taken.text);
    assert.deepEqual([type, scope, token.length >= 40], ["Bearer", "mcp", true]);
    const mcp = (t) => fetch(`${server.url}/mcp`, { method: "POST", headers: { authorization: `Bearer ${t}`, "content-type": "application/json", accept: "application/json, text/event-stream" }, body: JSON.stringify({ jsonrpc: "2.0", id: 1, method: "tools/list", params: {} }) });
    assert.equal((await mcp(token)).status, 200);
    const replayed = await exchange(server, { code: good.code, code_verifier: good.verifier });
    assert.equal(replayed.status, 400);
    assert.equal((await mcp(token)).status, 401, "a code presented twice takes its token back");
  });

  test("the approval page tells the user, never an unchecked address, and faults after the check go back with the state", async () => {
    const server = await env.start();
    const email = "bo@oauth.test";
    await signUpWithPassword(env, server, email);
    const challenge = challengeOf(randomBytes(32).toString("base64url"));
    const base = { response_type: "code", client_id: "tavro", redirect_uri: REDIRECT, code_challenge: challenge, code_challenge_method: "S256", state: "keep-me" };
    const direct = [
      ["an unknown app", { ...base, client_id: "nobody" }],
      ["an address not registered exactly", { ...base, redirect_uri: "tavro://openclaw-callback?x=1" }],
      ["another scheme's address", { ...base, redirect_uri: "https://evil.example/cb" }],
    ];
    for (const [label, request] of direct) {
      const answer = await fetch(`${server.url}/oauth/authorize?${form(request)}`, { redirect: "manual" });
      assert.deepEqual([answer.status, answer.headers.get("location")], [400, null], label);
    }
    const back = [
      ["plain PKCE", { ...base, code_challenge_method: "plain" }, "invalid_request"],
      ["no challenge", { ...base, code_challenge: undefined }, "invalid_request"],
      ["another scope", { ...base, scope: "admin" }, "invalid_scope"],
      ["a token asked for", { ...base, response_type: "token" }, "unsupported_response_type"],
    ];
    for (const [label, request, error] of back) {
      const answer = await fetch(`${server.url}/oauth/authorize?${form(request)}`, { redirect: "manual" });
      const to = new URL(answer.headers.get("location"));
      assert.deepEqual([answer.status, to.searchParams.get("error"), to.searchParams.get("state"), to.searchParams.get("code")], [302, error, "keep-me", null], label);
    }
    const denied = await post(`${server.url}/oauth/authorize`, { ...base, email, password: PASSWORD, decision: "deny" });
    assert.equal(new URL(denied.location).searchParams.get("error"), "access_denied");
    const wrong = await post(`${server.url}/oauth/authorize`, { ...base, email, password: "not the password", decision: "approve" });
    assert.deepEqual([wrong.status, wrong.location], [401, null]);
    assert.match(wrong.text, /Not signed in: wrong email or password\./);
    assert.equal(wrong.headers.get("x-frame-options"), "DENY");
    const shown = await fetch(`${server.url}/oauth/authorize?${form({ ...base, state: '"><script>alert(1)</script>' })}`);
    assert.ok(!(await shown.text()).includes("<script>alert(1)"), "the state is escaped on the page");
    for (let n = 0; n < 20; n++) await fetch(`${server.url}/oauth/register`, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify({ redirect_uris: ["https://app.example/cb"] }) });
    const flood = await fetch(`${server.url}/oauth/register`, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify({ redirect_uris: ["https://app.example/cb"] }) });
    assert.equal(flood.status, 429, "registrations are counted per client address");
    const meta = await (await fetch(`${server.url}/.well-known/oauth-authorization-server`)).json();
    assert.deepEqual([meta.code_challenge_methods_supported, meta.token_endpoint], [["S256"], `${server.url}/oauth/token`]);
  });

  test("the cloud MCP endpoint answers the SDK's client with the user's own synced memories, under the rules Tavro sent", async () => {
    const server = await env.start();
    const email = "cy@oauth.test";
    const session = await signUpWithPassword(env, server, email);
    const eve = await signUpWithPassword(env, server, "eve@oauth.test");
    await server.call("POST", "/v1/devices", { token: session, body: { deviceId: "pc", label: "PC", platform: "linux" } });
    const memory = (key, text, extra = {}) => ({ key, content: { text, kind: "fact", status: "active", sourcePath: "/home/cy/notes/work.md", sourceTitle: "Work", entities: [], ...extra }, changedAt: Date.now(), baseVersion: 0 });
    await server.call("POST", "/v1/cloud/sync", { token: session, body: { deviceId: "pc", since: 0, changes: [
      memory("m1", "Invoices go out on Fridays"),
      memory("m2", "Invoices for Acme are private", { sourcePath: "/home/cy/notes/private/acme.md" }),
      memory("m3", "Invoices mention the codename Bluebird"),
      memory("m4", "Invoices are a preference of mine", { kind: "preference" }),
      memory("m5", "Invoices were forgotten", { status: "forgotten" }),
    ] } });
    await server.call("POST", "/v1/devices", { token: eve, body: { deviceId: "eve-pc", label: "PC", platform: "linux" } });
    await server.call("POST", "/v1/cloud/sync", { token: eve, body: { deviceId: "eve-pc", since: 0, changes: [memory("e1", "Invoices of Eve")] } });

    const { code, verifier } = await approvedCode(server, { email });
    const token = JSON.parse((await exchange(server, { code, code_verifier: verifier })).text).access_token;
    const client = new Client({ name: "test", version: "1.0.0" });
    await client.connect(new StreamableHTTPClientTransport(new URL(`${server.url}/mcp`), { requestInit: { headers: { authorization: `Bearer ${token}` } } }));
    try {
      assert.deepEqual((await client.listTools()).tools, [], "no rules sent yet: nothing is offered");
      const before = await client.callTool({ name: "recall_memories", arguments: { query: "invoices" } });
      assert.deepEqual([before.isError, before.content[0].text], [true, NO_RULES_TEXT]);

      const policy = { enabled: true, tools: {}, kinds: { preference: false }, blockedWords: ["bluebird"], privateFolders: ["/home/cy/notes/private"] };
      assert.equal((await server.call("PUT", "/v1/mcp/policy", { token: session, body: { policy } })).status, 200);
      assert.deepEqual((await client.listTools()).tools.map((tool) => tool.name), ["recall_memories"]);
      const found = await client.callTool({ name: "recall_memories", arguments: { query: "invoices" } });
      assert.deepEqual(JSON.parse(found.content[0].text).memories.map((m) => m.text), ["Invoices go out on Fridays"]);
      const extra = await client.callTool({ name: "recall_memories", arguments: { query: "x", everything: true } });
      assert.deepEqual([extra.isError, extra.content[0].text], [true, "Tavro's recall_memories takes no argument named everything."]);

      assert.equal((await server.call("PUT", "/v1/mcp/policy", { token: session, body: { policy: { ...policy, privateFolders: "/home/cy/notes/private" } } })).status, 400, "a mistyped rule is refused");
      await server.call("PUT", "/v1/mcp/policy", { token: session, body: { policy: { ...policy, tools: { recall_memories: false } } } });
      assert.equal((await client.callTool({ name: "recall_memories", arguments: {} })).isError, true);
    } finally {
      await client.close();
    }
    const log = await server.call("POST", "/v1/audit/query", { token: session, body: { filter: { category: "access" } } });
    const calls = log.body.events.filter((e) => e.action.startsWith("access.agent_"));
    assert.ok(calls.length >= 4 && calls.every((e) => e.targetLabel === "recall_memories"));

    const bare = await fetch(`${server.url}/mcp`, { method: "POST", headers: { "content-type": "application/json" }, body: "{}" });
    assert.equal(bare.status, 401);
    assert.match(bare.headers.get("www-authenticate"), /resource_metadata="[^"]+\/\.well-known\/oauth-protected-resource"/);
    const fromPage = await fetch(`${server.url}/mcp`, { method: "POST", headers: { authorization: `Bearer ${token}`, origin: "https://evil.example", "content-type": "application/json" }, body: "{}" });
    assert.equal(fromPage.status, 403);
  });
});
