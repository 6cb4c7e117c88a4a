// The file routines behind previews. They call the preview commands
// directly: these commands belong to the page's viewers, not to a screen.
import { api } from "../api/apiObject";
import { invoke } from "../api/bridge";
import { HAS_DESKTOP_SHELL } from "../api/commandCall";
import { chooseSaveTarget } from "../api/windowControls";
import { baseName, type FileKind, fileKind, isWebUrl, localFileUrl } from "./fileNames";

export type ResolvedFile = {
  input: string;
  exists: true;
  remote?: true;
  path: string;
  name: string;
  kind: FileKind;
  size?: number;
  modified?: number;
};

type StatEntry = { input: string; exists: boolean; path?: string; name?: string; size?: number; modified?: number };

const STAT_CACHE_LIMIT = 400;
const statCache = new Map<string, Promise<StatEntry[]>>();

function statPaths(paths: string[], bases: string[]): Promise<StatEntry[]> {
  const key = JSON.stringify([paths, bases]);
  let answer = statCache.get(key);
  if (!answer) {
    answer = invoke<unknown>("preview_stat", { paths, bases }).then(
      (list) => (Array.isArray(list) ? (list as StatEntry[]) : []),
      () => [],
    );
    statCache.set(key, answer);
    if (statCache.size > STAT_CACHE_LIMIT) statCache.clear();
  }
  return answer;
}

export async function resolveFileRefs(refs: string[], bases: string[]): Promise<ResolvedFile[]> {
  const local = refs.filter((ref) => !isWebUrl(ref));
  const stats = HAS_DESKTOP_SHELL && local.length > 0 ? await statPaths(local, bases) : [];
  const found = new Map<string, StatEntry>();
  for (const entry of stats) if (entry?.exists && typeof entry.path === "string") found.set(entry.input, entry);
  const seen = new Set<string>();
  const resolved: ResolvedFile[] = [];
  for (const ref of refs) {
    let file: ResolvedFile;
    if (isWebUrl(ref)) {
      file = { input: ref, exists: true, remote: true, path: ref, name: baseName(ref.split(/[?#]/)[0]), kind: fileKind(ref) };
    } else {
      const entry = found.get(ref);
      if (!entry?.path) continue;
      const name = entry.name ?? baseName(entry.path);
      file = { input: ref, exists: true, path: entry.path, name, kind: fileKind(name), size: entry.size, modified: entry.modified };
    }
    if (seen.has(file.path)) continue;
    seen.add(file.path);
    resolved.push(file);
  }
  return resolved;
}

export async function openPreviewTarget(target: string): Promise<void> {
  // Both commands answer a failure to open as ok false rather than rejecting.
  const answer = isWebUrl(target)
    ? await api.openExternal(target)
    : await invoke<{ ok?: boolean; error?: string }>("preview_open", { path: target });
  if (answer?.ok === false) throw new Error(answer.error || "Could not open it.");
}

export function revealPath(path: string): Promise<unknown> {
  return invoke("reveal_path", { path });
}

export async function previewThumb(path: string, size = 900): Promise<string | null> {
  if (!HAS_DESKTOP_SHELL) return null;
  try {
    const answer = await invoke<{ ok?: boolean; path?: string }>("preview_thumb", { path, size });
    return answer?.ok === true && typeof answer.path === "string" ? answer.path : null;
  } catch {
    return null;
  }
}

export async function saveFileAs(path: string): Promise<string | null> {
  const to = await chooseSaveTarget(baseName(path));
  if (to === null) return null;
  let answer: { ok?: boolean; path?: string; error?: string } | null;
  try {
    answer = await invoke("preview_save_as", { from: path, to });
  } catch {
    answer = null;
  }
  if (answer?.ok === true) return answer.path ?? to;
  throw new Error(answer?.error || "Could not save it.");
}

export type TextHead = { text: string; truncated: boolean; total: number | null };

export async function readTextHead(path: string, limit = 2 * 1024 * 1024): Promise<TextHead> {
  const response = await fetch(localFileUrl(path), { headers: { Range: `bytes=0-${limit - 1}` } });
  if (!response.ok && response.status !== 206) {
    throw new Error(response.status === 403 ? "Tavro can't open this file." : "Could not read this file.");
  }
  const text = await response.text();
  const range = response.headers.get("Content-Range");
  const after = range && range.includes("/") ? Number(range.split("/")[1]) : NaN;
  const total = Number.isFinite(after) ? after : null;
  return { text, truncated: (total !== null && total > limit) || text.length >= limit, total };
}
