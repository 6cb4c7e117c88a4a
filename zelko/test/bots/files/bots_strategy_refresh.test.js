// "Refresh files": the standard files missing from a bot's folder come back;
// what is there stays exactly as it was.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { botsFixture, homeProject } from "../bots_fixture.js";

const read = (folder, name) => fs.readFileSync(path.join(folder, name), "utf8");

test("missing standard files come back and edited ones are kept", async (t) => {
  const { call } = botsFixture(t);
  const { bot } = await call("bots_create", { name: "Ada", role: "Sorts the inbox" });
  fs.writeFileSync(path.join(bot.folder, "instructions.md"), "My own words.\n");

  assert.deepEqual(await call("bots_strategy_refresh", { id: bot.id }), { created: ["memory.md"], kept: ["instructions.md"] });
  assert.equal(read(bot.folder, "instructions.md"), "My own words.\n");
  assert.equal(read(bot.folder, "memory.md"), "");

  fs.writeFileSync(path.join(bot.folder, "memory.md"), "- be brief\n");
  fs.rmSync(path.join(bot.folder, "instructions.md"));
  assert.deepEqual(await call("bots_strategy_refresh", { id: bot.id }), { created: ["instructions.md"], kept: ["memory.md"] });
  assert.equal(read(bot.folder, "instructions.md"), "Sorts the inbox\n");
  assert.equal(read(bot.folder, "memory.md"), "- be brief\n");
  assert.deepEqual(fs.readdirSync(bot.folder).sort(), ["instructions.md", "memory.md"]);
});

test("the standard bot gets its own text back, even when its whole folder went", async (t) => {
  const { call } = botsFixture(t);
  const { bot } = await call("bots_ensure_standard");
  const first = read(bot.folder, "instructions.md");
  fs.rmSync(bot.folder, { recursive: true });
  assert.deepEqual(await call("bots_strategy_refresh", { id: bot.id }), { created: ["instructions.md", "memory.md"], kept: [] });
  assert.equal(read(bot.folder, "instructions.md"), first);
});

test("a link where a file belongs is left alone and nothing is written through it", async (t) => {
  const { call, home } = botsFixture(t);
  const { bot } = await call("bots_create", { name: "Ada", role: "Sorts the inbox" });
  const outside = path.join(home, "elsewhere.md");
  fs.symlinkSync(outside, path.join(bot.folder, "memory.md"));
  assert.deepEqual(await call("bots_strategy_refresh", { id: bot.id }), { created: [], kept: ["instructions.md", "memory.md"] });
  assert.equal(fs.existsSync(outside), false);
});

test("a project bot's code folder gets no files, and an unknown bot is refused", async (t) => {
  const { call, home } = botsFixture(t);
  const project = homeProject(t, home);
  const { bot } = await call("bots_create_project", { path: project });
  assert.deepEqual(await call("bots_strategy_refresh", { id: bot.id }), { created: [], kept: [] });
  assert.deepEqual(fs.readdirSync(project), []);
  await assert.rejects(call("bots_strategy_refresh", { id: "gone" }), { message: "bot_not_found" });
});
