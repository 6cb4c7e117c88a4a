import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { post, startServer, tempFolder } from "../helpers.js";

test("the server serves the agents routes against the home folder it was given", async (t) => {
  const home = tempFolder();
  fs.mkdirSync(path.join(home, ".codex"));
  fs.writeFileSync(path.join(home, ".codex/config.toml"), 'model = "o4"\n');
  const server = await startServer({ env: { HOME: home, TAVRO_MCP_ENTRY: path.join(home, "missing-mcp.js") } });
  t.after(async () => {
    await server.stop();
    fs.rmSync(home, { recursive: true, force: true });
  });
  const call = async (route, body = {}) => (await post(server.port, route, { token: server.token, body: JSON.stringify(body) })).reply;

  const state = await call("ai_apps_state");
  assert.equal(state.ok, true);
  assert.deepEqual(state.data.apps.filter((a) => a.installed).map((a) => a.id), ["codex"]);

  const set = await call("ai_app_set", { appId: "codex", connected: true });
  assert.equal(set.data.changedAppId, "codex");
  assert.equal(set.data.result.probe.ok, false);
  assert.match(set.data.result.probe.error, /missing-mcp\.js is missing/);
  assert.match(fs.readFileSync(path.join(home, ".codex/config.toml"), "utf8"), /^model = "o4"\n\n\[mcp_servers\.tavro\]/);

  const { keys } = (await call("agent_keys_list")).data;
  assert.deepEqual(keys.map((k) => [k.name, k.client, k.status]), [["Codex", "codex", "live"]]);
  const issued = (await call("agent_key_issue", { name: null, client: null })).data;
  assert.deepEqual(issued, { ok: false, error: "Name the agent first." });
});
