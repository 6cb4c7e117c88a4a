// In subscription mode the memory build runs each note through the linked AI
// command-line tool, found on the PATH as the build's worker finds it.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { memoryEngine } from "../../bots/memory_page/engine_routes.js";
import { signIn, standInTool } from "../models/cli_stand_ins.js";
import { scratchFolder } from "../scratch.js";
import { memoryHome, write } from "./helpers.js";

// Each note's text, after the heading the extractor puts first, comes back as one memory.
const ONE_MEMORY_PER_NOTE = `
  const body = input.split("\\n\\n").slice(1).join("\\n\\n").trim();
  return JSON.stringify([{ text: body, kind: "fact", entities: [{ name: "Garden", type: "place" }], confidence: 0.9, importance: 3 }]);`;

test("the memory build in subscription mode makes memories through the linked tool, one run per note", async (t) => {
  const m = memoryHome();
  const bin = scratchFolder(t);
  const savedPath = process.env.PATH;
  process.env.PATH = `${bin}${path.delimiter}${savedPath}`;
  t.after(async () => {
    await m.close();
    process.env.PATH = savedPath;
  });
  const claude = standInTool(bin, "claude_code", ONE_MEMORY_PER_NOTE);
  signIn(m.home, "claude_code");
  fs.writeFileSync(path.join(m.dataDir, "local-models.json"),
    JSON.stringify({ aiMode: "subscription", subscriptionEngine: "claude_code", engineChosen: true }));
  write(path.join(m.vault, "garden.md"), "The garden needs water every evening.");
  write(path.join(m.vault, "shed.md"), "The shed key hangs by the back door.");

  await m.build(m.vault);

  const memories = m.call("memories_list", {}).memories;
  assert.deepEqual(memories.map((mem) => mem.text).sort(), ["The garden needs water every evening.", "The shed key hangs by the back door."]);
  assert.deepEqual(m.context.db.prepare("SELECT DISTINCT extractor FROM memories").pluck().all(), ["claude_code"]);
  const runs = claude.runs();
  assert.equal(runs.length, 2);
  for (const run of runs) {
    assert.match(run.args[run.args.indexOf("--system-prompt") + 1], /^You extract durable memories/);
    assert.match(run.input, /^Note "(garden|shed)"/);
  }
  assert.deepEqual(await memoryEngine(m.context), { kind: "cloud", host: null }, "the notes go to the tool's maker");
});
