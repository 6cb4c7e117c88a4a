import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { LIBRARY_PACKS } from "../../packs/catalogue.js";
import { openDatabase } from "../../core/db.js";
import { migrate } from "../../core/migrate.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { scratchFolder } from "../scratch.js";
import { packsHome } from "./helpers.js";

test("every shipped pack has the members the library relies on", () => {
  assert.ok(LIBRARY_PACKS.length >= 3);
  const ids = new Set();
  for (const pack of LIBRARY_PACKS) {
    assert.equal(ids.has(pack.id), false, `${pack.id} is shipped twice`);
    ids.add(pack.id);
    for (const key of ["id", "name", "attribution", "description"]) assert.equal(typeof pack[key], "string", `${pack.id} ${key}`);
    const optionIds = new Set(pack.forks.flatMap((fork) => fork.options.map((option) => option.id)));
    for (const fork of pack.forks) assert.equal(fork.options.length, 2, `${pack.id} ${fork.id} has two options`);
    for (const memory of pack.memories) {
      assert.equal(typeof memory.fact, "string");
      if (memory.fork !== undefined) assert.ok(optionIds.has(memory.fork), `${memory.id} names a real option`);
      if (memory.file !== undefined) assert.ok(pack.files.some((file) => file.id === memory.file), `${memory.id} names a real file`);
    }
    for (const file of pack.files) assert.equal(path.basename(file.fileName), file.fileName, `${file.id} is a plain file name`);
  }
});

test("a fork's memories stay locked until its option is picked, and a pick remembers the stance", (t) => {
  const m = packsHome();
  t.after(() => m.close());
  const before = m.pack("pack_get", { id: "deep-work" }).pack;
  assert.deepEqual(before.memories.filter((mem) => mem.locked).map((mem) => mem.id), ["dw-4", "dw-5"]);
  assert.equal(before.forks[0].chosen, null);
  const listed = m.pack("packs_list").packs.find((p) => p.id === "deep-work");
  assert.deepEqual([listed.state, listed.counts], [{ totalAvailable: 3, added: 0 }, { memories: 5, files: 1 }]);

  const answered = m.pack("pack_answer_fork", { id: "deep-work", forkId: "focus-time", optionId: "blocks", remember: true });
  assert.equal(answered.pack.forks[0].chosen, "blocks");
  assert.deepEqual(answered.pack.memories.filter((mem) => mem.locked).map((mem) => mem.id), ["dw-4"]);
  const stances = m.call("memories_list", { q: "" }).memories.filter((mem) => mem.sourceTitle === "Library stance");
  assert.deepEqual(stances.map((mem) => [mem.text, mem.kind, mem.confidence]),
    [["I plan focused work as fixed blocks spread over the week.", "preference", 0.9]]);

  // A changed pick rewords the one stance memory; picking it again changes nothing.
  const stanceOf = () => m.call("memories_list", { q: "" }).memories.filter((mem) => mem.sourceTitle === "Library stance")
    .map((mem) => [mem.id, mem.text]);
  const [[id]] = stanceOf();
  for (const [optionId, remember, text] of [
    ["mornings", true, "I do my best focused work in the morning and keep it free of meetings."],
    ["blocks", false, "I plan focused work as fixed blocks spread over the week."],
    ["blocks", true, "I plan focused work as fixed blocks spread over the week."],
  ]) {
    m.pack("pack_answer_fork", { id: "deep-work", forkId: "focus-time", optionId, remember });
    assert.deepEqual(stanceOf(), [[id, text]], `${optionId} ${remember}`);
  }

  for (const [params, error] of [
    [{ id: "nope", forkId: "focus-time", optionId: "blocks" }, "Unknown pack."],
    [{ id: "deep-work", forkId: "other", optionId: "blocks" }, "This pack has no such question."],
    [{ id: "deep-work", forkId: "focus-time", optionId: "" }, "That answer is not one of the question's options."],
  ])
    assert.throws(() => m.pack("pack_answer_fork", params), { message: error });
});

