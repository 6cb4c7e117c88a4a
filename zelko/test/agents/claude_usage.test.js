// The Claude setup's usage read from Claude Code's own history files, in the
// shapes Claude Code writes them: session transcripts of JSON lines under
// ~/.claude/projects and the prompt history ~/.claude/history.jsonl.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { routes as uncheckedClaude } from "../../agents/claude_routes.js";
import { agentsContext, snapshot, writeFile } from "./agents_fixture.js";
import { checkedRoutes } from "../helpers.js";

const claude = checkedRoutes(uncheckedClaude);
const DAY = 86_400_000;
const FIXTURES = path.join(import.meta.dirname, "fixtures", "claude-history");

// The fixture's times are days before now, so the window moves with the clock.
function dated(name, now) {
  return fs.readFileSync(path.join(FIXTURES, name), "utf8").replace(/"@(\d+)d(ms)?"/g, (_, days, ms) => {
    const at = now - Number(days) * DAY;
    return ms ? String(at) : JSON.stringify(new Date(at).toISOString());
  });
}

function ageFile(file, days, now) {
  const at = new Date(now - days * DAY);
  fs.utimesSync(file, at, at);
}

function setupWithPlugins(home, now) {
  const root = path.join(home, ".claude");
  for (const name of ["writer", "drafter"]) {
    const file = path.join(root, "agents", `${name}.md`);
    writeFile(file, `---\nname: ${name}\ndescription: ${name} things\n---\n`);
    ageFile(file, 30, now);
  }
  writeFile(path.join(root, "agents/fresh.md"), "---\nname: fresh\ndescription: New\n---\n");
  writeFile(path.join(root, "commands/standup.md"), "---\ndescription: Daily standup\n---\n");
  const plugin = (name, days, files) => {
    const folder = path.join(root, "plugins/cache/market", name, "1.0.0");
    for (const [file, text] of Object.entries(files)) writeFile(path.join(folder, file), text);
    return [`${name}@market`, [{ scope: "user", installPath: folder, version: "1.0.0", installedAt: new Date(now - days * DAY).toISOString(), lastUpdated: new Date(now - days * DAY).toISOString() }]];
  };
  const plugins = Object.fromEntries([
    plugin("lint", 40, { "agents/fixer.md": "---\nname: fixer\ndescription: Fixes\n---\n", ".mcp.json": '{"mcpServers": {"eslint": {"command": "npx"}}}' }),
    plugin("idle", 40, { "agents/sleeper.md": "---\nname: sleeper\ndescription: Sleeps a lot\n---\n" }),
    plugin("hooked", 40, { "hooks/hooks.json": "{}" }),
    plugin("newbie", 2, { "skills/shiny/SKILL.md": "---\nname: shiny\ndescription: Shines\n---\n" }),
  ]);
  writeFile(path.join(root, "plugins/installed_plugins.json"), JSON.stringify({ version: 2, plugins }));
  writeFile(path.join(root, "settings.json"), JSON.stringify({ enabledPlugins: { "lint@market": true, "idle@market": true, "hooked@market": true, "newbie@market": true } }));
  return root;
}

function writeHistory(root, now) {
  const project = path.join(root, "projects", "-home-u-shop");
  writeFile(path.join(project, "5f0d3c1e-2b7a-4c1e-9a61-0c2f4a7d9e11.jsonl"), dated("session.jsonl", now));
  const old = path.join(project, "0a9b8c7d-1111-4222-8333-944455556666.jsonl");
  writeFile(old, dated("old_session.jsonl", now));
  ageFile(old, 120, now);
  writeFile(path.join(root, "history.jsonl"), dated("history.jsonl", now));
}

test("the setup's usage comes from Claude Code's transcripts and prompt history within the window", async (t) => {
  const context = agentsContext(t);
  const now = Date.now();
  const root = setupWithPlugins(context.home, now);
  writeHistory(root, now);
  const before = snapshot(root);
  const inventory = await claude.claudemode_inventory({ force: true }, context);
  assert.deepEqual(inventory.usage, { ready: true, windowDays: 90 });

  const lastUsed = (file) => inventory.agentsLastUsed[path.join(root, file)];
  const approx = (value, days) => typeof value === "number" && Math.abs(value - (now - days * DAY)) < 1000;
  assert.ok(approx(lastUsed("agents/writer.md"), 3), "the newest of two calls of the agent");
  assert.equal(lastUsed("agents/drafter.md"), false, "called only before the window, in a file older than it");
  assert.equal(lastUsed("agents/fresh.md"), false);
  assert.ok(approx(lastUsed("plugins/cache/market/lint/1.0.0/agents/fixer.md"), 5), "a plugin's agent by its qualified name");

  const plugin = (name) => inventory.plugins.find((p) => p.name === name);
  assert.deepEqual(["lint", "idle", "hooked", "newbie"].map((name) => {
    const { detectable, isNew, unused } = plugin(name);
    return [name, detectable, isNew, unused];
  }), [["lint", true, false, false], ["idle", true, false, true], ["hooked", false, false, false], ["newbie", true, true, false]]);
  assert.ok(approx(plugin("lint").lastUsed, 1), "its MCP server's tool was called a day ago");
  assert.equal(plugin("idle").lastUsed, undefined);

  const byKind = Object.fromEntries(inventory.actions.map((a) => [a.findingKind, a]));
  assert.deepEqual(byKind["unused-plugins"].plugins.map((p) => p.key), ["idle@market"]);
  assert.equal(byKind["unused-plugins"].fix, "plugins");
  assert.deepEqual(byKind["unused-agents"].files.map((f) => path.basename(f.path)), ["drafter.md"], "a fresh agent file is not called unused yet");
  assert.deepEqual(snapshot(root), before, "reading the history changes nothing");

  // A use made since is read at the next rescan, not at every poll of the screen.
  const session = path.join(root, "projects", "-home-u-shop", "5f0d3c1e-2b7a-4c1e-9a61-0c2f4a7d9e11.jsonl");
  fs.appendFileSync(session, `\n${JSON.stringify({ type: "assistant", timestamp: new Date().toISOString(), message: { role: "assistant", content: [{ type: "tool_use", id: "toolu_09", name: "Task", input: { subagent_type: "drafter" } }] } })}\n`);
  const drafter = path.join(root, "agents/drafter.md");
  assert.equal((await claude.claudemode_inventory({}, context)).agentsLastUsed[drafter], false);
  assert.equal(typeof (await claude.claudemode_inventory({ force: true }, context)).agentsLastUsed[drafter], "number");

  claude.claudemode_dismiss({ key: "unused-plugins" }, context);
  assert.equal((await claude.claudemode_inventory({}, context)).actions.some((a) => a.id === "unused-plugins"), false);
});

test("without any Claude Code history nothing is called unused", async (t) => {
  const context = agentsContext(t);
  setupWithPlugins(context.home, Date.now());
  const inventory = await claude.claudemode_inventory({}, context);
  assert.equal(inventory.usage.ready, false);
  assert.deepEqual(inventory.agentsLastUsed, {});
  assert.deepEqual(inventory.plugins.filter((p) => p.unused), []);
  assert.deepEqual(inventory.actions.filter((a) => a.findingKind.startsWith("unused")), []);
});
