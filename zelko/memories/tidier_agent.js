// The Note tidier's part of a look for changed notes, in the build worker:
// a note that appeared since the last look and has no tags gets topic tags
// from the configured model, under the tidier's rules. It is the one agent
// that edits the user's files, so each note is copied to the snapshots
// folder first, as forgetting does, and left alone when it changed meanwhile.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";
import { FILE_MODE, FOLDER_MODE } from "../core/db.js";
import { pruneSnapshots, snapshotName, SNAPSHOTS_FOLDER } from "./forget_routes.js";

const MOST_TAGS = 3;
const NOTE_CHARS = 6000;
const SYSTEM = "You suggest topic tags for a note. Answer only a JSON array of at most three short lower-case tags, "
  + "each one or two words joined by a hyphen, or [] when no tag fits.";

export function isUntagged(text) {
  const front = /^---\r?\n([\s\S]*?)\r?\n---/.exec(text);
  if (front && /^tags\s*:/m.test(front[1])) return false;
  return !/(^|\s)#[\p{L}][\p{L}\p{N}_/-]*/u.test(text.replace(/^#+\s.*$/gm, ""));
}

function tagsOf(reply) {
  const start = reply.indexOf("[");
  const end = reply.lastIndexOf("]");
  if (start < 0 || end < start) return [];
  const list = JSON.parse(reply.slice(start, end + 1));
  return (Array.isArray(list) ? list : [])
    .filter((tag) => typeof tag === "string")
    .map((tag) => tag.trim().toLowerCase().replace(/\s+/g, "-").replace(/[^\p{L}\p{N}_/-]/gu, ""))
    .filter(Boolean)
    .slice(0, MOST_TAGS);
}

function withTags(text, tags) {
  const line = `tags: [${tags.join(", ")}]`;
  const front = /^---\r?\n/.exec(text);
  return front ? `${front[0]}${line}\n${text.slice(front[0].length)}` : `---\n${line}\n---\n${text}`;
}

// Answers the notes tagged.
export async function tidyNewNotes(files, { model, rules, dataDir, now = Date.now() }) {
  const system = rules.length ? `${SYSTEM}\nFollow the user's rules:\n${rules.map((r) => `- ${r}`).join("\n")}` : SYSTEM;
  let tagged = 0;
  for (const file of files) {
    let stat;
    let text;
    try {
      stat = fs.lstatSync(file);
      if (!stat.isFile()) continue;
      text = fs.readFileSync(file, "utf8");
    } catch {
      continue;
    }
    if (!isUntagged(text)) continue;
    const tags = tagsOf(await model.ask(system, `Note "${path.basename(file, ".md")}":\n\n${text.slice(0, NOTE_CHARS)}`));
    if (tags.length === 0) continue;
    const current = fs.lstatSync(file, { throwIfNoEntry: false });
    if (!current || current.mtimeMs !== stat.mtimeMs || current.ino !== stat.ino) continue;
    const snapshots = path.join(dataDir, SNAPSHOTS_FOLDER);
    fs.mkdirSync(snapshots, { recursive: true, mode: FOLDER_MODE });
    pruneSnapshots(snapshots, now);
    fs.writeFileSync(path.join(snapshots, snapshotName(file, now)), text, { flag: "wx", mode: FILE_MODE });
    writeFileAtomic(file, withTags(text, tags), { mode: stat.mode & 0o7777 });
    tagged += 1;
  }
  return tagged;
}
