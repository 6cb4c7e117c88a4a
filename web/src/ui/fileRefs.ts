// Finding the files a chat reply or a note points at, so that screens can
// offer previews of them.
import { FILE_KINDS, fileKind, isWebUrl } from "./fileNames";

const MAX_TEXT = 200_000;
const MAX_CANDIDATE = 600;

const extensionsOf = (skip: readonly string[]) =>
  FILE_KINDS.filter((k) => !skip.includes(k.kind)).flatMap((k) => k.extensions);

// Longest first, so that "jpeg" is tried before "jpg" would stop short.
const alternation = (list: readonly string[]) => [...list].sort((a, b) => b.length - a.length).join("|");

const WEB_EXT = alternation(extensionsOf(["code", "text", "json"]));
const FILE_EXT = alternation([...extensionsOf(["code", "text", "json"]), "json", "txt"]);

const STOP = String.raw`(?=$|[\s)\]\x60'".,;:!?>*])`;
const NOT_IN_PATH = String.raw`[^\s\x60'"<>()\[\]]`;

// `endsChecked`: the pattern itself does not require a file ending.
const PATTERNS: { re: RegExp; group: number; endsChecked?: boolean }[] = [
  { re: new RegExp(String.raw`https?:\/\/${NOT_IN_PATH}+?\.(?:${WEB_EXT})(?:\?${NOT_IN_PATH}*)?${STOP}`, "gi"), group: 0 },
  { re: new RegExp(String.raw`\]\(\s*<?([^\s()<>]+?\.(?:${FILE_EXT}))>?(?:\s+"[^"]*")?\s*\)`, "gi"), group: 1 },
  { re: /`([^`\n]{1,300})`/g, group: 1, endsChecked: true },
  { re: new RegExp(String.raw`(?:^|(?<=[\s(\[\x60'"<:]))([~/]${NOT_IN_PATH}*?\.(?:${FILE_EXT}))${STOP}`, "gi"), group: 1 },
  { re: new RegExp(String.raw`(?:^|(?<=[\s(\[\x60'"<]))([A-Za-z]:\\${NOT_IN_PATH}*?\.(?:${FILE_EXT}))${STOP}`, "gi"), group: 1 },
];

const ENDS_IN_EXTENSION = new RegExp(String.raw`\.(?:${FILE_EXT})$`, "i");
const OTHER_SCHEME = /^[a-z][a-z0-9+.-]+:/i;
const ANY_ADDRESS = /(?<![a-z0-9+.-])[a-z][a-z0-9+.-]+:\/\/[^\s<>"'`()[\]]*/gi;
const PREVIEWABLE_WEB = new Set(["image", "video", "audio", "pdf"]);

export function detectFileMentions(text: string, limit = 24): string[] {
  if (!text || text.length > MAX_TEXT) return [];
  const found: string[] = [];
  for (const { re, group, endsChecked } of PATTERNS) {
    for (const match of text.matchAll(re)) {
      const raw = match[group];
      if (raw === undefined) continue;
      if (endsChecked && !ENDS_IN_EXTENSION.test(raw.trim())) continue;
      const candidate = raw.trim().replace(/[.,;:!?]+$/, "");
      if (candidate === "" || candidate.length > MAX_CANDIDATE || found.includes(candidate)) continue;
      if (isWebUrl(candidate)) {
        if (!PREVIEWABLE_WEB.has(fileKind(candidate))) continue;
      } else if (OTHER_SCHEME.test(candidate)) {
        continue;
      }
      found.push(candidate);
    }
  }
  // Every address in the text counts, also those not offered: the rest of
  // "https://host/page.html" after its colon is no local path.
  const addresses = [...found.filter(isWebUrl), ...(text.match(ANY_ADDRESS) ?? [])];
  return found.filter((ref) => isWebUrl(ref) || !addresses.some((url) => url.includes(ref))).slice(0, limit);
}
