// OpenClaw connected for real against a real team server: the browser
// sign-in (the approval page posted as a browser would), the code exchanged
// with PKCE, the token in the key store and nowhere else, the endpoint asked
// once, OpenClaw told of it by its own command line (a stand-in on PATH that
// records what it was asked), and disconnecting taking all of it back.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { aiAppsState, routes as appRoutes } from "../../agents/ai_apps.js";
import { startCloudPolicy, stopCloudPolicy } from "../../agents/cloud_policy.js";
import { FIRST_SIGN_IN_TEXT, NO_SIGN_IN_TEXT, routes as handlers, TOKEN_ACCOUNT } from "../../agents/openclaw.js";
import { accountContext, route as accountRoute, teamServer } from "../account/team_server.js";
import { checkedRoutes, tempFolder } from "../helpers.js";

const routes = checkedRoutes(handlers);
const PASSWORD = "a long passphrase";

// An `openclaw` command that writes each call's arguments to a log, and
// refuses while a "refuse" file is beside it.
function fakeOpenClaw(t) {
  const bin = tempFolder();
  const log = path.join(bin, "calls.log");
  fs.writeFileSync(path.join(bin, "openclaw"),
    `#!/bin/sh\nif [ -e "${bin}/refuse" ]; then echo "openclaw: server tavro exists already" >&2; exit 1; fi\necho "$*" >> "${log}"\n`, { mode: 0o755 });
  const saved = process.env.PATH;
  process.env.PATH = `${bin}${path.delimiter}${saved}`;
  t.after(() => {
    process.env.PATH = saved;
    fs.rmSync(bin, { recursive: true, force: true });
  });
  return { calls: () => (fs.existsSync(log) ? fs.readFileSync(log, "utf8").trim().split("\n") : []), refuse: (on) => (on ? fs.writeFileSync(path.join(bin, "refuse"), "") : fs.rmSync(path.join(bin, "refuse"), { force: true })) };
}

async function signedIn(t) {
  const { server, mail } = await teamServer(t);
  const email = "ada@claw.test";
  const signup = await server.call("POST", "/v1/auth/signup", { body: { email, password: PASSWORD } });
  const code = await mail.take(email, /code is (\d{6})/);
  await server.call("POST", "/v1/auth/verify", { body: { email, code, pendingToken: signup.body.pendingToken } });
  const context = accountContext(t, server);
  const login = await accountRoute("team_login", { baseUrl: server.url, email, password: PASSWORD }, context);
  assert.equal(login.ok, true, JSON.stringify(login));
  return { server, context, email };
}

// What the user's browser does with the approval address: shows the page,
// sends the form, follows the answer to Tavro's link.
async function approveInBrowser(authUrl, email, decision = "approve") {
  const url = new URL(authUrl);
  const page = await fetch(url);
  assert.equal(page.status, 200);
  const fields = { ...Object.fromEntries(url.searchParams), email, password: PASSWORD, decision };
  const sent = await fetch(new URL("/oauth/authorize", url), { method: "POST", redirect: "manual", headers: { "content-type": "application/x-www-form-urlencoded" }, body: new URLSearchParams(fields).toString() });
  return new URL(sent.headers.get("location"));
}

const listTools = (server, token) => fetch(`${server.url}/mcp`, {
  method: "POST", headers: { authorization: `Bearer ${token}`, "content-type": "application/json", accept: "application/json, text/event-stream" },
  body: JSON.stringify({ jsonrpc: "2.0", id: 1, method: "tools/list", params: {} }),
});

function filesHolding(folder, text) {
  const found = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (fs.readFileSync(full).includes(text)) found.push(full);
    }
  };
  walk(folder);
  return found;
}

