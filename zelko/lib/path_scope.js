// The server reads and writes note files only inside the home folder or the
// memory locations, the same rule the desktop program applies before it asks.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

function readJson(file) {
  try {
    return JSON.parse(fs.readFileSync(file, "utf8"));
  } catch {
    return null;
  }
}

function within(target, root) {
  return target === root || target.startsWith(root.endsWith(path.sep) ? root : root + path.sep);
}

// The real path of the longest part of `target` that exists, with the rest
// appended, so a link inside an allowed folder cannot lead out of it.
function resolvedForm(target) {
  let existing = target;
  const rest = [];
  while (true) {
    try {
      return path.join(fs.realpathSync(existing), ...rest);
    } catch {
      const parent = path.dirname(existing);
      if (parent === existing) return target;
      rest.unshift(path.basename(existing));
      existing = parent;
    }
  }
}

export function allowedRoots(dataDir, home = os.homedir()) {
  const roots = home ? [path.resolve(home)] : [];
  const scope = readJson(path.join(dataDir, "memory-scope.json"));
  if (scope?.confirmed === true && Array.isArray(scope.folders)) {
    for (const folder of scope.folders)
      if (typeof folder === "string" && path.isAbsolute(folder)) roots.push(path.resolve(folder));
  }
  const store = readJson(path.join(dataDir, "memory-store.json"));
  roots.push(
    typeof store?.dir === "string" && path.isAbsolute(store.dir)
      ? path.resolve(store.dir)
      : path.join(dataDir, "memory-files"),
  );
  return roots;
}

// The absolute, normalised path, or an Error with the text the page shows.
export function checkPathAllowed(text, { dataDir, home = os.homedir() }) {
  if (typeof text !== "string" || text === "") throw new Error("path required");
  if (!path.isAbsolute(text)) throw new Error("Path is outside your home folder and your memory locations.");
  const target = path.resolve(text);
  const roots = allowedRoots(dataDir, home);
  const real = resolvedForm(target);
  const inside = (p) => roots.some((root) => within(p, root) || within(p, resolvedForm(root)));
  if (inside(target) && inside(real)) return target;
  throw new Error("Path is outside your home folder and your memory locations.");
}
