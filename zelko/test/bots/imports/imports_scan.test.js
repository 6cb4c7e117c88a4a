import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { importsFixture, snapshot } from "./imports_fixture.js";

const SKILL = `---
name: release-notes
description: Writes release notes from the merged changes
---
Read the merged pull requests and write short release notes.
Use OPENAI_API_KEY=sk-live-abcdefghijklmnopqrstuvwx when you call the model.
`;

const AGENT = `---
name: reviewer
description: Reviews code before it lands
tools: Read, Grep
---
Review each change for bugs and unclear names. Be kind and specific.
`;

const CLAUDE_MD = `# About me
- I write TypeScript at work
- Prefer short answers
<!-- tavro:begin -->
Use the tavro memory server first.
<!-- tavro:end -->
`;

function claudeHome(fx) {
  fx.write(".claude/skills/release-notes/SKILL.md", SKILL);
  fx.write(".claude/skills/release-notes/scripts/collect.sh", "echo\n");
  fx.write(".claude/agents/reviewer.md", AGENT);
  fx.write(".claude/agents/empty.md", "---\nname: empty\ndescription: Not written yet, token=abc123def456\n---\n");
  fx.write(".claude/CLAUDE.md", CLAUDE_MD);
}

test("a Claude scan finds skills and agents with their memory, secrets stripped, and a run makes each bot once", async (t) => {
  const fx = importsFixture(t);
  claudeHome(fx);
  const before = snapshot(fx.home);

  const scan = await fx.call("bots_importfrom_scan", { source: "claude", projects: [] });
  const byName = Object.fromEntries(scan.items.map((item) => [item.name, item]));
  assert.deepEqual(Object.keys(byName).sort(), ["empty", "release-notes", "reviewer"]);
  assert.equal(scan.secrets, 2);
  const skill = byName["release-notes"];
  assert.deepEqual(
    [skill.kind, skill.exists, skill.fresh, skill.secrets, Object.keys(skill.secret_kinds), skill.memory, skill.extra_files],
    ["skill", false, false, 1, ["API key"], 2, 1],
  );
  assert.equal(skill.role, "Writes release notes from the merged changes");
  assert.doesNotMatch(JSON.stringify(scan), /sk-live/, "no answer carries the secret");
  assert.equal(skill.chars >= skill.preview.length, true);
  assert.equal(byName.empty.fresh, true, "an agent with no instructions was never set up");
  assert.equal(byName.empty.role, "Not written yet, token=[removed secret]");
  assert.match(byName.reviewer.preview, /Tools it may use: Read, Grep/);

  const ids = [skill.id, byName.reviewer.id];
  const run = await fx.call("bots_importfrom_run", { source: "claude", projects: [], ids });
  assert.deepEqual(run.created.map((b) => b.name), ["release-notes", "reviewer"]);
  assert.deepEqual([run.skipped, run.routines, run.rules], [[], [], 4]);
  const made = run.created[0];
  const instructions = fx.botFile(made.id, "instructions.md");
  assert.match(instructions, /write short release notes/);
  assert.doesNotMatch(instructions, /sk-live/);
  assert.equal(fx.botFile(made.id, "memory.md"), "- I write TypeScript at work\n- Prefer short answers\n", "our own block is not memory");

  const again = await fx.call("bots_importfrom_scan", { source: "claude", projects: [] });
  assert.deepEqual(again.items.filter((i) => i.exists).map((i) => i.name).sort(), ["release-notes", "reviewer"]);
  const rerun = await fx.call("bots_importfrom_run", { source: "claude", projects: [], ids });
  assert.deepEqual(rerun.created, []);
  assert.deepEqual(rerun.skipped.map((s) => [s.name, s.reason]), [["release-notes", "already_in_tavro"], ["reviewer", "already_in_tavro"]]);

  assert.deepEqual(snapshot(fx.home), before, "nothing in the other app's files changed");
});

test("a bot renamed after its import still counts as here; a bot the user made under the same name does too", async (t) => {
  const fx = importsFixture(t);
  claudeHome(fx);
  const { items } = await fx.call("bots_importfrom_scan", { source: "claude" });
  const reviewer = items.find((i) => i.name === "reviewer");
  const { created } = await fx.call("bots_importfrom_run", { source: "claude", ids: [reviewer.id] });
  await fx.call("bots_update", { id: created[0].id, patch: { name: "Code reviewer" } });
  await fx.call("bots_create", { name: "Release-Notes", role: "mine" });
  const after = await fx.call("bots_importfrom_scan", { source: "claude" });
  assert.deepEqual(after.items.map((i) => [i.name, i.exists]).sort(), [["empty", false], ["release-notes", true], ["reviewer", true]]);
});

