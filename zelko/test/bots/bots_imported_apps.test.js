import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { routes as imported } from "../../bots/imported_apps.js";
import { closeAllServers, routes as servers } from "../../bots/mcp_servers.js";
import { modelsContext } from "../models/fakes.js";

const SERVER = fileURLToPath(new URL("./fake_mcp_server.js", import.meta.url));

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
  ]);
  assert.equal(scan.servers[3].where, "~/.cursor/mcp.json");
  assert.doesNotMatch(JSON.stringify(scan), /copied-from-cursor|gh-secret-1/, "a scan never answers another tool's secrets");

  assert.deepEqual(await imported.bots_connectors_import_run({ ids: ["cursor:Items", "codex:items", "claude_code:github"] }, context),
    { added: ["github", "items"] }, "of an app found twice only the first comes over");
  const kept = JSON.stringify(context.db.prepare("SELECT value FROM settings").all());
  assert.doesNotMatch(kept, /copied-from-cursor|gh-secret-1/);
  assert.match(kept, /\\"GITHUB_HOST\\":\\"ghe.example\\"/);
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
