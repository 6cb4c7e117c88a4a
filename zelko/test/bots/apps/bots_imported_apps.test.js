import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { routes as uncheckedImported } from "../../../bots/apps/imported_apps.js";
import { readEntry } from "../../../bots/apps/imported_entries.js";
import { envAccount } from "../../../bots/apps/app_keys.js";
import { readKey } from "../../../models/keys.js";
import { closeAllServers, routes as uncheckedServers } from "../../../bots/apps/mcp_servers.js";
import { modelsContext } from "../../models/fakes.js";
import { startHttpMcpServer } from "../fake_http_mcp_server.js";
import { checkedRoutes } from "../../helpers.js";

const imported = checkedRoutes(uncheckedImported);
const servers = checkedRoutes(uncheckedServers);

const SERVER = fileURLToPath(new URL("../fake_mcp_server.js", import.meta.url));

function write(home, relative, text) {
  fs.mkdirSync(path.dirname(path.join(home, relative)), { recursive: true });
  fs.writeFileSync(path.join(home, relative), text);
}

function otherTools(home) {
  const store = path.join(home, "items.txt");
  const items = { command: process.execPath, args: [SERVER, store], env: { ITEMS_TOKEN: "copied-from-cursor", MODE: "read" } };
  write(home, ".cursor/mcp.json", JSON.stringify({ mcpServers: { tavro: { command: "node" }, Items: items, notion: { url: "https://mcp.notion.example" } } }));
  write(home, ".codex/config.toml", '[mcp_servers.items]\ncommand = "items-mcp"\n\n[mcp_servers.linear]\ncommand = "linear-mcp"\nenabled = false\n');
  write(home, ".claude.json", JSON.stringify({ mcpServers: { github: { command: "gh-mcp", env: { GITHUB_TOKEN: "gh-secret-1", GITHUB_HOST: "ghe.example" } } } }));
}

test("a scan lists the other tools' apps as they are, and bringing one over leaves its keys behind", async (t) => {
  const context = modelsContext(t);
  t.after(() => closeAllServers(context.db));
  otherTools(context.home);
  const before = fs.readFileSync(path.join(context.home, ".cursor/mcp.json"), "utf8");

  const scan = await imported.bots_connectors_import_scan({}, context);
  assert.deepEqual(scan.servers.map((s) => [s.id, s.name, s.from, s.needs.map((n) => n.key), s.disabled, s.duplicate, s.exists]), [
    ["claude_code:github", "github", "claude_code", ["GITHUB_TOKEN"], false, false, false],
    ["codex:items", "items", "codex", [], false, false, false],
    ["codex:linear", "linear", "codex", [], true, false, false],
    ["cursor:Items", "items", "cursor", ["ITEMS_TOKEN"], false, true, false],
    ["cursor:notion", "notion", "cursor", [], false, false, false],
  ]);
  assert.equal(scan.servers[3].where, "~/.cursor/mcp.json");
  assert.doesNotMatch(JSON.stringify(scan), /copied-from-cursor|gh-secret-1/, "a scan never answers another tool's secrets");

  assert.deepEqual(await imported.bots_connectors_import_run({ ids: ["cursor:Items", "codex:items", "claude_code:github"] }, context),
    { added: ["github", "items"] }, "of an app found twice only the first comes over");
  const kept = JSON.stringify(context.db.prepare("SELECT value FROM settings").all());
  assert.doesNotMatch(kept, /copied-from-cursor|gh-secret-1/);
  assert.doesNotMatch(kept, /ghe\.example/, "even a plain value of the environment is kept in the key store");
  assert.equal((await readKey(context, envAccount("github", "GITHUB_HOST")))?.key, "ghe.example");
  assert.equal(fs.readFileSync(path.join(context.home, ".cursor/mcp.json"), "utf8"), before, "the other tool's file is left as it was");
  assert.equal((await imported.bots_connectors_import_scan({}, context)).servers.find((s) => s.id === "codex:items").exists, true);
  assert.deepEqual(await imported.bots_connectors_import_run({ ids: ["codex:items"] }, context), { added: [] });
});

