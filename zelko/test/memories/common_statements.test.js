import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { COMMON_NOTES } from "../../memories/build_job.js";
import { memoryHome, write } from "./helpers.js";

const FOOTER = "This page is part of the help vault and is edited by the community.";

function note(m, i) {
  const file = path.join(m.vault, `page${i}.md`);
  write(file, `# Page ${i}\n\nPage ${i} explains how setting number ${i} changes the vault.\n\n---\n${FOOTER}\n`);
  return file;
}

const texts = (m) => m.call("memories_list", { status: "all", limit: 200 }).memories.map((mem) => mem.text);

test("a statement that many notes repeat is boilerplate: its memories go, and later notes do not give it, but a rewording holds", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  for (let i = 0; i < COMMON_NOTES - 1; i += 1) note(m, i);
  await m.build(m.vault);
  assert.equal(texts(m).filter((text) => text === FOOTER).length, COMMON_NOTES - 1, "below the bar it is a statement like any other");
  const footer = m.call("memories_list", { status: "all", limit: 200 }).memories.find((mem) => mem.text === FOOTER);
  await m.call("forget_apply", { topic: "edit", mode: "update", memories: [{ id: footer.id, action: "update", newFact: "The help vault is written by its community." }], files: [] });

  note(m, COMMON_NOTES - 1);
  await m.build(m.vault);
  let now = texts(m);
  assert.equal(now.includes(FOOTER), false);
  assert.equal(now.filter((text) => /^Page \d explains/.test(text)).length, COMMON_NOTES);
  assert.ok(now.includes("The help vault is written by its community."), "the user's rewording stays");

  note(m, 40);
  const reworded = footer.sourcePath;
  fs.appendFileSync(reworded, "\nThe page was checked again this week by the team.\n");
  const later = new Date(Date.now() + 5000);
  fs.utimesSync(reworded, later, later);
  await m.build(m.vault);
  now = texts(m);
  assert.equal(now.includes(FOOTER), false, "a later note does not give the boilerplate");
  assert.ok(now.includes("Page 40 explains how setting number 40 changes the vault."));
  assert.ok(now.includes("The help vault is written by its community."), "a rebuild of the reworded memory's note keeps it");
  assert.equal(m.call("memory_stats").active, now.length);
});
