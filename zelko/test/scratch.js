// A temporary folder that is removed when the test ends.
import fs from "node:fs";
import { tempFolder } from "./helpers.js";

export function scratchFolder(t) {
  const folder = tempFolder();
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}