test("keys typed for a brought-over app are kept aside and reach its process when it starts", async (t) => {
  const context = modelsContext(t);
  t.after(() => closeAllServers(context.db));
  otherTools(context.home);
  write(context.home, ".codex/config.toml", "");
  await imported.bots_connectors_import_run({ ids: ["cursor:Items"] }, context);
  assert.deepEqual((await imported.bots_connectors_imported({}, context)).servers,
    [{ name: "items", from_label: "Cursor", where: "~/.cursor/mcp.json", ready: false, needs: [{ key: "ITEMS_TOKEN", label: "ITEMS_TOKEN", set: false }] }]);

  for (const [params, error] of [
    [{ name: "items", values: { ITEMS_TOKEN: "  " } }, /Type a key first/],
    [{ name: "items", values: { OTHER: "x" } }, /does not use OTHER/],
    [{ name: "nothing", values: { ITEMS_TOKEN: "x" } }, /not an app brought over/],
  ]) await assert.rejects(imported.bots_connectors_set_keys(params, context), error);

  // Started before its key is typed, the app runs without it until the key comes.
  assert.equal((await servers.bots_connectors({}, context)).servers[0].tools[0].description, "List the items");
  const saved = await imported.bots_connectors_set_keys({ name: "items", values: { ITEMS_TOKEN: " typed-here " } }, context);
  assert.equal(saved.ready, true);
  assert.equal(context.keyring.secrets.get("bots-app:items:ITEMS_TOKEN"), "typed-here");
  assert.doesNotMatch(JSON.stringify(context.db.prepare("SELECT value FROM settings").all()), /typed-here/);
  const { servers: live } = await servers.bots_connectors({ fresh: false }, context);
  assert.equal(live[0].status, "connected");
  assert.equal(live[0].tools[0].description, "List the items (token typed-here)");

  await imported.bots_connectors_remove({ name: "items" }, context);
  assert.deepEqual((await servers.bots_connectors({}, context)).servers, []);
  assert.equal(context.keyring.secrets.has("bots-app:items:ITEMS_TOKEN"), false);
});

const settingsText = (context) => JSON.stringify(context.db.prepare("SELECT value FROM settings").all());

test("apps of Hermes and OpenClaw, and apps reached at a web address, come over with their secrets left for the key store", async (t) => {
  const context = modelsContext(t);
  t.after(() => closeAllServers(context.db));
  const calendar = await startHttpMcpServer(t, { token: "cal-secret-1", addressKey: "cal-secret-2" });
  write(context.home, ".hermes/mcp.json", JSON.stringify({ mcpServers: {
    Calendar: { type: "http", url: `${calendar.url}?region=eu&key=cal-secret-2`, headers: { Authorization: "Bearer cal-secret-1", "X-Client": "hermes" } },
    Files: { command: "files-mcp", args: ["--root", "notes"], env: { FILES_PASSWORD: "files-secret-3", FILES_MODE: "read" } },
    Old: { url: "ftp://files.example/mcp" },
    Broken: { url: "not an address" },
  } }));
  write(context.home, ".openclaw/mcp.json", JSON.stringify({ mcpServers: { Search: { url: "https://search.example/sse", transport: "sse", enabled: false } } }));
  const tracker = await startHttpMcpServer(t, { token: "trk-secret-4" });
  write(context.home, ".codex/config.toml", `[mcp_servers.tracker]\nurl = "${tracker.url}"\nbearer_token_env_var = "TRACKER_TOKEN"\n`);

  const scan = await imported.bots_connectors_import_scan({}, context);
  assert.deepEqual(scan.servers.map((s) => [s.id, s.from, s.from_label, s.where, s.needs.map((n) => n.key), s.disabled]), [
    ["codex:tracker", "codex", "Codex", "~/.codex/config.toml", ["Authorization"], false],
    ["hermes:Calendar", "hermes", "Hermes Agent", "~/.hermes/mcp.json", ["Authorization", "key"], false],
    ["hermes:Files", "hermes", "Hermes Agent", "~/.hermes/mcp.json", ["FILES_PASSWORD"], false],
    ["openclaw:Search", "openclaw", "OpenClaw", "~/.openclaw/mcp.json", [], true],
  ]);
  assert.doesNotMatch(JSON.stringify(scan), /cal-secret|files-secret/);

  assert.deepEqual(await imported.bots_connectors_import_run({ ids: ["hermes:Calendar", "hermes:Files", "codex:tracker"] }, context),
    { added: ["tracker", "calendar", "files"] });
  assert.doesNotMatch(settingsText(context), /cal-secret|files-secret/, "no secret is kept in the plain settings");
  assert.match(settingsText(context), /region=eu.*X-Client.*FILES_MODE/);

  // Refused without its keys, the app at the address answers once they are typed.
  const status = async () => Object.fromEntries((await servers.bots_connectors({}, context)).servers.map((s) => [s.name, s.status]));
  assert.deepEqual(await status(), { tracker: "failed", calendar: "failed", files: "failed" });
  assert.deepEqual(calendar.seen.at(-1), { authorization: null, key: null, region: "eu" });
  await imported.bots_connectors_set_keys({ name: "calendar", values: { Authorization: "Bearer cal-secret-1", key: "cal-secret-2" } }, context);
  await imported.bots_connectors_set_keys({ name: "tracker", values: { Authorization: "trk-secret-4" } }, context);
  assert.deepEqual(await status(), { tracker: "connected", calendar: "connected", files: "failed" });
  assert.deepEqual(calendar.seen.at(-1), { authorization: "Bearer cal-secret-1", key: "cal-secret-2", region: "eu" });
  assert.equal(tracker.seen.at(-1).authorization, "Bearer trk-secret-4");
  assert.doesNotMatch(settingsText(context), /cal-secret|trk-secret/);
});

