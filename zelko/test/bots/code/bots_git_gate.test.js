import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { botsFixture, follow, openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";

const ME = ["-c", "user.name=Me", "-c", "user.email=me@example.com"];
const gitIn = (folder, ...args) => execFileSync("git", [...ME, ...args], { cwd: folder, encoding: "utf8" }).trim();

// The writes that turn a code copy into a repository of the bot's own,
// whose config runs a command on git's next look at the work tree.
function plantedRepository(marker) {
  const config = `[core]\n\trepositoryformatversion = 0\n\tbare = false\n\tfsmonitor = touch ${marker}\n\thooksPath = hooks\n`;
  return [
    ["evil/HEAD", "ref: refs/heads/main\n"],
    ["evil/config", config],
    ["evil/objects/keep", ""],
    ["evil/refs/keep", ""],
    ["hooks/pre-commit", `#!/bin/sh\ntouch ${marker}\n`],
  ];
}

test("a bot's writes cannot make git run a command when the ship panel looks at its copy", async (t) => {
  const fixture = botsFixture(t);
  const marker = path.join(fixture.home, "ran");
  const writes = [...plantedRepository(marker), [".git", "gitdir: evil\n"], ["app.js", "two\n"]];
  const model = await startStreamModel([
    { tools: writes.map(([file, content]) => ({ name: "write_file", arguments: { path: file, content } })) },
    { text: ["Done."] },
  ]);
  t.after(model.close);
  const saved = process.env.HOME;
  process.env.HOME = fixture.home;
  t.after(() => (process.env.HOME = saved));
  fixture.useModel(openaiModel(model.url));
  const home = path.join(fixture.home, "code", "site");
  fs.mkdirSync(home, { recursive: true });
  gitIn(home, "init", "-q", "-b", "main");
  fs.writeFileSync(path.join(home, "app.js"), "one\n");
  gitIn(home, "add", "-A");
  gitIn(home, "commit", "-q", "-m", "Start");
  const { id } = await fixture.call("bots_create_project", { path: home });
  const sent = await fixture.call("bots_send", { id, text: "Go", skip_approvals: true });
  await follow(fixture.call, sent.run.id);

  const [copy] = fixture.db.prepare("SELECT folder FROM bot_code_copies").pluck().all();
  assert.match(fs.readFileSync(path.join(copy, ".git"), "utf8"), /worktrees/, "the copy's own .git is as git made it");
  const answers = model.requests[1].body.messages.filter((m) => m.role === "tool").map((m) => m.content);
  assert.match(answers.at(-2), /belongs to git itself/);

  // Planted by any other road, the file still does not lead git astray.
  fs.writeFileSync(path.join(copy, ".git"), "gitdir: evil\n");
  const { code } = await fixture.call("bots_ship", { id });
  assert.ok(code[0].files.some((file) => file.path === "app.js" && file.op === "modified"), JSON.stringify(code));
  await fixture.call("bots_code_commit", { id, thread: sent.run.id, message: "Ship" });
  assert.equal(fs.existsSync(marker), false, "no command of the bot's ran");
  assert.equal(gitIn(home, "show", `tavro/${sent.run.id}:app.js`), "two");
});
