// The files under a chat message: what its text and attachments mention, and
// for a bot's reply what the bot wrote in its folder while answering.
import { useEffect, useState } from "react";
import { callBotsRoute, HAS_DESKTOP_SHELL } from "../../api";
import { baseName, detectFileMentions, type FileKind, fileKind, resolveFileRefs } from "../../ui";
import type { BotMessage } from "../data/threadModel";

export type FileEntry = {
  path: string;
  url?: string;
  name: string;
  kind: FileKind;
  remote?: boolean;
  size?: number;
  modified?: number;
  rel?: string;
  written?: true;
};

export type OutputWindow = { since: number; until: number };
export type FilesBot = { id: string; name?: string; folder?: string | null };

const HOUR = 3_600_000;
const OUTPUTS_LIMIT = 40;
const OUTPUT_CACHE_LIMIT = 300;
const OUTPUT_KINDS = new Set<FileKind>(["image", "video", "audio", "html", "pdf", "doc", "table", "markdown"]);

/** The time window in which each bot message's written files were made, by message id. */
export function outputWindows(messages: readonly BotMessage[]): Map<number, OutputWindow> {
  const windows = new Map<number, OutputWindow>();
  messages.forEach((m, i) => {
    if (m.role !== "bot" || (m.data?.streaming && !m.data?.status)) return;
    const at = m.created_at ?? 0;
    const previous = i > 0 ? messages[i - 1].created_at ?? 0 : at - HOUR;
    windows.set(m.id, { since: Math.max(previous, at - 6 * HOUR), until: i < messages.length - 1 ? messages[i + 1].created_at ?? 0 : 0 });
  });
  return windows;
}

type Output = { path?: string; name?: string; kind?: string; modified?: number; size?: number; url?: string };

const outputCache = new Map<string, Promise<Output[]>>();

function writtenOutputs(botId: string, win: OutputWindow): Promise<Output[]> {
  const key = `${botId}:${Math.floor(win.since / 1000)}:${Math.floor(win.until / 1000)}`;
  let answer = outputCache.get(key);
  if (!answer) {
    answer = callBotsRoute("bots_outputs", { id: botId, since: win.since, until: win.until, limit: OUTPUTS_LIMIT }).then(
      (data) => (Array.isArray(data?.files) ? (data.files as Output[]) : []),
      () => [],
    );
    outputCache.set(key, answer);
    while (outputCache.size > OUTPUT_CACHE_LIMIT) outputCache.delete(outputCache.keys().next().value!);
  }
  return answer;
}

// Only a file made inside the message's window was written while answering,
// whatever else the route lists.
const madeWithin = (o: Output, win: OutputWindow | null) =>
  win !== null && typeof o.modified === "number" && o.modified >= win.since && (win.until === 0 || o.modified <= win.until);

export function mentionsOf(text: string, attachments: readonly string[]): string[] {
  return [...new Set([...attachments, ...detectFileMentions(text)])];
}

export async function messageFiles(
  bot: FilesBot | null, text: string, attachments: readonly string[], win: OutputWindow | null,
): Promise<FileEntry[]> {
  const mentions = mentionsOf(text, attachments);
  const bases = bot?.folder ? [bot.folder, `${bot.folder}/files`] : [];
  const [resolved, outputs] = await Promise.all([
    mentions.length > 0 ? resolveFileRefs(mentions, bases).catch(() => []) : Promise.resolve([]),
    HAS_DESKTOP_SHELL && bot && win ? writtenOutputs(bot.id, win) : Promise.resolve([]),
  ]);
  const entries: FileEntry[] = resolved.map((f) => ({ path: f.path, name: f.name, kind: f.kind, remote: f.remote, size: f.size, modified: f.modified }));
  const seen = new Set(entries.map((e) => e.path));
  const written = outputs
    .filter((o): o is Output & { path: string } => typeof o?.path === "string" && o.path !== "")
    .map((o) => ({ ...o, kind: (o.kind as FileKind) || fileKind(o.path) }))
    .filter((o) => OUTPUT_KINDS.has(o.kind) && !seen.has(o.path) && madeWithin(o, win))
    .sort((a, b) => (a.modified ?? 0) - (b.modified ?? 0));
  for (const o of written) {
    entries.push({
      path: o.path, url: o.url, name: baseName(o.name || o.path), kind: o.kind, size: o.size, modified: o.modified,
      rel: o.name, written: true,
    });
  }
  return entries;
}

/** The message's files once `enabled`; a lookup that answers after its inputs changed is dropped. */
export function useMessageFiles(
  bot: FilesBot | null, text: string, attachments: readonly string[], win: OutputWindow | null, enabled: boolean,
): FileEntry[] | null {
  const [files, setFiles] = useState<FileEntry[] | null>(null);
  const key = JSON.stringify([bot?.id ?? null, bot?.folder ?? null, text, attachments, win]);
  useEffect(() => {
    setFiles(null);
    if (!enabled) return;
    let current = true;
    messageFiles(bot, text, attachments, win).then((list) => current && setFiles(list), () => current && setFiles([]));
    return () => {
      current = false;
    };
  }, [key, enabled]);
  return files;
}