test("project folders add their skills, agents and CLAUDE.md, and are checked before anything is read", async (t) => {
  const fx = importsFixture(t);
  const project = path.join(fx.home, "code", "shop");
  fx.write(path.join(project, ".claude/agents/deployer.md"), "---\ndescription: Ships the shop\n---\nDeploy the shop after the tests pass, never on Fridays.\n");
  fx.write(path.join(project, "CLAUDE.md"), "- The shop runs on Postgres\n");
  fx.write("notes.txt", "a file\n");

  const scan = await fx.call("bots_importfrom_scan", { source: "claude", projects: [project, `${project}/`] });
  assert.deepEqual(scan.items.map((i) => [i.name, i.origin, i.memory]), [["deployer", "Project shop/deployer.md", 1]]);

  const outside = fs.mkdtempSync(path.join(path.dirname(fx.home), "elsewhere-"));
  t.after(() => fs.rmSync(outside, { recursive: true, force: true }));
  for (const projects of [
    ["code/shop"],
    [path.join(fx.home, "missing")],
    [path.join(fx.home, "notes.txt")],
    [outside],
    [""],
    Array.from({ length: 21 }, () => project),
  ])
    await assert.rejects(fx.call("bots_importfrom_scan", { source: "claude", projects }), /project folder/, JSON.stringify(projects).slice(0, 60));
  for (const projects of [[42], "not a list"])
    await assert.rejects(fx.call("bots_importfrom_scan", { source: "claude", projects }), /^Error: bad_request: projects/);
  await assert.rejects(fx.call("bots_importfrom_scan", { source: "cursor" }), /Unknown import source/);
});

test("Hermes and OpenClaw agents come with their memory, and their scheduled jobs become routines switched off", async (t) => {
  const fx = importsFixture(t);
  fx.write(".hermes/SOUL.md", "You are my research assistant. Find sources and summarise them briefly.\n");
  fx.write(".hermes/memories/MEMORY.md", "Lives in Lisbon§Reads papers on Sundays\n");
  fx.write(".hermes/profiles/work/SOUL.md", "You plan my work week and keep my calendar tidy.\n");
  fx.write(".hermes/skills/research/arxiv/SKILL.md", "---\ndescription: Finds papers\n---\nSearch arXiv for the topic and list the five best papers.\n");
  fx.write(
    ".hermes/cron/jobs.json",
    JSON.stringify({
      jobs: [
        { name: "Morning digest", schedule: { kind: "cron", expr: "30 7 * * 1-5" }, prompt: "Send me the news digest." },
        { name: "Odd one", schedule: "whenever you like", prompt: "Do something." },
        { name: "Plan week", agentId: "work", schedule: "0 9 * * 1", prompt: "Plan the week." },
      ],
    }),
  );
  fx.write(".openclaw/workspace/AGENTS.md", "You answer my messages on every channel politely.\n");
  fx.write(".openclaw/workspace/memory/2026-01-02.md", "- Call the bank on Monday\n");
  fx.write(".openclaw/workspace-coder/AGENTS.md", "You write and review code in my repositories.\n");
  fx.write(".openclaw/cron/jobs.json", "[{ \"name\": \"Inbox\", \"schedule\": \"0 8 * * *\", \"message\": \"Sort my inbox.\" }]");

  const hermes = await fx.call("bots_importfrom_scan", { source: "hermes" });
  assert.deepEqual(
    hermes.items.map((i) => [i.name, i.kind, i.origin, i.memory, i.routines]),
    [
      ["Hermes", "agent", "~/.hermes", 2, 1],
      ["work", "agent", "Hermes profile work", 0, 1],
      ["arxiv", "skill", "~/.hermes/skills/arxiv", 0, 0],
    ],
  );
  const run = await fx.call("bots_importfrom_run", { source: "hermes", ids: [hermes.items[0].id] });
  assert.deepEqual(run.routines.map((r) => [r.name, r.when, r.enabled]), [["Morning digest", "Every weekday at 07:30", false]]);
  assert.equal(run.rules, 2);
  const { jobs } = await fx.call("bots_get", { id: run.created[0].id });
  assert.deepEqual(jobs.map((j) => [j.name, j.enabled, j.next_run_at]), [["Morning digest", false, null]]);

  const openclaw = await fx.call("bots_importfrom_scan", { source: "openclaw" });
  assert.deepEqual(
    openclaw.items.map((i) => [i.name, i.origin, i.memory, i.routines]),
    [["OpenClaw", "~/.openclaw/workspace", 1, 1], ["coder", "OpenClaw agent coder", 0, 0]],
  );
});

