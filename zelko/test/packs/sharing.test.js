import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { MARKETPLACE } from "../../packs/catalogue.js";
import { looksSecret } from "../../packs/secrets.js";
import { write } from "../memories/helpers.js";
import { packsHome } from "./helpers.js";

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
  assert.deepEqual(made.counts, { agent: 1, command: 1, mcp: 2, skill: 1 });
  assert.equal(made.itemCount, 5);
  assert.equal(made.secretsExcluded, 2, "the deploy skill held back, the GitHub token left out");
  assert.equal(made.listed, false);
  assert.match(code, /^[A-Za-z0-9_-]+$/);
  assert.equal(made.url, `tavro://import?code=${code}`);

  const b = packsHome();
  t.after(() => b.close());
  const opened = b.pack("pack_by_code", { code: ` ${code}\n` });
  assert.equal(opened.ok, true);
  assert.deepEqual(opened.pack, { name: "Team kit", description: "" });
  assert.deepEqual([opened.itemCount, opened.counts], [made.itemCount, made.counts]);
  const github = opened.items.find((item) => item.name === "github");
  assert.deepEqual(github.config, { command: "npx", args: ["github-mcp"], env: { LOG: "info" } });
  assert.equal(JSON.stringify(opened.items).includes("sk-proj"), false);
  assert.deepEqual(opened.items.map((item) => `${item.type}:${item.name}`),
    ["agent:helper", "skill:brief", "command:review", "mcp:files", "mcp:github"]);
});

test("a selection names what goes in; an empty one makes no code", async (t) => {
  const m = packsHome();
  t.after(() => m.close());
  writeSetup(m.home);
  const only = await m.pack("share_link_create", { selection: { mcp: true, includeMcp: ["files"], listed: true, category: " Tools " } });
  assert.deepEqual([only.itemCount, only.counts, only.secretsExcluded, only.listed], [1, { mcp: 1 }, 0, true]);
  for (const selection of [null, {}, { agents: false }]) {
    const none = await m.pack("share_link_create", { selection, name: null, description: null });
    assert.equal(none.ok, false);
    assert.match(none.error, /^Nothing to share yet/);
  }
  const market = m.pack("marketplace_list").packs;
  assert.equal(market.length, MARKETPLACE.packs.length + 1, "the catalogue, then the pack listed here");
  assert.deepEqual(market.at(-1), {
    code: only.code, name: "My setup", description: "", category: "Tools", tags: [],
    creator: { name: "You", handle: "" }, itemCount: 1, installCount: 0,
  });
  for (const entry of market) {
    const opened = m.pack("pack_by_code", { code: entry.code });
    assert.deepEqual([opened.ok, opened.pack.name, opened.itemCount], [true, entry.name, entry.itemCount]);
  }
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
