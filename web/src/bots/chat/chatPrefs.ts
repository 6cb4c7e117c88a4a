// What the chat keeps per reply and thread: which replies were opened, the
// reply split, the quick-answer test and the pending outputs per thread.
import { readStored, writeStored } from "../../api/preferences";
import type { BotMessage } from "../data/threadModel";

const OPEN_KEY = "tavro.briefOpen";
export const OPEN_KEPT = 400;

/** A JSON object kept under a storage key; anything unreadable reads as empty. */
export function readStoredObject<T>(key: string): Record<string, T> {
  try {
    const parsed = JSON.parse(readStored(key) ?? "{}");
    return parsed && typeof parsed === "object" && !Array.isArray(parsed) ? parsed : {};
  } catch {
    return {};
  }
}

const readOpen = () => readStoredObject<boolean>(OPEN_KEY);

export function replyOpened(id: number | string): boolean | undefined {
  const v = readOpen()[String(id)];
  return typeof v === "boolean" ? v : undefined;
}

export function setReplyOpened(id: number | string, open: boolean): void {
  const stored = readOpen();
  delete stored[String(id)];
  stored[String(id)] = open;
  const keys = Object.keys(stored);
  for (const key of keys.slice(0, Math.max(0, keys.length - OPEN_KEPT))) delete stored[key];
  writeStored(OPEN_KEY, JSON.stringify(stored));
}

// Markers the bot writes for the page: a title or commit line, and the cut
// between the brief and its details.
const TITLE_MARKER = /\[\[\s*(?:title|commit)\s*:[^\]]*\]\][ \t]*/gi;
const OPEN_TAIL = /\[\[[^\]]*$/;
const DETAILS = /[ \t]*\[\[\s*details\s*\]\][ \t]*/gi;

/** The text without title and commit markers and without a marker still streaming in. */
export function stripMarkers(text: string): string {
  return text.replace(TITLE_MARKER, "").replace(OPEN_TAIL, "");
}

export function splitReply(text: string): { brief: string | null; details: string } {
  const clean = stripMarkers(text ?? "");
  let last: RegExpExecArray | null = null;
  for (const m of clean.matchAll(DETAILS)) last = m as RegExpExecArray;
  if (!last) return { brief: null, details: clean };
  const brief = clean.slice(0, last.index).replace(DETAILS, " ").trim();
  const details = clean.slice(last.index + last[0].length).replace(DETAILS, " ").trim();
  return { brief: brief === "" ? null : brief, details };
}

export type QuestionCardData = { status?: string | null; mode?: string; options?: unknown[] };

/** A question that one of up to four short buttons can answer. */
export function quickAnswers(card: QuestionCardData | null | undefined): boolean {
  if (!card) return false;
  if (card.status && card.status !== "pending") return false;
  if (card.mode === "multi" || card.mode === "many") return false;
  const options = Array.isArray(card.options) ? card.options : [];
  return options.length >= 1 && options.length <= 4 && options.every((o) => String(o).length <= 28);
}

export type PendingOutputs = {
  emails?: { message_id: number }[];
  content?: { run_id: string }[];
  files?: { run_id: string; files?: unknown[]; other?: unknown[] }[];
  code?: { run_id: string; files?: unknown[]; other?: unknown[]; ahead?: unknown }[];
};
export type ThreadOutputs = { emails: unknown[]; content: unknown[]; files: unknown[]; code: unknown[] };

const filled = (list: unknown) => Array.isArray(list) && list.length > 0;

export function outputsByThread(
  outputs: PendingOutputs,
  messages: BotMessage[],
  jobKey: (m: BotMessage) => string | null,
): Map<string, ThreadOutputs> {
  const byId = new Map(messages.map((m) => [m.id, m]));
  const firstOfRun = new Map<string, BotMessage>();
  for (const m of messages) if (m.role !== "user" && m.run_id && !firstOfRun.has(m.run_id)) firstOfRun.set(m.run_id, m);
  const out = new Map<string, ThreadOutputs>();
  const put = (m: BotMessage | undefined, list: keyof ThreadOutputs, item: unknown) => {
    const key = m ? jobKey(m) : null;
    if (!key) return;
    if (!out.has(key)) out.set(key, { emails: [], content: [], files: [], code: [] });
    out.get(key)![list].push(item);
  };
  for (const e of outputs.emails ?? []) put(byId.get(e.message_id), "emails", e);
  for (const c of outputs.content ?? []) put(firstOfRun.get(c.run_id), "content", c);
  for (const f of outputs.files ?? []) if (filled(f.files) || filled(f.other)) put(firstOfRun.get(f.run_id), "files", f);
  for (const c of outputs.code ?? [])
    if (filled(c.files) || filled(c.other) || c.ahead) put(firstOfRun.get(c.run_id), "code", c);
  return out;
}