test("adding memories takes only open ones, once, into the user's memories", (t) => {
  const m = packsHome();
  t.after(() => m.close());
  const first = m.pack("pack_add_memories", { id: "deep-work", memoryIds: ["dw-1", "dw-4", "dw-2", "missing"], root: null });
  assert.equal(first.added, 2, "dw-4 is locked and missing is no memory of the pack");
  assert.equal(m.pack("pack_add_memories", { id: "deep-work", memoryIds: ["dw-1"] }).added, 0);
  const mine = m.call("memories_list", { q: "" }).memories.filter((mem) => mem.sourceTitle === "Deep work");
  assert.deepEqual(mine.map((mem) => mem.text).sort(), [
    "Focused work needs stretches of at least ninety minutes without interruptions.",
    "Notifications stay off while a focus block runs.",
  ]);
  assert.deepEqual(mine[0].entities, ["Focus"]);
  const listed = m.pack("packs_list").packs.find((p) => p.id === "deep-work");
  assert.equal(listed.state.added, 2);
  assert.throws(() => m.pack("pack_add_memories", { id: "deep-work", memoryIds: "dw-1" }), { message: "bad_request: memoryIds must be array" });
});

test("a pack's file is installed as a new note inside the path scope only", (t) => {
  const m = packsHome();
  t.after(() => m.close());
  const notes = path.join(m.home, "notes");
  fs.mkdirSync(notes);
  const installed = m.pack("pack_install_file", { id: "deep-work", fileId: "weekly-review", folder: notes });
  const target = path.join(notes, "Weekly review.md");
  assert.equal(installed.path, target);
  assert.match(fs.readFileSync(target, "utf8"), /^# Weekly review/);
  assert.equal(installed.pack.files[0].installedPath, target);

  fs.writeFileSync(target, "my own edits");
  assert.throws(() => m.pack("pack_install_file", { id: "deep-work", fileId: "weekly-review", folder: notes }),
    { message: "A note named Weekly review.md is already in that folder." });
  assert.equal(fs.readFileSync(target, "utf8"), "my own edits");

  const outside = fs.mkdtempSync(path.join(path.dirname(m.home), "outside-"));
  t.after(() => fs.rmSync(outside, { recursive: true, force: true }));
  const link = path.join(m.home, "away");
  fs.symlinkSync(outside, link);
  for (const folder of ["notes", outside, link, `${notes}/../../${path.basename(outside)}`, path.join(link, "Playbooks")])
    assert.throws(() => m.pack("pack_install_file", { id: "deep-work", fileId: "weekly-review", folder }),
      { message: "Path is outside your home folder and your memory locations." }, folder);
  assert.deepEqual(fs.readdirSync(outside), []);
});

test("the default playbook folder is made on the first file, and a file in its place is named", (t) => {
  const m = packsHome();
  t.after(() => m.close());
  const playbooks = path.join(m.home, "Playbooks");
  const installed = m.pack("pack_install_file", { id: "deep-work", fileId: "weekly-review", folder: playbooks });
  assert.equal(installed.path, path.join(playbooks, "Weekly review.md"));
  assert.ok(fs.statSync(installed.path).isFile());
  const taken = path.join(m.home, "Taken");
  fs.writeFileSync(taken, "");
  assert.throws(() => m.pack("pack_install_file", { id: "deep-work", fileId: "weekly-review", folder: taken }),
    { message: "Taken is a file, not a folder. Choose a folder." });
});

test("picks made before stance memories were kept stay picked when the schema is brought forward", (t) => {
  const dataDir = path.join(scratchFolder(t), ".tavro");
  const db = openDatabase(dataDir);
  t.after(() => db.close());
  const atFirst = { ...SUBSYSTEMS.packs, migrations: SUBSYSTEMS.packs.migrations.slice(0, 1) };
  migrate(db, { ...SUBSYSTEMS, packs: atFirst });
  db.prepare("INSERT INTO pack_forks (pack_id, fork_id, option_id, chosen_at) VALUES ('deep-work', 'focus-time', 'blocks', 5)").run();
  db.prepare("INSERT INTO shared_packs (code, name, description, listed, item_count, created_at) VALUES ('tp1-x', 'Kit', '', 1, 2, 6)").run();
  assert.deepEqual(migrate(db, SUBSYSTEMS), [{ module: "packs", version: 2 }]);
  assert.deepEqual(db.prepare("SELECT * FROM pack_forks").all(),
    [{ pack_id: "deep-work", fork_id: "focus-time", option_id: "blocks", chosen_at: 5, stance_memory: null }]);
  assert.equal(db.prepare("SELECT count(*) FROM shared_packs").pluck().get(), 1);
});