test("OpenClaw connects through the browser sign-in, keeps its token in the key store only, and disconnects for good", async (t) => {
  const claw = fakeOpenClaw(t);
  const { server, context, email } = await signedIn(t);
  const started = await routes.openclaw_windows_connect_start({}, context);
  assert.equal(started.ok, true);
  const asked = new URL(started.authUrl);
  assert.deepEqual(
    ["client_id", "redirect_uri", "code_challenge_method", "scope", "response_type"].map((name) => asked.searchParams.get(name)),
    ["tavro", "tavro://openclaw-callback", "S256", "mcp", "code"],
  );
  const back = await approveInBrowser(started.authUrl, email);
  assert.equal(back.searchParams.get("state"), asked.searchParams.get("state"));

  const finished = await routes.openclaw_windows_connect_finish({ code: back.searchParams.get("code") }, context);
  assert.deepEqual([finished.ok, finished.connected, finished.installed], [true, true, true]);
  assert.deepEqual(claw.calls(), [`mcp add tavro --url ${server.url}/mcp --transport streamable-http --auth oauth --oauth-scope mcp`]);
  const token = context.keyring.secrets.get(TOKEN_ACCOUNT);
  assert.equal(typeof token, "string");
  assert.deepEqual(filesHolding(context.dataDir, token), [], "the token is in no file of the data folder");
  const tools = await (await listTools(server, token)).json();
  assert.deepEqual(tools.result.tools.map((tool) => tool.name), ["recall_memories"], "the access rules reached the endpoint");

  const again = await routes.openclaw_windows_connect_finish({ code: back.searchParams.get("code") }, context);
  assert.deepEqual(again, { ok: false, error: NO_SIGN_IN_TEXT });
  const record = (await aiAppsState(context.home, context)).apps.find((app) => app.id === "openclaw");
  assert.deepEqual([record.status, record.connected, record.canDisconnect, record.connectMode, record.scope], ["connected", true, true, "remote-oauth", `${server.url}/mcp`]);

  const off = await appRoutes.ai_app_set({ appId: "openclaw", connected: false }, context);
  assert.equal(off.apps.find((app) => app.id === "openclaw").connected, false);
  assert.equal(claw.calls().at(-1), "mcp remove tavro");
  assert.equal(context.keyring.secrets.has(TOKEN_ACCOUNT), false);
  assert.equal((await listTools(server, token)).status, 401, "the token was taken back at the team server");
  assert.deepEqual(await routes.openclaw_set({ connected: true }, context), { connected: false, detected: true, installed: true, error: FIRST_SIGN_IN_TEXT });
});

test("a sign-in that fails keeps nothing: a refused code, a denied approval, OpenClaw refusing the server", async (t) => {
  const claw = fakeOpenClaw(t);
  const { context, email } = await signedIn(t);
  const cases = [
    ["a code the team server never gave", async () => "not-a-code-the-server-gave", /^The team server did not take the approval: the code is not valid, or was used already\.$/],
    ["OpenClaw refusing", async (url) => {
      claw.refuse(true);
      return (await approveInBrowser(url, email)).searchParams.get("code");
    }, /^OpenClaw did not take Tavro's server: openclaw: server tavro exists already$/],
  ];
  for (const [label, codeFor, error] of cases) {
    const started = await routes.openclaw_windows_connect_start({}, context);
    const answer = await routes.openclaw_windows_connect_finish({ code: await codeFor(started.authUrl) }, context);
    assert.equal(answer.ok, false, label);
    assert.match(answer.error, error, label);
    assert.equal(context.keyring.secrets.has(TOKEN_ACCOUNT), false, label);
    assert.equal((await routes.openclaw_state({}, context)).connected, false, label);
  }
  claw.refuse(false);
  const started = await routes.openclaw_windows_connect_start({}, context);
  const denied = await approveInBrowser(started.authUrl, email, "deny");
  assert.deepEqual([denied.searchParams.get("error"), denied.searchParams.get("code")], ["access_denied", null]);
  assert.deepEqual(claw.calls(), []);
});

test("a change of the AI access rules reaches the cloud endpoint while the server runs", async (t) => {
  fakeOpenClaw(t);
  const { server, context, email } = await signedIn(t);
  const started = await routes.openclaw_windows_connect_start({}, context);
  await routes.openclaw_windows_connect_finish({ code: (await approveInBrowser(started.authUrl, email)).searchParams.get("code") }, context);
  const token = context.keyring.secrets.get(TOKEN_ACCOUNT);
  fs.writeFileSync(path.join(context.home, ".tavro", "mcp.json"), JSON.stringify({ tools: { recall_memories: false } }));
  context.cloudPolicyEveryMs = 20;
  startCloudPolicy(context);
  t.after(() => stopCloudPolicy(context));
  for (let tries = 0; tries < 100; tries++) {
    const tools = (await (await listTools(server, token)).json()).result.tools;
    if (tools.length === 0) return;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  assert.fail("the rules never reached the endpoint");
});
