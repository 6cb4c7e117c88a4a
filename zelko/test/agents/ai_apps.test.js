import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { parse as parseToml } from "smol-toml";
import { OPENCLAW_BY_SIGN_IN_TEXT, routes as uncheckedRoutes } from "../../agents/ai_apps.js";
import { listAgentKeys, verifyAgentKey } from "../../agents/agent_keys.js";
import { agentsContext, standInMcpServer, writeFile } from "./agents_fixture.js";
import { checkedRoutes } from "../helpers.js";
import { updateModelSettings } from "../../models/store.js";

const routes = checkedRoutes(uncheckedRoutes);

// Other entries in the apps' own styles: four-space and tab indents, CRLF,
// comments, odd spacing and key order.
const CLAUDE_CODE = `{
    "numStartups": 12,
    "mcpServers": {
        "github":   { "command": "npx", "args": ["-y", "@x/github"], "env": {"GITHUB_TOKEN": "ghp_zzz"} },
        "notes": {"url": "http://localhost:9000/mcp"}
    },
    "projects": {"/home/u/p": {"allowedTools": []}}
}
`;
const CURSOR = '{\r\n\t"mcpServers": {\r\n\t\t"db": {"command": "db-mcp"}\r\n\t},\r\n\t// kept\r\n\t"theme": "dark"\r\n}\r\n';
const CODEX = `# my codex settings
model = "o4"

[mcp_servers.github]
command = "npx"   # spacing kept
args = ["-y", "@x/github"]

[mcp_servers.github.env]
GITHUB_TOKEN = "ghp_zzz"

[profiles.work]
model = "o3"
`;

function fixture(t) {
  const context = agentsContext(t);
  const { home } = context;
  const files = {
    "claude-code": path.join(home, ".claude.json"),
    cursor: path.join(home, ".cursor/mcp.json"),
    codex: path.join(home, ".codex/config.toml"),
    "claude-desktop": path.join(home, ".config/Claude/claude_desktop_config.json"),
  };
  writeFile(files["claude-code"], CLAUDE_CODE);
  writeFile(files.cursor, CURSOR);
  writeFile(files.codex, CODEX);
  fs.mkdirSync(path.dirname(files["claude-desktop"]), { recursive: true });
  process.env.TAVRO_MCP_ENTRY = standInMcpServer(context.root, ["search_notes", "read_note"]);
  return { context, files };
}

const appOf = (state, id) => state.apps.find((app) => app.id === id);

test("connecting writes only our entry and removing it gives back the file byte for byte", async (t) => {
  const { context, files } = fixture(t);
  const originals = { "claude-code": CLAUDE_CODE, cursor: CURSOR, codex: CODEX };
  for (const [appId, original] of Object.entries(originals)) {
    await t.test(appId, async () => {
      const state = await routes.ai_app_set({ appId, connected: true }, context);
      assert.equal(state.changedAppId, appId);
      assert.equal(appOf(state, appId).connected, true);
      assert.equal(state.result.probe.ok, true);
      const text = fs.readFileSync(files[appId], "utf8");
      const servers = appId === "codex" ? parseToml(text).mcp_servers : JSON.parse(text.replace(/\/\/ kept/, "")).mcpServers;
      assert.deepEqual(servers.tavro.args, [process.env.TAVRO_MCP_ENTRY]);
      assert.equal(servers.tavro.env.TAVRO_HOME, context.dataDir);
      assert.ok(verifyAgentKey(context.db, servers.tavro.env.TAVRO_AGENT_KEY), "the entry carries a live key of its own");
      // Every line of the other entries is still there as it was.
      for (const line of original.split(/\r?\n/).filter((l) => l.trim() !== "" && !/^\s*[}\]]\s*,?$/.test(l)))
        assert.ok(text.includes(line.replace(/,$/, "")), `${JSON.stringify(line)} kept`);

      const after = await routes.ai_app_set({ appId, connected: false }, context);
      assert.equal(appOf(after, appId).connected, false);
      assert.equal(fs.readFileSync(files[appId], "utf8"), original);
      assert.equal(verifyAgentKey(context.db, servers.tavro.env.TAVRO_AGENT_KEY), null, "removing the app revokes its key");
    });
  }
});

test("a new configuration file is created with our entry alone", async (t) => {
  const { context, files } = fixture(t);
  await routes.ai_app_set({ appId: "claude-desktop", connected: true }, context);
  const config = JSON.parse(fs.readFileSync(files["claude-desktop"], "utf8"));
  assert.deepEqual(Object.keys(config), ["mcpServers"]);
  assert.deepEqual(Object.keys(config.mcpServers), ["tavro"]);
  assert.equal(appOf(await routes.ai_apps_state({}, context), "claude-desktop").needsRestart, true);
});

