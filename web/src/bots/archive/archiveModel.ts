// The rows of the archived threads screen and the words it says about them.
// The server answers every bot's closed and finished threads, newest first,
// each with its bot id; a finished one that is not closed is a row only when
// the settle rule has made it go quiet.
import { errorText } from "../../api/commandCall";
import { goesQuiet } from "../data/threadSplit";

export type ArchivedRow = { run: string; runs: string[]; title: string; at: number; bot_id: string; why: "closed" | "quiet" };
export type ArchiveTab = "all" | "closed" | "quiet";

export function archiveRows(answer: any, now: number, settleDays: number): ArchivedRow[] {
  const threads: any[] = Array.isArray(answer?.threads) ? answer.threads : [];
  return threads
    .filter((t) => typeof t?.run === "string" && typeof t?.bot_id === "string")
    .filter((t) => t.closed !== false || (t.held !== true && goesQuiet(
      { done: t.status === "done", busy: t.status === "live" || t.status === "queued", unread: t.unread === true, at: Number(t.at) || 0, open: false },
      now, settleDays)))
    .map((t): ArchivedRow => ({
      run: t.run,
      runs: Array.isArray(t.runs) ? t.runs : [],
      title: typeof t.title === "string" ? t.title : "",
      at: typeof t.at === "number" ? t.at : 0,
      bot_id: t.bot_id,
      why: t.closed === false ? "quiet" : "closed",
    }))
    .sort((a, b) => b.at - a.at);
}

/** Every word of the query occurs in the title and bot name joined by a blank. */
export function matchesWords(row: ArchivedRow, botName: string, query: string): boolean {
  const words = query.toLowerCase().split(/\s+/).filter(Boolean);
  const text = `${row.title} ${botName}`.toLowerCase();
  return words.every((w) => text.includes(w));
}

const KNOWN_ERRORS: Record<string, string> = {
  thread_busy: "That thread is working or waiting on you. Stop it first.",
  thread_paused: "That thread is paused for a usage limit. Cancel the retry in the chat first.",
  thread_not_found: "That thread is gone already.",
};

export function archiveError(e: unknown): string {
  const raw = e instanceof Error ? e.message : "";
  return KNOWN_ERRORS[raw] ?? (raw ? errorText(e) : "Something went wrong");
}

export function deletedNotice(answer: any): string {
  const n = answer?.deleted;
  if (typeof n !== "number") return "Deleted";
  return `Deleted. ${n} ${n === 1 ? "message" : "messages"} removed.`;
}
