import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { MARKETPLACE } from "../../packs/catalogue.js";
import { looksSecret } from "../../../data/secret_rule.mjs";
import { addMemory } from "../../memories/store.js";
import { routes as uncheckedTeamRoutes } from "../../teams/index.js";
import { checkedRoutes } from "../helpers.js";
import { write } from "../memories/helpers.js";
import { packsHome } from "./helpers.js";

const teamRoutes = checkedRoutes(uncheckedTeamRoutes);

const ALL = { agents: true, skills: true, commands: true, mcp: true, buckets: [], listed: false };

function writeSetup(home) {
  write(path.join(home, ".claude", "skills", "brief", "SKILL.md"), "---\nname: brief\n---\nWrite a one-page brief.\n");
  write(path.join(home, ".claude", "skills", "deploy", "SKILL.md"), "Deploy with the key sk-proj-abcdefghijklmnopqrstuv.\n");
  write(path.join(home, ".claude", "commands", "review.md"), "Review the open pull request.\n");
  write(path.join(home, ".claude", "agents", "helper.md"), "You help with planning.\n");
  write(path.join(home, ".claude.json"), JSON.stringify({
    mcpServers: {
      github: { command: "npx", args: ["github-mcp"], env: { GITHUB_TOKEN: "ghp_abcdefghijklmnopqrstuvwxyz0123", LOG: "info" } },
      files: { command: "files-mcp", args: ["--root", "/srv"] },
      db: { command: "db-mcp", args: ["--url", "postgres://admin:hunter22@db.internal/app", "--key=sk_live_51HxAbcdEfghIjklMnop"] },
      remote: { type: "http", url: "https://mcp.example.com/sse?token=abc123&team=7", headers: { Authorization: "Bearer abcdefghijklmnopqrstuv" } },
      stripe: { command: "stripe-mcp", env: { STRIPE_KEY: "rk_abc", GH: "github_pat_11ABCDEFG0123456789_abcdefghijklmnopqr" } },
    },
  }));
}

test("an import code made in one data folder opens the same pack in another, without its secrets", async (t) => {
  const a = packsHome();
  writeSetup(a.home);
  const made = await a.pack("share_link_create", { selection: ALL, name: " Team kit ", description: null });
  const code = made.code;
  await a.close();
  assert.equal(made.ok, true);
  assert.deepEqual(made.counts, { agent: 1, command: 1, mcp: 5, skill: 1 });
  assert.equal(made.itemCount, 8);
  assert.deepEqual(made.heldBack, [{ type: "skill", name: "deploy", categories: ["api key"] }]);
  assert.deepEqual(made.leftOut.map((entry) => `${entry.name}:${entry.path}:${entry.category}`), [
    "db:args[1]:password", "db:args[2]:api key", "github:env.GITHUB_TOKEN:token", "github:env.LOG:api key",
    "remote:url:token", "remote:headers.Authorization:token", "stripe:env.STRIPE_KEY:api key", "stripe:env.GH:token",
  ]);
  assert.equal(made.secretsExcluded, 9);
  assert.equal(made.listed, false);
  assert.match(code, /^[A-Za-z0-9_-]+$/);
  assert.equal(made.url, `tavro://import?code=${code}`);

  const b = packsHome();
  t.after(() => b.close());
  const opened = b.pack("pack_by_code", { code: ` ${code}\n` });
  assert.equal(opened.ok, true);
  assert.deepEqual(opened.pack, { name: "Team kit", description: "" });
  assert.deepEqual([opened.itemCount, opened.counts], [made.itemCount, made.counts]);
  const config = (name) => opened.items.find((item) => item.name === name).config;
  assert.deepEqual(config("github"), { command: "npx", args: ["github-mcp"], env: { GITHUB_TOKEN: "", LOG: "" } });
  assert.deepEqual(config("db").args, ["--url", "postgres://db.internal/app", "--key="]);
  assert.deepEqual([config("remote").url, config("remote").headers], ["https://mcp.example.com/sse?token=&team=7", { Authorization: "" }]);
  const carried = JSON.stringify(opened.items);
  for (const secret of ["sk-proj", "ghp_", "hunter22", "sk_live_", "abc123", "Bearer", "rk_abc", "github_pat_"])
    assert.equal(carried.includes(secret), false, secret);
  assert.deepEqual(opened.items.map((item) => `${item.type}:${item.name}`),
    ["agent:helper", "skill:brief", "command:review", "mcp:db", "mcp:files", "mcp:github", "mcp:remote", "mcp:stripe"]);
});

