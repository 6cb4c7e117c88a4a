import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import yazl from "yazl";
import { routes as uncheckedRoutes } from "../../agents/setup_transfer.js";
import { writeZip } from "../../agents/zip_files.js";
import { agentsContext, snapshot, writeFile } from "./agents_fixture.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

const SKILL = "---\nname: review\ndescription: Reviews a change\n---\nLook closely.\n";

function claudeSetup(home) {
  const claude = path.join(home, ".claude");
  writeFile(path.join(claude, "agents/writer.md"), "---\nname: writer\ndescription: Writes\n---\nWrite well.\n");
  writeFile(path.join(claude, "skills/review/SKILL.md"), SKILL);
  writeFile(path.join(claude, "skills/review/checklist.md"), "- tests\n");
  writeFile(path.join(claude, "skills/review/.env"), "STRIPE_KEY=sk_live_51HxAbcdEfghIjklMnop\n");
  writeFile(path.join(claude, "CLAUDE.md"), "Be brief.\n");
  writeFile(path.join(home, ".claude.json"), JSON.stringify({
    mcpServers: {
      github: { command: "npx", args: ["-y", "@x/github"], env: { GITHUB_TOKEN: "ghp_abcdefghijklmnopqrstuvwx", LOG_LEVEL: "info" } },
      search: { command: "search-mcp", env: { API_KEY: "plain", REGION: "eu", BLOB: "Zm9vYmFyYmF6cXV4Zm9vYmFyYmF6cXV4Zm9vYmFy" } },
    },
  }, null, 2));
  return claude;
}

const selection = (claude) => [
  { id: "1", type: "agent", name: "writer", scope: "global", path: path.join(claude, "agents/writer.md") },
  { id: "2", type: "skill", name: "review", scope: "global", path: path.join(claude, "skills/review/SKILL.md") },
  { id: "3", type: "claude-md", name: "CLAUDE.md", scope: "global", path: path.join(claude, "CLAUDE.md") },
];
const servers = [{ name: "github", target: "claude-code" }, { name: "search", target: "claude-code" }];

test("export, preview, apply and undo: the zip carries no secrets and undo restores every byte", async (t) => {
  const context = agentsContext(t);
  const claude = claudeSetup(context.home);
  const zipPath = path.join(context.home, "my-claude-setup.zip");
  const exported = await routes.claude_export({ selection: selection(claude), includeMcp: servers, destZip: zipPath }, context);
  assert.deepEqual(exported, {
    ok: true, count: 4, mcpCount: 2, zipPath, secretsLeftOut: 6,
    heldBack: [{ rel: "skills/review/.env", categories: ["api key"] }],
  });
  const bytes = fs.readFileSync(zipPath);
  for (const secret of ["ghp_abcdefghijklmnopqrstuvwx", "sk_live_", "Zm9vYmFy", "plain"]) assert.equal(bytes.includes(secret), false, secret);

  // The other computer: one file changed, one missing, one server changed.
  fs.writeFileSync(path.join(claude, "CLAUDE.md"), "Be thorough.\n");
  fs.rmSync(path.join(claude, "skills"), { recursive: true });
  writeFile(path.join(context.home, ".claude.json"), '{\n  "mcpServers": {\n    "github": {"command": "gh-mcp"}\n  },\n  "theme": "dark"\n}\n');
  const before = { claude: snapshot(claude), config: fs.readFileSync(path.join(context.home, ".claude.json"), "utf8") };

  const preview = await routes.claude_import_preview({ zipPath });
  assert.deepEqual(preview.summary, { missing: 2, differs: 1, identical: 1, mcpMissing: 1, mcpDiffers: 1 });
  const status = Object.fromEntries(preview.files.map((f) => [`${f.ns}/${f.rel}`, f.status]));
  assert.deepEqual(status, {
    "claude/agents/writer.md": "identical", "claude/skills/review/SKILL.md": "missing",
    "claude/skills/review/checklist.md": "missing", "claude/CLAUDE.md": "differs",
  });
  const shown = Object.fromEntries(preview.mcp.map((s) => [s.name, [s.status, s.command, s.args, s.secretsLeftOut]]));
  assert.deepEqual(shown, {
    github: ["differs", "npx", ["-y", "@x/github"], ["env.GITHUB_TOKEN", "env.LOG_LEVEL"]],
    search: ["missing", "search-mcp", [], ["env.API_KEY", "env.REGION", "env.BLOB"]],
  });
  assert.deepEqual(snapshot(claude), before.claude, "a preview writes nothing");

  const applied = await routes.claude_import_apply(
    { zipPath, decisions: { files: { "claude/CLAUDE.md": "take-theirs" }, mcp: { "claude-code:github": "take-theirs" } } },
    context,
  );
  assert.equal(applied.ok, true);
  assert.deepEqual([applied.placed, applied.mcpMerged, applied.skipped, applied.backedUp], [3, 2, 1, 2]);
  assert.equal(fs.readFileSync(path.join(claude, "CLAUDE.md"), "utf8"), "Be brief.\n");
  assert.equal(fs.readFileSync(path.join(claude, "skills/review/SKILL.md"), "utf8"), SKILL);
  const config = JSON.parse(fs.readFileSync(path.join(context.home, ".claude.json"), "utf8"));
  assert.equal(config.theme, "dark");
  assert.deepEqual(config.mcpServers.github.env, { GITHUB_TOKEN: "", LOG_LEVEL: "" });

  const undone = await routes.claude_import_undo({ backupDir: applied.backupDir }, context);
  assert.equal(undone.ok, true);
  assert.deepEqual(snapshot(claude), before.claude);
  assert.equal(fs.readFileSync(path.join(context.home, ".claude.json"), "utf8"), before.config);
});

