import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { botsFixture, follow, openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";

// A run (approvals skipped for the thread) that creates one file and edits another.
async function editingRun(t) {
  const model = await startStreamModel([
    {
      tools: [
        { name: "write_file", arguments: { path: "notes/new.md", content: "fresh\n" } },
        { name: "edit_file", arguments: { path: "plan.md", find: "two", replace: "TWO" } },
      ],
    },
    { text: ["Done."] },
  ]);
  t.after(model.close);
  const fixture = botsFixture(t);
  fixture.useModel(openaiModel(model.url));
  const { bot } = await fixture.call("bots_ensure_standard");
  fs.writeFileSync(path.join(bot.folder, "plan.md"), "one\ntwo\nthree\n");
  const sent = await fixture.call("bots_send", { id: bot.id, text: "Tidy my plan", skip_approvals: true });
  await follow(fixture.call, sent.run.id);
  const file = (rel) => path.join(bot.folder, rel);
  return { ...fixture, bot, runId: sent.run.id, file };
}

test("a run's two file edits are listed with hunks, one is undone, the other conflicts after an outside change", async (t) => {
  const { call, bot, runId, file } = await editingRun(t);

  const ship = await call("bots_ship", { id: bot.id });
  assert.deepEqual(ship.files, [
    {
      run_id: runId,
      files: [
        { path: "notes/new.md", op: "created", added: 1, removed: 0, state: "ok", undone: false },
        { path: "plan.md", op: "modified", added: 1, removed: 1, state: "ok", undone: false },
      ],
      other: [],
    },
  ]);
  const changes = await call("bots_changes", { run_id: runId });
  assert.equal(changes.shared, false);
  assert.deepEqual(changes.files[1].hunks, [
    {
      old_start: 1,
      new_start: 1,
      lines: [
        { t: " ", s: "one" },
        { t: "-", s: "two" },
        { t: "+", s: "TWO" },
        { t: " ", s: "three" },
      ],
    },
  ]);

  fs.writeFileSync(file("plan.md"), "one\nTWO\nthree\nmine\n");
  // Undoing both at once touches neither: the created file stays too.
  assert.deepEqual(await call("bots_changes_undo", { run_id: runId, paths: ["notes/new.md", "plan.md"] }), {
    ok: false,
    undone: [],
    conflicts: [{ path: "plan.md", state: "changed" }],
  });
  assert.equal(fs.readFileSync(file("notes/new.md"), "utf8"), "fresh\n");

  assert.deepEqual(await call("bots_changes_undo", { run_id: runId, paths: ["notes/new.md"] }), {
    ok: true,
    undone: ["notes/new.md"],
    conflicts: [],
  });
  assert.equal(fs.existsSync(file("notes/new.md")), false, "a created file is undone by removing it");
  assert.equal(fs.readFileSync(file("plan.md"), "utf8"), "one\nTWO\nthree\nmine\n", "the user's change is kept");
  await assert.rejects(call("bots_changes_undo", { run_id: runId, paths: ["notes/new.md"] }), {
    message: "nothing_to_undo",
  });

  const after = await call("bots_changes", { run_id: runId });
  assert.deepEqual(
    after.files.map((f) => [f.path, f.state, f.undone]),
    [
      ["notes/new.md", "gone", true],
      ["plan.md", "changed", false],
    ],
  );
});

test("file states follow the folder, and an edit put back by hand can be undone again", async (t) => {
  const { call, runId, file } = await editingRun(t);
  const states = async () => (await call("bots_changes", { run_id: runId })).files.map((f) => f.state);

  fs.rmSync(file("plan.md"));
  assert.deepEqual(await states(), ["ok", "gone"]);
  fs.writeFileSync(file("plan.md"), "one\nTWO\nthree\n");
  assert.deepEqual(await states(), ["ok", "ok"]);
  assert.deepEqual((await call("bots_changes_undo", { run_id: runId, paths: ["plan.md"] })).undone, ["plan.md"]);
  assert.equal(fs.readFileSync(file("plan.md"), "utf8"), "one\ntwo\nthree\n");
});

test("kept edits leave the ship data", async (t) => {
  const { call, bot, runId } = await editingRun(t);
  assert.deepEqual(await call("bots_changes_keep", { run_id: runId }), { ok: true, kept: 2 });
  assert.deepEqual((await call("bots_ship", { id: bot.id })).files, []);
});
