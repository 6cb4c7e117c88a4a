// What the access policy lets an AI app see: notes outside the private
// folders, memories of visible kinds, and nothing that mentions a blocked
// word. Every answer of every tool passes through these checks.
import { isWithin, normalizePath } from "../notes/note_rules.js";
import { lower } from "../notes/words.js";

// A folder typed as "~/..." or relative to the home folder means the folder
// there; one that cannot be placed hides nothing, so it is left out.
function placeFolder(folder, home) {
  if (folder.startsWith("/")) return normalizePath(folder);
  if (!home) return null;
  const inside = folder === "~" ? "" : folder.startsWith("~/") ? folder.slice(2) : folder;
  return normalizePath(`${home}/${inside}`);
}

// The policy with its folders normalised and its words lower-cased once.
export function sharingRules(policy, home) {
  return {
    kinds: policy.kinds,
    words: policy.blockedWords.map((word) => lower(word.trim())).filter((word) => word !== ""),
    folders: policy.privateFolders
      .filter((folder) => folder.trim() !== "")
      .map((folder) => placeFolder(folder.trim(), home))
      .filter((folder) => folder !== null),
  };
}

export function mentionsBlocked(rules, ...texts) {
  if (rules.words.length === 0) return false;
  return texts.some((text) => {
    if (typeof text !== "string" || text === "") return false;
    const lowered = lower(text);
    return rules.words.some((word) => lowered.includes(word));
  });
}

export function inPrivateFolder(rules, file) {
  if (typeof file !== "string" || file === "") return false;
  const target = normalizePath(file);
  return rules.folders.some((folder) => isWithin(target, folder));
}

export function noteShared(rules, note) {
  return !inPrivateFolder(rules, note.path) && !mentionsBlocked(rules, note.path, note.title, note.text);
}

export function memoryShared(rules, memory) {
  if (rules.kinds[memory.kind] === false) return false;
  if (inPrivateFolder(rules, memory.sourcePath)) return false;
  return !mentionsBlocked(rules, memory.text, memory.sourceTitle, memory.sourcePath, ...memory.entities);
}