test("a selection names what goes in; an empty one makes no code", async (t) => {
  const m = packsHome();
  t.after(() => m.close());
  writeSetup(m.home);
  const only = await m.pack("share_link_create", { selection: { mcp: true, includeMcp: ["files"], listed: true, category: " Tools " } });
  assert.deepEqual([only.itemCount, only.counts, only.secretsExcluded, only.listed], [1, { mcp: 1 }, 0, false]);
  assert.equal(only.listError, "Not listed on the Marketplace: Sign in to your Tavro account first.", "listing needs the team server");
  for (const selection of [null, {}, { agents: false }]) {
    const none = await m.pack("share_link_create", { selection, name: null, description: null });
    assert.equal(none.ok, false);
    assert.match(none.error, /^Nothing to share yet/);
  }
  const market = (await m.pack("marketplace_list")).packs;
  assert.equal(market.length, MARKETPLACE.packs.length, "the catalogue; the pack was not listed");
  for (const entry of market) {
    const opened = m.pack("pack_by_code", { code: entry.code });
    assert.deepEqual([opened.ok, opened.pack.name, opened.itemCount], [true, entry.name, entry.itemCount]);
  }
});

test("the company knowledge chosen for a public link travels in its code and becomes memories where it is added", async (t) => {
  const a = packsHome();
  const own = (text, kind, extractor = "model") => addMemory(a.context.db, { text, kind, sourceTitle: "Notes", extractor });
  own("We ship on Tuesdays", "decision");
  own("The deploy key is sk-proj-abcdefghijklmnopqrstuv", "decision");
  own("Ada leads the design team", "fact");
  own("Our team reviews every Friday", "decision", "team");
  const { buckets } = await teamRoutes.team_brain_buckets({}, a.context);
  assert.deepEqual(buckets.map((b) => [b.id, b.label, b.facts, b.defaultOn]), [["decision", "Decisions", 2, true], ["fact", "Facts", 1, true]]);
  assert.equal((await teamRoutes.team_brain_summary({}, a.context)).companyFacts, 3, "the team's own knowledge is not counted");
  // what the public link dialog sends with one bucket ticked and no category
  const selection = { agents: true, skills: true, commands: true, mcp: false, buckets: ["decision"], listed: true, category: null };
  const made = await a.pack("share_link_create", { selection, name: "Team kit", description: null });
  await a.close();
  assert.deepEqual([made.ok, made.itemCount, made.counts, made.secretsExcluded], [true, 1, { memory: 1 }, 1]);
  assert.deepEqual(made.heldBack, [{ type: "memory", name: "Decisions (1 memory)", categories: ["api key"] }]);

  const b = packsHome();
  t.after(() => b.close());
  const opened = b.pack("pack_by_code", { code: made.code });
  assert.deepEqual(opened.items, [{ type: "memory", name: "Decisions", content: { label: "Decisions", memories: ["We ship on Tuesdays"] } }]);
  const added = await teamRoutes.config_import_code({ importCode: made.code }, b.context);
  assert.deepEqual(added, { ok: true, applied: [{ type: "memory", name: "Decisions" }], skipped: [] });
  assert.deepEqual(b.context.db.prepare("SELECT text, source_title FROM memories").all(), [{ text: "We ship on Tuesdays", source_title: "Decisions" }]);
});

test("codes that are not ours are refused as answers, not failures", (t) => {
  const m = packsHome();
  t.after(() => m.close());
  for (const code of ["", "ABCD", "tp1-", "tp1-!!!!", "tp1-AAAA", null, 7])
    assert.deepEqual(m.pack("pack_by_code", { code }), { ok: false, error: "That import code is not valid." }, String(code));
});

test("what counts as a secret", () => {
  const cases = [
    ["sk-ant-api03-abcdefghijklmnop", "note", true],
    ["xoxb-1234567890-abcdef", "x", true],
    ["AKIAABCDEFGHIJKLMNOP", "x", true],
    ["Bearer abcdefghijklmnopqrstuvwx", "header", true],
    ["hunter2", "password", true],
    ["hunter2", "API_KEY", true],
    ["abc123", "accessToken", true],
    ["abc123", "client-secret", true],
    ["info", "LOG", false],
    ["Jane", "author", false],
    ["4096", "max_tokens", false],
    ["/srv", "root", false],
    ["", "token", false],
    ["Write a brief about tokens and keys.", "content", false],
  ];
  for (const [value, name, secret] of cases) assert.equal(looksSecret(value, name), secret, `${name}=${value}`);
});