test("an entry at a web address keeps only its plain parts, and one that is neither a command nor a web address is passed over", () => {
  for (const [entry, expected] of [
    [{ url: "https://me:pw-secret@calendar.example/mcp?token=t-secret&region=eu" },
      { url: "https://calendar.example/mcp?region=eu", needs: [["token", "query"]] }],
    [{ url: "https://tracker.example/mcp", headers: { authorization: "Bearer h-secret" }, bearer_token_env_var: "TRACKER_TOKEN" },
      { url: "https://tracker.example/mcp", needs: [["authorization", "header"]] }],
    [{ url: "https://search.example/sse", type: "sse", http_headers: { "X-Team": "blue", Cookie: "c-secret" } },
      { url: "https://search.example/sse", transport: "sse", headers: { "X-Team": "blue" }, needs: [["Cookie", "header"]] }],
  ]) {
    const { server, needs } = readEntry(entry);
    assert.deepEqual({ url: server.url, needs: needs.map((n) => [n.key, n.at]) }, { url: expected.url, needs: expected.needs });
    if (expected.transport) assert.equal(server.transport, expected.transport);
    if (expected.headers) assert.deepEqual(server.headers, expected.headers);
    assert.doesNotMatch(JSON.stringify(server), /secret/);
  }
  for (const entry of [{ url: "ftp://files.example/mcp" }, { url: "not an address" }, { url: "  " }, { command: " " }, { env: {} }, null])
    assert.equal(readEntry(entry), null, JSON.stringify(entry));
});

test("asked fresh, an app that failed to start is started again", async (t) => {
  const context = modelsContext(t);
  t.after(() => closeAllServers(context.db));
  const late = path.join(context.home, "late_server.js");
  await servers.bots_server_add({ name: "items", command: process.execPath, args: [late, path.join(context.home, "items.txt")] }, context);
  assert.equal((await servers.bots_connectors({}, context)).servers[0].status, "failed");
  fs.copyFileSync(SERVER, late);
  fs.symlinkSync(path.join(path.dirname(SERVER), "../../node_modules"), path.join(context.home, "node_modules"));
  assert.equal((await servers.bots_connectors({ fresh: false }, context)).servers[0].status, "failed");
  assert.equal((await servers.bots_connectors({ fresh: true }, context)).servers[0].status, "connected");
});
