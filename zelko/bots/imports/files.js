// Bounded reads of another app's files: every read is asynchronous, a file
// over the size bound or a folder past the entry bound is cut short, and
// nothing here ever writes.
import fs from "node:fs";
import path from "node:path";

export const MAX_FILE_BYTES = 256 * 1024;
export const MAX_ENTRIES = 200;
const MAX_COUNTED = 100;

// The text of a regular file within the bound, else null. The file is
// opened once and the opened file is checked, so a swap between the check
// and the read cannot slip past the bound.
export async function readBounded(file) {
  let handle;
  try {
    handle = await fs.promises.open(file, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
    const stat = await handle.stat();
    if (!stat.isFile() || stat.size > MAX_FILE_BYTES) return null;
    // One byte past the bound shows a file that grew after its check.
    const buffer = Buffer.alloc(MAX_FILE_BYTES + 1);
    let length = 0;
    for (;;) {
      const { bytesRead } = await handle.read(buffer, length, buffer.length - length, length);
      if (bytesRead === 0) break;
      length += bytesRead;
      if (length > MAX_FILE_BYTES) return null;
    }
    return buffer.toString("utf8", 0, length);
  } catch {
    return null;
  } finally {
    await handle?.close();
  }
}

async function entries(folder) {
  try {
    const list = await fs.promises.readdir(folder, { withFileTypes: true });
    return list.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0)).slice(0, MAX_ENTRIES);
  } catch {
    return [];
  }
}

// The sub-folders of `folder` by name, hidden ones left out.
export async function subFolders(folder) {
  return (await entries(folder)).filter((d) => d.isDirectory() && !d.name.startsWith(".")).map((d) => path.join(folder, d.name));
}

// The files of `folder` whose names end with `ending`.
export async function filesEnding(folder, ending) {
  return (await entries(folder)).filter((d) => d.isFile() && d.name.endsWith(ending)).map((d) => path.join(folder, d.name));
}

// How many files lie under `folder` besides `except`, counted up to a bound.
export async function countFiles(folder, except, depth = 3) {
  let count = 0;
  for (const d of await entries(folder)) {
    if (count >= MAX_COUNTED) break;
    const full = path.join(folder, d.name);
    if (d.isFile() && full !== except) count += 1;
    else if (d.isDirectory() && depth > 1) count += await countFiles(full, except, depth - 1);
  }
  return Math.min(count, MAX_COUNTED);
}
