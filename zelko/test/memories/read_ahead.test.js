import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { readNoteSource } from "../../memories/note_source.js";
import { plainMemories } from "../../memories/plain_extractor.js";
import { readAhead } from "../../memories/read_ahead.js";
import { tempFolder } from "../helpers.js";
import { write } from "./helpers.js";

// The notes and memories the build's own thread would read and draw.
function inPlace(file) {
  const note = readNoteSource(file);
  if (note === null) return { note: null };
  const { body, front, ...kept } = note;
  return { note: kept, memories: plainMemories(note) };
}

test("the readers give every note's memories in the order asked, a gone file and a folder as none", async (t) => {
  const folder = tempFolder();
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const paths = [];
  for (let i = 0; i < 70; i += 1) {
    const file = path.join(folder, `n${i}.md`);
    write(file, `---\npeople: [Person ${i % 4}]\n---\n# Note ${i}\n\nThe team agreed on plan number ${i} for the launch.\n`);
    paths.push(file);
  }
  fs.rmSync(paths[17]);
  paths.splice(40, 0, folder);

  // Two threads and more notes than they are sent at once: chunks come back
  // out of order and wait for their turn.
  const ahead = readAhead(paths, { readers: 2 });
  try {
    const given = [];
    for (let i = 0; i < paths.length; i += 1) given.push(await ahead.next());
    assert.deepEqual(given, paths.map(inPlace));
    assert.equal(given[17].note, null);
    assert.equal(given[40].note, null);
    assert.equal(given[0].memories[0].text, "The team agreed on plan number 0 for the launch.");
    assert.equal("body" in given[0].note, false);
  } finally {
    await ahead.close();
  }
});