test("Codex brings its skills and AGENTS.md; a scan of an empty home finds nothing", async (t) => {
  const fx = importsFixture(t);
  for (const source of ["claude", "codex", "hermes", "openclaw"])
    assert.deepEqual(await fx.call("bots_importfrom_scan", { source }), { items: [], secrets: 0 }, source);
  fx.write(".codex/AGENTS.md", "# Rules\nAlways run the tests before you commit anything.\n");
  fx.write(".codex/skills/changelog/SKILL.md", "---\nname: changelog\ndescription: Keeps the changelog\n---\nAdd an entry for every change.\n");
  const { items } = await fx.call("bots_importfrom_scan", { source: "codex" });
  assert.deepEqual(items.map((i) => [i.name, i.kind, i.role]), [["changelog", "skill", "Keeps the changelog"], ["Codex", "agent", "Rules"]]);
});

test("files over the size bound are not read", async (t) => {
  const fx = importsFixture(t);
  fx.write(".claude/agents/huge.md", `---\ndescription: big\n---\n${"x".repeat(300 * 1024)}`);
  fx.write(".claude/agents/small.md", "---\ndescription: small\n---\nA small agent that answers questions.\n");
  const { items } = await fx.call("bots_importfrom_scan", { source: "claude" });
  assert.deepEqual(items.map((i) => i.name), ["small"]);
});

test("a skill file that is a pipe is passed over without waiting on it", async (t) => {
  const fx = importsFixture(t);
  fs.mkdirSync(path.join(fx.home, ".claude", "skills", "piped"), { recursive: true });
  execFileSync("mkfifo", [path.join(fx.home, ".claude", "skills", "piped", "SKILL.md")]);
  fx.write(".claude/skills/plain/SKILL.md", "---\ndescription: plain\n---\nA plain skill that answers questions.\n");
  const { items } = await fx.call("bots_importfrom_scan", { source: "claude" });
  assert.deepEqual(items.map((i) => i.name), ["plain"]);
});

test("Grok Bot's agents are read from its folder, marked short or here, and brought in by id", async (t) => {
  const fx = importsFixture(t);
  const folder = ".config/Grok Bot/agents";
  fx.write(`${folder}/a1.json`, JSON.stringify({ id: "g-1", name: "Scout", role: "Finds leads", instructions: "Find ten new leads each week. ".repeat(10) }));
  fx.write(`${folder}/writer.md`, "---\nname: Writer\ndescription: Drafts posts\n---\nDraft posts.\n");
  fx.write(`${folder}/broken.json`, "{ not json");

  const scan = await fx.call("bots_import_scan", { source: "grok_bot" });
  assert.deepEqual(scan.agents.map((a) => [a.name, a.role, a.exists, a.thin, a.grok_id]), [
    ["Scout", "Finds leads", false, false, "g-1"],
    ["Writer", "Drafts posts", false, true, "writer"],
  ]);
  const run = await fx.call("bots_import_run", { source: "grok_bot", ids: ["grok_bot:g-1", "grok_bot:nobody"] });
  assert.deepEqual(run.created.map((b) => b.name), ["Scout"]);
  const after = await fx.call("bots_import_scan", { source: "grok_bot" });
  assert.deepEqual(after.agents.map((a) => a.exists), [true, false]);
  await assert.rejects(fx.call("bots_import_scan", { source: "claude" }), /Unknown import source/);
});

test("the agent apps count as found when their own folder is in the home folder", async (t) => {
  for (const [folders, found] of [
    [[], [false, false, false]],
    [[".config/Grok Bot", ".hermes"], [true, true, false]],
    [[".openclaw/workspace"], [false, false, true]],
  ]) {
    const fx = importsFixture(t);
    for (const folder of folders) fs.mkdirSync(path.join(fx.home, folder), { recursive: true });
    const detect = await fx.call("bots_ai_detect");
    assert.deepEqual([detect.grok_bot, detect.hermes, detect.openclaw].map((app) => app.installed), found, folders.join(", "));
  }
});
