import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { botsFixture, homeProject } from "./bots_fixture.js";
import { routes as uncheckedRoutes } from "../../bots/index.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

test("the standard bot is made once, with its folder and instructions, and cannot be deleted", async (t) => {
  const { call, dataDir } = botsFixture(t);
  const first = (await call("bots_ensure_standard")).bot;
  const again = (await call("bots_ensure_standard")).bot;
  assert.equal(first.id, again.id);
  assert.equal(first.folder, path.join(dataDir, "bots", first.id));
  assert.ok(fs.readFileSync(path.join(first.folder, "instructions.md"), "utf8").length > 10);
  await assert.rejects(call("bots_delete", { id: first.id }), { message: "standard_bot" });

  const list = await call("bots_list");
  assert.equal(list.bots.length, 1);
  const [bot] = list.bots;
  for (const member of [
    "avatar",
    "last_message",
    "active_run_id",
    "pending_approvals",
    "paused",
    "folder",
    "skip_approvals",
  ])
    assert.ok(member in bot, member);
  assert.deepEqual([list.icon_pack, list.rail_pins, list.name_prompt_done, list.teams], ["default", null, false, []]);
});

test("bots are created, changed and deleted, and the rail pins, icon pack and name prompt are kept", async (t) => {
  const { call } = botsFixture(t);
  await call("bots_ensure_standard");
  const { bot } = await call("bots_create", { name: "  Scout ", role: "Watches competitors" });
  assert.equal(bot.name, "Scout");
  await assert.rejects(call("bots_create", { name: " " }), { message: "name required" });
  const changed = (
    await call("bots_update", {
      id: bot.id,
      patch: { name: "Ranger", skip_approvals: true, paused: true, instructions: "Be brief." },
    })
  ).bot;
  assert.deepEqual([changed.name, changed.skip_approvals, changed.paused], ["Ranger", true, true]);
  assert.equal(fs.readFileSync(path.join(bot.folder, "instructions.md"), "utf8"), "Be brief.");
  await assert.rejects(call("bots_set_icon", { id: bot.id, icon: { emoji: "🦊", junk: "x" } }), {
    message: "bad_request: icon.junk is not a known argument",
  });
  await call("bots_set_icon", { id: bot.id, icon: { emoji: "🦊", tint: "teal" } });
  assert.deepEqual((await call("bots_get", { id: bot.id })).bot.avatar, { emoji: "🦊", tint: "teal" });

  await assert.rejects(call("bots_rail_pins", { pins: [7] }), { message: "bad_request: pins.0 must be string" });
  await call("bots_rail_pins", { pins: [bot.id, bot.id] });
  await call("bots_icon_pack", { pack: "animal" });
  await assert.rejects(call("bots_icon_pack", { pack: "nope" }), {
    message: 'bad_request: pack must be one of "default", "veg", "animal", "anime"',
  });
  await call("bots_meta_set", { key: "name_prompt_done", value: "1" });
  const list = await call("bots_list");
  assert.deepEqual([list.rail_pins, list.icon_pack, list.name_prompt_done], [[bot.id], "animal", true]);

  const { trash } = await call("bots_delete", { id: bot.id });
  assert.deepEqual(
    (await call("bots_list")).bots.map((b) => b.id),
    ["standard"],
  );
  assert.equal(fs.existsSync(bot.folder), false);
  assert.equal(
    fs.readFileSync(path.join(trash, "instructions.md"), "utf8"),
    "Be brief.",
    "its files wait in the bots trash",
  );
});

test("a project bot needs a folder inside the path scope", async (t) => {
  const { call, home } = botsFixture(t);
  const project = homeProject(t, home);
  fs.mkdirSync(path.join(project, ".git"));
  const answer = await call("bots_create_project", { path: project });
  assert.deepEqual([answer.bot.folder, answer.project.git], [project, true]);
  for (const bad of ["/etc", path.join(home, "missing"), "relative/path"])
    await assert.rejects(call("bots_create_project", { path: bad }), { message: "That folder could not be opened." });
});

test("routes of features not in this build answer a plain not-available error", () => {
  // Each with the arguments the page sends it; no screen sends the broker.
  for (const [name, params] of [["bots_broker", {}]])
    assert.throws(() => routes[name](params, {}), { message: `not available: ${name} is not part of this build yet` });
});

test("the details editor, saved after a rename, keeps the instructions it was given", async (t) => {
  const { call } = botsFixture(t);
  const { bot } = await call("bots_create", { name: "Scout", role: "Watches competitors", instructions: "Check prices daily." });
  await call("bots_update", { id: bot.id, patch: { name: "Ranger" } });
  const full = (await call("bots_get", { id: bot.id })).bot;
  assert.equal(full.instructions, "Check prices daily.\n");
  assert.equal((await call("bots_list")).bots.find((b) => b.id === bot.id).instructions, full.instructions);
  // The editor's Save, as the details panel sends it.
  await call("bots_update", {
    id: bot.id,
    patch: {
      name: "Ranger",
      role: full.role,
      instructions: full.instructions,
      avatar: full.avatar,
      permissions: { ...full.permissions, level: "standard" },
    },
  });
  assert.equal(fs.readFileSync(path.join(bot.folder, "instructions.md"), "utf8"), "Check prices daily.\n");
});

test("a patch member the bot does not keep is refused and changes nothing", async (t) => {
  const { call } = botsFixture(t);
  const { bot } = await call("bots_create", { name: "Scout" });
  for (const [patch, message] of [
    [{ live: true }, "bad_request: patch.live is not a known argument"],
    [{ name: "Ranger", effort: "high" }, "bad_request: patch.effort is not a known argument"],
    [{ instructions: 7 }, "bad_request: patch.instructions must be string"],
  ])
    await assert.rejects(call("bots_update", { id: bot.id, patch }), { message });
  const after = (await call("bots_get", { id: bot.id })).bot;
  assert.deepEqual([after.name, "live" in after, after.instructions], ["Scout", false, "\n"]);
});

test("the bots' teams are listed once each, by name, as the rail groups them", async (t) => {
  const { call } = botsFixture(t);
  await call("bots_ensure_standard");
  for (const [name, team] of [["Scout", "Sales"], ["Ranger", "Marketing"], ["Pixie", "Sales"]]) {
    const { bot } = await call("bots_create", { name });
    await call("bots_update", { id: bot.id, patch: { team } });
  }
  const { teams, bots } = await call("bots_list");
  assert.deepEqual(teams, [{ id: "Marketing", name: "Marketing" }, { id: "Sales", name: "Sales" }]);
  assert.deepEqual(bots.map((b) => b.active_job_id), bots.map(() => null), "no routine is running");
});