// A zip with one entry, whose name is put in after yazl wrote a harmless
// one of the same length, as a hostile zip would carry it.
async function zipWithName(file, name, { mode } = {}) {
  const manifest = Buffer.from(JSON.stringify({ version: 1, files: [], mcp: [] }));
  const placeholder = "x".repeat(name.length);
  const zip = new yazl.ZipFile();
  zip.addBuffer(manifest, "manifest.json");
  zip.addBuffer(Buffer.from("evil\n"), placeholder, mode ? { mode } : {});
  zip.end();
  const chunks = [];
  for await (const chunk of zip.outputStream) chunks.push(chunk);
  let bytes = Buffer.concat(chunks);
  let at;
  while ((at = bytes.indexOf(placeholder)) !== -1) bytes = Buffer.concat([bytes.subarray(0, at), Buffer.from(name), bytes.subarray(at + name.length)]);
  fs.writeFileSync(file, bytes);
}

test("a zip whose entries could land outside the setup is refused whole", async (t) => {
  const context = agentsContext(t);
  claudeSetup(context.home);
  const cases = [
    ["files/claude/../../escaped.md", {}, /'\.\.'|invalid relative path/],
    ["files/claude/agents/../../../x.md", {}, /'\.\.'|invalid relative path/],
    ["/tmp/tavro-absolute-entry.md", {}, /absolute/],
    ["files\\claude\\win.md", {}, /backslash|invalid characters/],
    ["files/claude/agents/link.md", { mode: 0o120777 }, /is a link/],
    ["files/other/notes.md", {}, /no place in a Claude setup/],
    ["elsewhere.md", {}, /not part of a setup/],
  ];
  for (const [name, options, expected] of cases) {
    await t.test(name, async () => {
      const zipPath = path.join(context.root, "hostile.zip");
      await zipWithName(zipPath, name, options);
      const before = snapshot(context.root);
      await assert.rejects(routes.claude_import_preview({ zipPath }), expected);
      await assert.rejects(routes.claude_import_apply({ zipPath, decisions: {} }, context), expected);
      assert.deepEqual(snapshot(context.root), before);
    });
  }
});

