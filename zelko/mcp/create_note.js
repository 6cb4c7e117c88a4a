// create_note: a new Markdown note in the memory files folder, queued for the
// memory build. A note that is there already is never replaced.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";
import { queueForBuilding } from "../memories/store.js";
import { memoryFilesFolder } from "../notes/path_scope.js";
import { trimSpace } from "../notes/words.js";

const MAX_TRIES = 100;

function fileStem(title) {
  const stem = title.normalize("NFC").replace(/[\\/:*?"<>|\p{Cc}]+/gu, " ").replace(/\s+/g, " ").trim().slice(0, 80);
  return stem.replace(/^\.+/, "") || "Note";
}

export function createNote({ title, content }, context) {
  const heading = typeof title === "string" ? trimSpace(title) : "";
  if (heading === "") throw new Error("Give the note a title.");
  const body = typeof content === "string" ? content : "";
  const folder = memoryFilesFolder(context.dataDir);
  fs.mkdirSync(folder, { recursive: true });
  const text = `# ${heading.replace(/\s+/g, " ")}\n\n${body}${body.endsWith("\n") ? "" : "\n"}`;
  const stem = fileStem(heading);
  for (let n = 1; n <= MAX_TRIES; n += 1) {
    const file = path.join(folder, `${stem}${n === 1 ? "" : ` ${n}`}.md`);
    if (writeFileAtomic(file, text, { exclusive: true })) {
      queueForBuilding(context.db, [file]);
      return { created: true, path: file };
    }
  }
  throw new Error("A note with that title exists already; choose another title.");
}
