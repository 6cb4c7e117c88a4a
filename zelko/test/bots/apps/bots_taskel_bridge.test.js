import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { test } from "node:test";
import { setSetting } from "../../../core/settings.js";
import { TEAM_SERVER_SETTING } from "../../../account/team_client.js";
import { routes as uncheckedBridge } from "../../../bots/apps/bridge.js";
import { routes as uncheckedTaskel, TASKEL_URL_SETTING } from "../../../bots/apps/taskel.js";
import { modelsContext, noKeyring } from "../../models/fakes.js";
import { checkedRoutes } from "../../helpers.js";

const bridge = checkedRoutes(uncheckedBridge);
const taskel = checkedRoutes(uncheckedTaskel);

const TOKEN = "tsk_live_abcdefghijklmnop1234";

// A small web service on 127.0.0.1 that keeps each request it is given.
async function fakeService(t, answer) {
  const seen = [];
  const server = http.createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => {
      seen.push({ url: req.url, method: req.method, authorization: req.headers.authorization, body });
      const [status, json] = answer(req);
      res.writeHead(status, { "content-type": "application/json" }).end(JSON.stringify(json));
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return { url: `http://127.0.0.1:${server.address().port}`, seen };
}

function withLog(t, extra) {
  const logged = [];
  return { context: modelsContext(t, { log: (line) => logged.push(line), ...extra }), logged };
}

test("where no keyring answers, the Taskel token's answer says it is kept in the file", async (t) => {
  const service = await fakeService(t, () => [200, { user: { name: "Ada" } }]);
  const { context } = withLog(t, { keyring: noKeyring });
  setSetting(context.db, TASKEL_URL_SETTING, service.url);
  assert.equal((await taskel.bots_taskel_set({ token: TOKEN }, context)).holder, "file");
  assert.equal((await taskel.bots_taskel_get({}, context)).holder, "file");
});

test("a Taskel token is checked, kept in the key store and never answered", async (t) => {
  const service = await fakeService(t, (req) => (req.headers.authorization === `Bearer ${TOKEN}` ? [200, { user: { name: "Ada" } }] : [401, { error: "bad token" }]));
  const { context, logged } = withLog(t);
  setSetting(context.db, TASKEL_URL_SETTING, service.url);

  assert.deepEqual(await taskel.bots_taskel_get({}, context), { connected: false, enabled: false, user: null, hint: null, app_url: service.url, holder: null });
  await assert.rejects(taskel.bots_taskel_set({ token: "tsk_wrong_token_000" }, context), /did not accept that token/);
  assert.equal((await taskel.bots_taskel_get({}, context)).connected, false, "a refused token is not kept");

  const connected = await taskel.bots_taskel_set({ token: ` ${TOKEN} ` }, context);
  assert.deepEqual(connected, { connected: true, enabled: true, user: { name: "Ada" }, hint: "1234", app_url: service.url, holder: "keyring" });
  assert.equal(context.keyring.secrets.get("taskel"), TOKEN);
  assert.deepEqual(service.seen.map((r) => r.url), ["/api/v1/me", "/api/v1/me"]);

  assert.equal((await taskel.bots_taskel_set({ enabled: false }, context)).enabled, false);
  assert.equal((await taskel.bots_taskel_get({}, context)).connected, true, "switching logging off keeps the token");
  for (const [params, error] of [[{ enabled: false, token: TOKEN }, /one of/], [{}, /one of/], [{ token: "  " }, /Paste your Taskel token/], [{ disconnect: false }, /disconnect must be true/]])
    await assert.rejects(taskel.bots_taskel_set(params, context), error);
  assert.equal((await taskel.bots_taskel_set({ disconnect: true }, context)).connected, false);
  assert.equal(context.keyring.secrets.has("taskel"), false);
  await assert.rejects(taskel.bots_taskel_set({ enabled: true }, context), /Connect Taskel first/);

  const stored = JSON.stringify(context.db.prepare("SELECT value FROM settings").all());
  for (const text of [stored, JSON.stringify(connected), ...logged]) assert.doesNotMatch(text, /abcdefghijklmnop/);
});

test("connector sharing reads each app's connectors, keeps the webhook key aside and sends a test", async (t) => {
  const hook = await fakeService(t, (req) => (req.headers.authorization === "Bearer hook-key-123" ? [200, { ok: true }] : [403, {}]));
  const { context } = withLog(t);
  fs.writeFileSync(path.join(context.home, ".claude.json"), JSON.stringify({ mcpServers: { tavro: {}, Gmail: {}, Notion: {} } }));
  fs.mkdirSync(path.join(context.home, ".codex"));
  fs.writeFileSync(path.join(context.home, ".codex/config.toml"), "[mcp_servers.linear]\ncommand = \"linear-mcp\"\n");

  const first = await bridge.bots_bridge_get({}, context);
  assert.deepEqual(first, {
    on: false, webhook_url: "", key_set: false, mcp_url: null,
    reach: { claude_code: { installed: true, apps: ["Gmail", "Notion"] }, codex: { installed: true, apps: ["linear"] }, grok: { installed: false, apps: [] } },
  });
  assert.equal("reach" in (await bridge.bots_bridge_get({ reach: false }, context)), false);

  await assert.rejects(bridge.bots_bridge_test({}, context), /Turn on/);
  assert.deepEqual(await bridge.bots_bridge_set({ on: true }, context), { on: true, webhook_url: "", key_set: false, mcp_url: null });
  await assert.rejects(bridge.bots_bridge_set({ webhook_url: "http://example.com/hook" }, context), /must begin with https/);
  await assert.rejects(bridge.bots_bridge_set({ webhook_url: "not an address" }, context), /not a web address/);
  const saved = await bridge.bots_bridge_set({ webhook_url: `${hook.url}/hook`, key: "hook-key-123" }, context);
  assert.deepEqual(saved, { on: true, webhook_url: `${hook.url}/hook`, key_set: true, mcp_url: null });
  setSetting(context.db, TEAM_SERVER_SETTING, "https://team.example");
  assert.equal((await bridge.bots_bridge_get({ reach: false }, context)).mcp_url, "https://team.example/mcp", "the Grok Bot line names the team server's endpoint");
  setSetting(context.db, TEAM_SERVER_SETTING, "");
  assert.equal(context.keyring.secrets.get("bridge-webhook"), "hook-key-123");
  assert.deepEqual(await bridge.bots_bridge_set({ webhook_url: `${hook.url}/hook` }, context), saved, "a save without a key keeps the key");

  assert.deepEqual(await bridge.bots_bridge_test({}, context), { message: "Sent. The routine took the test task." });
  assert.deepEqual([hook.seen[0].method, hook.seen[0].url, JSON.parse(hook.seen[0].body).test], ["POST", "/hook", true]);
  await bridge.bots_bridge_set({ key: "wrong-key" }, context);
  await assert.rejects(bridge.bots_bridge_test({}, context), /refused the test \(status 403\)/);
  assert.doesNotMatch(JSON.stringify(context.db.prepare("SELECT value FROM settings").all()), /key-123|wrong-key/);
});
