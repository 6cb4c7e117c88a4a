// How the files attached to a message reach the model. A name the file
// tools can open is given relative to the run's folder; a small text file
// elsewhere (a code bot's attachments stay out of the user's project) goes
// along whole. Only files where attaching puts them are read, by real path,
// so a message naming any other file on the computer reads nothing.
import fs from "node:fs";
import path from "node:path";

export const INLINE_MAX_BYTES = 32 * 1024;

function realOrNull(file) {
  try {
    return fs.realpathSync(file);
  } catch {
    return null;
  }
}

function inside(file, root) {
  return root !== null && file.startsWith(root + path.sep);
}

function smallText(file) {
  try {
    const stat = fs.statSync(file);
    if (!stat.isFile() || stat.size > INLINE_MAX_BYTES) return null;
    const bytes = fs.readFileSync(file);
    if (bytes.includes(0)) return null;
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
}

// The lines added under a user message for its attached files. `folder` is
// where the run's file tools work, `attachRoot` where attaching copies to.
export function attachedFilesNote(files, { folder, attachRoot }) {
  if (!files.length) return "";
  const toolRoot = folder ? realOrNull(folder) : null;
  const copies = attachRoot ? realOrNull(attachRoot) : null;
  const lines = ["", "", "Attached files:"];
  for (const given of files) {
    const name = path.basename(String(given));
    const real = realOrNull(String(given));
    if (real === null || !(inside(real, toolRoot) || inside(real, copies))) {
      lines.push(`- ${name} (no longer available)`);
      continue;
    }
    const readable = inside(real, toolRoot) ? path.relative(toolRoot, real) : null;
    const text = smallText(real);
    if (readable !== null && text === null) lines.push(`- ${readable} (open it with read_file at this path)`);
    else if (text !== null)
      lines.push(`- ${readable ?? name}${readable ? " (also readable with read_file)" : ""}, its text:`, "```", text, "```");
    else lines.push(`- ${name} (a file your tools cannot open)`);
  }
  return lines.join("\n");
}