test("an import writes nothing through a link inside the setup", async (t) => {
  const context = agentsContext(t);
  const claude = claudeSetup(context.home);
  const zipPath = path.join(context.home, "setup.zip");
  await routes.claude_export({ selection: selection(claude), includeMcp: null, destZip: zipPath }, context);
  const outside = path.join(context.root, "outside");
  fs.mkdirSync(outside);
  fs.rmSync(path.join(claude, "skills"), { recursive: true });
  fs.symlinkSync(outside, path.join(claude, "skills"));
  await assert.rejects(routes.claude_import_apply({ zipPath, decisions: {} }, context), /through a link/);
  assert.deepEqual(fs.readdirSync(outside), []);
});

test("export reads only files of the Claude setup, and undo only its own backups", async (t) => {
  const context = agentsContext(t);
  claudeSetup(context.home);
  writeFile(path.join(context.home, ".ssh/id_ed25519"), "PRIVATE\n");
  const destZip = path.join(context.home, "out.zip");
  await assert.rejects(
    routes.claude_export({ selection: [{ type: "agent", path: path.join(context.home, ".ssh/id_ed25519") }], includeMcp: null, destZip }, context),
    /not part of your Claude setup/,
  );
  assert.equal(fs.existsSync(destZip), false);
  await assert.rejects(routes.claude_import_undo({ backupDir: path.join(context.home, ".ssh") }, context), /not a backup/);
});

test("an import where nothing is taken changes nothing and offers no restore", async (t) => {
  const context = agentsContext(t);
  claudeSetup(context.home);
  const zipPath = path.join(context.home, "setup.zip");
  await writeZip(zipPath, [{ name: "manifest.json", data: JSON.stringify({ version: 1, files: [], mcp: [] }) }]);
  const before = snapshot(path.join(context.home, ".claude"));
  assert.deepEqual(await routes.claude_import_apply({ zipPath, decisions: {} }, context), { ok: true, placed: 0, mcpMerged: 0, skipped: 0, backedUp: 0 });
  assert.deepEqual(snapshot(path.join(context.home, ".claude")), before);
});

test("an import never splices a server into an app file that does not parse", async (t) => {
  const context = agentsContext(t);
  const claude = claudeSetup(context.home);
  const zipPath = path.join(context.home, "setup.zip");
  await routes.claude_export({ selection: selection(claude), includeMcp: servers, destZip: zipPath }, context);
  const damaged = '{\n  "mcpServers": {\n    "github": {"command": "gh-mcp"}\n  ,\n  "theme": "dark"\n';
  fs.writeFileSync(path.join(context.home, ".claude.json"), damaged);
  fs.writeFileSync(path.join(claude, "CLAUDE.md"), "Be thorough.\n");
  const before = snapshot(claude);
  await assert.rejects(
    routes.claude_import_apply({ zipPath, decisions: { files: { "claude/CLAUDE.md": "take-theirs" } } }, context),
    /\.claude\.json is not valid JSON .*nothing was imported/,
  );
  assert.equal(fs.readFileSync(path.join(context.home, ".claude.json"), "utf8"), damaged);
  assert.deepEqual(snapshot(claude), before);
});

test("export writes only inside the path scope, and over a file only when that was confirmed", async (t) => {
  const context = agentsContext(t);
  const claude = claudeSetup(context.home);
  const mine = path.join(context.home, "notes.zip");
  writeFile(mine, "my own file");
  const params = (destZip, extra = {}) => ({ selection: selection(claude), includeMcp: null, destZip, ...extra });
  const outside = path.join(context.root, "elsewhere.zip");
  await assert.rejects(routes.claude_export(params(outside), context), /outside your home folder/);
  assert.equal(fs.existsSync(outside), false);
  await assert.rejects(routes.claude_export(params(mine), context), /already a file named notes\.zip/);
  await assert.rejects(routes.claude_export(params(path.join(context.home, ".claude"), { overwrite: true }), context), /not a file/);
  assert.equal(fs.readFileSync(mine, "utf8"), "my own file");
  assert.equal((await routes.claude_export(params(mine, { overwrite: true }), context)).count, 4);
  assert.notEqual(fs.readFileSync(mine, "utf8"), "my own file");
});
