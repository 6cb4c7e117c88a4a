// What the access policy lets an AI app see: notes outside the private
// folders, memories of visible kinds, and nothing that mentions a blocked
// word. Every answer of every tool passes through these checks.
import { isWithin, normalizePath } from "../notes/note_rules.js";
import { resolveLinks } from "../notes/path_scope.js";
import { lower } from "../notes/words.js";

// A folder typed as "~/..." or relative to the home folder means the folder
// there; one that cannot be placed hides nothing, so it is left out.
function placeFolder(folder, home) {
  if (folder.startsWith("/")) return normalizePath(folder);
  if (!home) return null;
  const inside = folder === "~" ? "" : folder.startsWith("~/") ? folder.slice(2) : folder;
  return normalizePath(`${home}/${inside}`);
}

// The policy with its folders placed, each both as typed and as its real
// path (a link never lets a private note out), and its words lower-cased
// once. `realPath` gives a file's real path; the notes index knows most.
export function sharingRules(policy, home, { realPath = resolveLinks } = {}) {
  const placed = policy.privateFolders
    .filter((folder) => folder.trim() !== "")
    .map((folder) => placeFolder(folder.trim(), home))
    .filter((folder) => folder !== null);
  const folders = new Set(placed);
  for (const folder of placed) {
    const real = resolveLinks(folder);
    if (real !== null) folders.add(real);
  }
  const words = policy.blockedWords.map((word) => lower(word.trim())).filter((word) => word !== "");
  return { kinds: policy.kinds, words, folders: [...folders], realPath, key: JSON.stringify([words, [...folders]]) };
}

export function mentionsBlocked(rules, ...texts) {
  if (rules.words.length === 0) return false;
  return texts.some((text) => {
    if (typeof text !== "string" || text === "") return false;
    const lowered = lower(text);
    return rules.words.some((word) => lowered.includes(word));
  });
}

// A note is private when its path as given or its real path lies inside a
// private folder as typed or as it really is.
export function inPrivateFolder(rules, file, real) {
  if (typeof file !== "string" || file === "" || rules.folders.length === 0) return false;
  const target = normalizePath(file);
  if (rules.folders.some((folder) => isWithin(target, folder))) return true;
  const resolved = real ?? (target.startsWith("/") ? rules.realPath(target) : null);
  // A path whose links loop cannot be placed, so it is not shared.
  if (resolved === null) return true;
  return rules.folders.some((folder) => isWithin(resolved, folder));
}

function noteVerdict(rules, note) {
  if (inPrivateFolder(rules, note.path, note.real)) return false;
  if (mentionsBlocked(rules, note.path, note.title, note.text)) return false;
  if (note.wholeLower === undefined || rules.words.length === 0) return true;
  return !rules.words.some((word) => note.wholeLower.includes(word));
}

// `note` may be an entry of the notes index, which carries its real path
// and its whole file lower-cased, and keeps its verdict while the rules
// stand as they are.
export function noteShared(rules, note) {
  if (note.wholeLower === undefined) return noteVerdict(rules, note);
  if (note.verdict?.key !== rules.key) note.verdict = { key: rules.key, shared: noteVerdict(rules, note) };
  return note.verdict.shared;
}

export function memoryShared(rules, memory) {
  if (rules.kinds[memory.kind] === false) return false;
  if (inPrivateFolder(rules, memory.sourcePath)) return false;
  return !mentionsBlocked(rules, memory.text, memory.sourceTitle, memory.sourcePath, ...memory.entities);
}