test("the entry carries the model server in use, and a file given a key is owner-only", async (t) => {
  const { context, files } = fixture(t);
  fs.chmodSync(files.cursor, 0o644);
  await routes.ai_app_set({ appId: "cursor", connected: true }, context);
  assert.equal(JSON.parse(fs.readFileSync(files.cursor, "utf8").replace(/\/\/ kept/, "")).mcpServers.tavro.env.OLLAMA_HOST,
    "http://127.0.0.1:11434");
  assert.equal(fs.statSync(files.cursor).mode & 0o777, 0o600);

  await updateModelSettings(context, { ollamaHost: "http://10.0.0.5:11500" });
  await routes.ai_app_set({ appId: "claude-desktop", connected: true }, context);
  const entry = JSON.parse(fs.readFileSync(files["claude-desktop"], "utf8")).mcpServers.tavro;
  assert.equal(entry.env.OLLAMA_HOST, "http://10.0.0.5:11500");
  assert.equal(fs.statSync(files["claude-desktop"]).mode & 0o777, 0o600);
});

test("connecting twice leaves one entry and one live key for the app", async (t) => {
  const { context, files } = fixture(t);
  await routes.ai_app_set({ appId: "cursor", connected: true }, context);
  await routes.ai_app_set({ appId: "cursor", connected: true }, context);
  const text = fs.readFileSync(files.cursor, "utf8");
  assert.equal(text.match(/"tavro"/g).length, 1);
  assert.equal(listAgentKeys(context.db).filter((k) => k.client === "cursor" && k.status === "live").length, 1);
});

test("a configuration file that cannot be read is reported and never rewritten", async (t) => {
  const { context, files } = fixture(t);
  const cases = [
    ["claude-code", '{"mcpServers": {"a": 1},'],
    ["cursor", '["not", "an", "object"]'],
    ["codex", "[mcp_servers.github\ncommand = 1"],
  ];
  for (const [appId, damaged] of cases) {
    fs.writeFileSync(files[appId], damaged);
    const app = appOf(await routes.ai_apps_state({}, context), appId);
    assert.equal(app.configParseError, true, appId);
    assert.equal(app.canConnect, false);
    const answer = await routes.ai_app_set({ appId, connected: true }, context);
    assert.equal(answer.ok, false, appId);
    assert.match(answer.error, /is not valid|does not hold a JSON object/);
    assert.match(answer.error, /left as it is/);
    assert.equal(fs.readFileSync(files[appId], "utf8"), damaged);
  }
  assert.equal(listAgentKeys(context.db).filter((k) => k.status === "live").length, 0);
});

test("a configuration file reached through a link is written where the link points", async (t) => {
  const { context, files } = fixture(t);
  const real = path.join(context.root, "dotfiles", "claude.json");
  writeFile(real, CLAUDE_CODE);
  fs.rmSync(files["claude-code"]);
  fs.symlinkSync(real, files["claude-code"]);
  await routes.ai_app_set({ appId: "claude-code", connected: true }, context);
  assert.ok(fs.lstatSync(files["claude-code"]).isSymbolicLink());
  assert.match(fs.readFileSync(real, "utf8"), /"tavro"/);
});

test("the probe counts the tools of the MCP server, and says plainly when there is none", async (t) => {
  const { context } = fixture(t);
  assert.deepEqual(await routes.ai_app_probe({}, context), { ok: true, serverName: "tavro", toolCount: 2, tools: ["search_notes", "read_note"] });

  process.env.TAVRO_MCP_ENTRY = path.join(context.root, "nowhere", "tavro-mcp.js");
  const missing = await routes.ai_app_probe({}, context);
  assert.equal(missing.ok, false);
  assert.equal(missing.toolCount, 0);
  assert.match(missing.error, /not installed here .*nowhere\/tavro-mcp\.js is missing/);

  const broken = path.join(context.root, "broken-mcp.mjs");
  fs.writeFileSync(broken, "process.exit(3);\n");
  process.env.TAVRO_MCP_ENTRY = broken;
  const failed = await routes.ai_app_probe({}, context);
  assert.equal(failed.ok, false);
  assert.match(failed.error, /did not answer/);
});

