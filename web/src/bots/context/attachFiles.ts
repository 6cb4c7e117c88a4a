// Files attached to the message being written: at most ten, unique by path,
// added from what bots_attach placed, its per-file errors shown as one notice.
import type { BotsCall } from "../../api/commandCall";
import { MAX_FILES } from "./pastePaths";

export type AttachedFile = { path: string; name: string; kind?: string };

export function mergeAttached(list: AttachedFile[], added: AttachedFile[]): AttachedFile[] {
  const out = [...list];
  for (const f of added) if (f?.path && !out.some((o) => o.path === f.path)) out.push(f);
  return out.slice(0, MAX_FILES);
}

/** Attaches paths (and data files) to the bot; answers the new list and the notice to show, if any. */
export async function attachPaths(
  call: BotsCall, botId: string, list: AttachedFile[], paths: string[], files: { name: string; data: string }[] = [],
): Promise<{ files: AttachedFile[]; notice: string | null }> {
  try {
    const answer = await call("bots_attach", { id: botId, paths, files });
    const errors: string[] = Array.isArray(answer?.errors) ? answer.errors : [];
    return { files: mergeAttached(list, Array.isArray(answer?.files) ? answer.files : []), notice: errors.length ? errors.join(". ") : null };
  } catch (e) {
    return { files: list, notice: e instanceof Error && e.message ? e.message : "That file could not be attached." };
  }
}
