// The composer's rules apart from React: unsent texts per bot and thread,
// what Enter does while a run works, recalling earlier messages with the
// arrow keys, and when to warm the bot up.
import { writeStored } from "../../api/preferences";
import { type BusyMode } from "../../api/replyPrefs";
import { readStoredObject } from "./chatPrefs";
import { quoteBlock } from "../context/quotes";

const DRAFTS_KEY = "tavro.drafts";
export const DRAFT_LIMIT = 20_000;
export const PREWARM_GAP_MS = 60_000;

export const boxKey = (botId: string, threadKey: string | null) => `${botId}:${threadKey ?? "main"}`;

const readDrafts = () => readStoredObject<string>(DRAFTS_KEY);

export const readDraft = (key: string) => {
  const v = readDrafts()[key];
  return typeof v === "string" ? v : "";
};

export function writeDraft(key: string, text: string): void {
  const drafts = readDrafts();
  if (text.trim() === "") delete drafts[key];
  else drafts[key] = text.slice(0, DRAFT_LIMIT);
  writeStored(DRAFTS_KEY, JSON.stringify(drafts));
}

/** The message text: each quote as "> " lines, then the typed text, joined by blank lines. */
export function messageText(quotes: string[], typed: string): string {
  const blocks = quotes.map(quoteBlock).filter((b): b is string => b !== null);
  const text = typed.trim();
  return [...blocks, ...(text ? [text] : [])].join("\n\n");
}

export const otherMode = (mode: BusyMode): BusyMode => (mode === "queue" ? "steer" : "queue");

export type EnterKey = { shift: boolean; mod: boolean; composing: boolean };
export type EnterOutcome = { act: "newline" | "nothing" | "send"; mode: BusyMode | null };

/** What Enter does: Shift makes a new line; while running an empty box does nothing; Cmd or Ctrl picks the other mode. */
export function enterOutcome(key: EnterKey, running: boolean, hasContent: boolean, busyMode: BusyMode, mentionOpen: boolean): EnterOutcome {
  if (key.shift || key.composing) return { act: "newline", mode: null };
  if (mentionOpen || !hasContent) return { act: "nothing", mode: null };
  if (!running) return { act: "send", mode: null };
  return { act: "send", mode: key.mod ? otherMode(busyMode) : busyMode };
}

/** The user's own earlier texts for recall: not from another bot, not blank, repeats dropped, the last 50, oldest first. */
export function historyOf(messages: { role: string; text?: string; data?: Record<string, any> | null }[]): string[] {
  const out: string[] = [];
  for (const m of messages) {
    if (m.role !== "user" || m.data?.from_bot || !m.text?.trim()) continue;
    if (out.at(-1) !== m.text) out.push(m.text);
  }
  return out.slice(-50);
}

export type Recall = { index: number; text: string | null };

/**
 * One arrow key in the box. `index` counts back from the newest entry (-1:
 * not browsing); the answer's text is what the box shows, or null when the
 * key should move the caret as usual.
 */
export function recall(key: "ArrowUp" | "ArrowDown", history: string[], index: number, text: string, hasFiles: boolean): Recall {
  if (history.length === 0) return { index: -1, text: null };
  let at = index;
  if (at >= 0 && text !== history[history.length - 1 - at]) at = -1;
  if (at < 0) {
    if (key !== "ArrowUp" || text !== "" || hasFiles) return { index: -1, text: null };
    return { index: 0, text: history[history.length - 1] };
  }
  if (key === "ArrowUp") {
    if (at + 1 >= history.length) return { index: at, text: history[history.length - 1 - at] };
    return { index: at + 1, text: history[history.length - 2 - at] };
  }
  if (at === 0) return { index: -1, text: "" };
  return { index: at - 1, text: history[history.length - at] };
}

export function placeholderText(bot: { name: string } | null, running: boolean, mode: BusyMode, given?: string): string {
  if (given) return given;
  if (!bot) return "Message";
  if (running)
    return mode === "steer"
      ? "Redirect this task, or type @ for a bot or thread"
      : "Add to this task, or type @ for a bot or thread";
  return `Ask ${bot.name} anything, or type @ for a bot or thread`;
}

export const busyStrip = (status: string | null | undefined) => /busy|in line/i.test(status ?? "");

type ModelChoice = { id: string; label?: string; allowed?: boolean; recommended?: boolean };
type Provider = { id: string; own?: boolean; here?: boolean; allowed?: boolean; models?: ModelChoice[] };
export type ModelInfo = { settings?: { mode?: string; preset?: string | null }; providers?: Provider[] } | null;
export type LocalPick = { provider: string; model: string; label: string };

const runsHere = (p: Provider | undefined) => Boolean(p?.own && p.here);

/**
 * The model on this computer the busy strip offers instead of a busy open
 * model server: the recommended allowed model of an own server that runs
 * here, else its first allowed one; none while the bot already runs here or
 * does not run on an open model at all.
 */
export function localPick(info: ModelInfo): LocalPick | null {
  const providers = info?.providers ?? [];
  if (info?.settings?.mode !== "open_model" || runsHere(providers.find((p) => p.id === info.settings?.preset))) return null;
  for (const p of providers) {
    if (!runsHere(p) || !p.allowed) continue;
    const allowed = (p.models ?? []).filter((m) => m.allowed);
    const model = allowed.find((m) => m.recommended) ?? allowed[0];
    if (model) return { provider: p.id, model: model.id, label: model.label || model.id };
  }
  return null;
}

/** The Auto switch's tooltip: the bot's default in the main chat, the thread's own value in a thread. */
export function autoTooltip(name: string, inThread: boolean, on: boolean, own: boolean, botDefault: boolean): string {
  const acts = on ? "acts without asking you first" : "asks before acting";
  if (!inThread) return `${name}'s default for new threads: ${acts}. Open a thread to change it there only.`;
  const rest = own ? `New threads use ${name}'s default (${botDefault ? "on" : "off"}).` : `Follows ${name}'s default until you switch it here.`;
  return `Only for this thread: ${acts}. ${rest}`;
}
