// Set-aside prompts with all their context, kept in local storage, newest
// first, and what a stash row says about its item.
import { baseName } from "../../ui";
import type { AttachedFile } from "./attachFiles";
import { cut, MAX_THREADS, type BroughtThread } from "./mentions";
import { MAX_FILES } from "./pastePaths";
import { MAX_QUOTES, QUOTE_LIMIT, type Quote } from "./quotes";

export const STASH_KEY = "tavro.stash";
const MAX_ITEMS = 50;
const TEXT_LIMIT = 20_000;

export type StashThread = Omit<BroughtThread, "at">;
export type StashItem = { id: string; at: number; text: string; files: AttachedFile[]; cites: Quote[]; threads: StashThread[]; bot_id: string };
export type BoxContents = { text: string; files: AttachedFile[]; quotes: Quote[]; threads: BroughtThread[] };

const random4 = () => Array.from({ length: 4 }, () => Math.floor(Math.random() * 36).toString(36)).join("");

export const isEmptyBox = (box: BoxContents) => box.text.trim() === "" && !box.files.length && !box.quotes.length && !box.threads.length;

export function stashItem(box: BoxContents, botId: string, now = Date.now()): StashItem {
  return {
    id: `s${now.toString(36)}${random4()}`,
    at: now,
    text: box.text.slice(0, TEXT_LIMIT),
    files: box.files.filter((f) => f.path).slice(0, MAX_FILES).map((f) => ({ path: f.path, name: f.name || baseName(f.path), ...(f.kind ? { kind: f.kind } : {}) })),
    cites: box.quotes.slice(0, MAX_QUOTES).map((q) => ({ id: q.id, text: q.text.slice(0, QUOTE_LIMIT), mid: q.mid ?? null })),
    threads: box.threads.slice(0, MAX_THREADS).map((t) => ({ bot_id: t.bot_id, run: t.run, title: t.title, bot_name: t.bot_name || "", own: Boolean(t.own) })),
    bot_id: botId,
  };
}

export function readStash(storage: Pick<Storage, "getItem"> | undefined = safeStorage()): StashItem[] {
  try {
    const list = JSON.parse(storage?.getItem(STASH_KEY) ?? "[]");
    return Array.isArray(list) ? list.filter((i) => i && typeof i.id === "string") : [];
  } catch {
    return [];
  }
}

/** Writes the stash; false when storage is full or blocked. */
export function writeStash(list: StashItem[], storage: Pick<Storage, "setItem"> | undefined = safeStorage()): boolean {
  try {
    if (!storage) return false;
    storage.setItem(STASH_KEY, JSON.stringify(list.slice(0, MAX_ITEMS)));
    return true;
  } catch {
    return false;
  }
}

/** The stash with the item put first (one with the same id replaced). */
export const withItem = (list: StashItem[], item: StashItem) => [item, ...list.filter((i) => i.id !== item.id)].slice(0, MAX_ITEMS);

export function stashTitle(item: StashItem): string {
  const line = item.text.split("\n").find((l) => l.trim() !== "");
  if (line) return cut(line.trim(), 70);
  if (item.cites[0]) return `Quote: ${cut(item.cites[0].text, 60)}`;
  if (item.threads[0]) return `Thread: ${item.threads[0].title}`;
  if (item.files[0]) return item.files[0].name;
  return "Empty";
}

const count = (n: number, word: string) => (n ? [`${n} ${word}${n === 1 ? "" : "s"}`] : []);

/** "2 files, 1 quote · " or nothing. */
export function stashCounts(item: StashItem): string {
  const parts = [...count(item.files.length, "file"), ...count(item.cites.length, "quote"), ...count(item.threads.length, "thread")];
  return parts.length ? `${parts.join(", ")} · ` : "";
}

function safeStorage(): Storage | undefined {
  try {
    return localStorage;
  } catch {
    return undefined;
  }
}
