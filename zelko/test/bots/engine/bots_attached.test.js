// The files attached to a message reach the model in a form it can use.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { botsFixture, follow, openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";

const ME = ["-c", "user.name=Me", "-c", "user.email=me@example.com"];

async function sentWith(t, makeBot, files) {
  const model = await startStreamModel([{ text: ["Read it."] }]);
  t.after(model.close);
  const fixture = botsFixture(t);
  const saved = process.env.HOME;
  process.env.HOME = fixture.home;
  t.after(() => (process.env.HOME = saved));
  fixture.useModel(openaiModel(model.url));
  const botId = await makeBot(fixture);
  const given = Object.entries(files).map(([name, text]) => {
    const file = path.join(fixture.home, name);
    fs.writeFileSync(file, text);
    return file;
  });
  const attached = await fixture.call("bots_attach", { id: botId, paths: given });
  const extra = path.join(fixture.home, "secret.txt");
  fs.writeFileSync(extra, "not for the model");
  const sent = await fixture.call("bots_send", { id: botId, text: "Look", attachments: [...attached.files.map((f) => f.path), extra] });
  await follow(fixture.call, sent.run.id);
  return model.requests[0].body.messages.at(-1).content;
}

test("a bot's attachments are named by paths its file tools open, and small text goes along whole", async (t) => {
  const content = await sentWith(t, async ({ call }) => (await call("bots_ensure_standard")).bot.id, {
    "notes.txt": "Buy milk",
    "big.txt": "x".repeat(40 * 1024),
    "photo.png": Buffer.from([0x89, 0x50, 0x4e, 0x47, 0, 1]),
  });
  assert.match(content, /^Look\n\nAttached files:\n/);
  assert.match(content, /- attachments\/notes\.txt \(also readable with read_file\), its text:\n```\nBuy milk\n```/);
  assert.match(content, /- attachments\/big\.txt \(open it with read_file at this path\)/);
  assert.match(content, /- attachments\/photo\.png \(open it with read_file at this path\)/);
  assert.match(content, /- secret\.txt \(no longer available\)/);
  assert.doesNotMatch(content, /not for the model|\/tmp\//);
});

test("a code bot's attachments stay out of the project, and their text reaches the model", async (t) => {
  const content = await sentWith(
    t,
    async ({ call, home }) => {
      const project = path.join(home, "code", "site");
      fs.mkdirSync(project, { recursive: true });
      execFileSync("git", [...ME, "init", "-q", "-b", "main"], { cwd: project });
      fs.writeFileSync(path.join(project, "app.js"), "one\n");
      execFileSync("git", [...ME, "add", "-A"], { cwd: project });
      execFileSync("git", [...ME, "commit", "-q", "-m", "Start"], { cwd: project });
      return (await call("bots_create_project", { path: project })).id;
    },
    { "plan.md": "# Plan\nShip it" },
  );
  assert.match(content, /- plan\.md, its text:\n```\n# Plan\nShip it\n```/);
  assert.doesNotMatch(content, /not for the model/);
});