test("the state lists every app with totals, and OpenClaw as an app that connects by its browser sign-in", async (t) => {
  const { context } = fixture(t);
  await routes.ai_app_set({ appId: "codex", connected: true }, context);
  const state = await routes.ai_apps_state({}, context);
  assert.equal(state.serverName, "tavro");
  assert.deepEqual(state.apps.map((a) => a.id), ["claude-desktop", "claude-code", "codex", "cursor", "grok", "openclaw"]);
  assert.deepEqual(state.totals, { connected: 1, installed: 4, actionable: 4, total: 6 });
  assert.deepEqual([appOf(state, "openclaw").status, appOf(state, "openclaw").connectMode, appOf(state, "openclaw").canConnect], ["missing", "remote-oauth", false]);
  assert.deepEqual(await routes.ai_app_set({ appId: "openclaw", connected: true }, context),
    { ok: false, error: OPENCLAW_BY_SIGN_IN_TEXT, changedAppId: "openclaw" });
});

test("the user's lines around our Codex table outlive a disconnect and a reconnect", async (t) => {
  const { context, files } = fixture(t);
  await routes.ai_app_set({ appId: "codex", connected: true }, context);
  const ours = fs.readFileSync(files.codex, "utf8").slice(CODEX.length);
  const cases = [
    ["comments at the end", `${CODEX}${ours}\n# servers I try out\n# keep this note\n`],
    ["comments before the next table", `${CODEX}${ours}# local helpers below\n[mcp_servers.local]\ncommand = "helper"\n`],
  ];
  for (const [name, text] of cases) {
    fs.writeFileSync(files.codex, text);
    const userLines = text.split("\n").filter((line) => !ours.includes(line) || line.startsWith("#"));
    for (const connected of [false, true, false]) {
      const answer = await routes.ai_app_set({ appId: "codex", connected }, context);
      assert.equal(appOf(answer, "codex").connected, connected, name);
      const now = fs.readFileSync(files.codex, "utf8");
      for (const line of userLines) assert.ok(now.split("\n").includes(line), `${name}: ${JSON.stringify(line)} kept`);
    }
  }
});

test("a tavro entry written twice is taken out whole, and each edit leaves a copy of the file before it", async (t) => {
  const { context, files } = fixture(t);
  const twice = '{\n  "mcpServers": {\n    "tavro": {"command": "old"},\n    "db": {"command": "db-mcp"},\n    "tavro": {"command": "older"}\n  }\n}\n';
  fs.writeFileSync(files.cursor, twice);
  assert.equal(appOf(await routes.ai_apps_state({}, context), "cursor").connected, true);
  const after = await routes.ai_app_set({ appId: "cursor", connected: false }, context);
  assert.equal(appOf(after, "cursor").connected, false);
  assert.deepEqual(JSON.parse(fs.readFileSync(files.cursor, "utf8")).mcpServers, { db: { command: "db-mcp" } });

  const disconnected = fs.readFileSync(files.cursor, "utf8");
  await routes.ai_app_set({ appId: "cursor", connected: true }, context);
  const folder = path.join(context.dataDir, "app-config-backups");
  const copies = fs.readdirSync(folder).map((name) => fs.readFileSync(path.join(folder, name), "utf8"));
  assert.deepEqual(copies.sort(), [twice, disconnected].sort(), "the file before each edit");
  for (const name of fs.readdirSync(folder)) assert.equal(fs.statSync(path.join(folder, name)).mode & 0o777, 0o600);
});

test("an edit that cannot be made is answered with its reason and changes nothing", async (t) => {
  const { context, files } = fixture(t);
  const inline = '[mcp_servers]\ntavro = { command = "by-hand" }\n';
  fs.writeFileSync(files.codex, inline);
  const refused = await routes.ai_app_set({ appId: "codex", connected: false }, context);
  assert.equal(refused.ok, false);
  assert.match(refused.error, /cannot be changed safely/);
  assert.equal(fs.readFileSync(files.codex, "utf8"), inline);

  // A file in the way of the folder the entry would be written in.
  fs.rmSync(path.join(context.home, ".cursor"), { recursive: true });
  fs.writeFileSync(path.join(context.home, ".cursor"), "not a folder");
  const unwritable = await routes.ai_app_set({ appId: "cursor", connected: true }, context);
  assert.equal(unwritable.ok, false);
  assert.match(unwritable.error, /^~\/\.cursor\/mcp\.json (could not be read|was not changed)/);
  assert.equal(listAgentKeys(context.db).filter((k) => k.client === "cursor" && k.status === "live").length, 0, "no key left live");
});
