// The earlier messages of an email thread above a prepared reply: who
// wrote each, its snippet, and which show before the user asks for all.
import { addressPart, displayName } from "./emailModel";

export type ThreadMessage = { from?: string; text?: string; date?: string };
export type ThreadSlot = { kind: "message"; index: number } | { kind: "earlier"; count: number };

export const isMine = (m: ThreadMessage, draftFrom: string | undefined) => {
  const mine = addressPart(draftFrom ?? "").toLowerCase();
  return mine !== "" && addressPart(m.from ?? "").toLowerCase() === mine;
};

export const senderName = (m: ThreadMessage, draftFrom: string | undefined) =>
  isMine(m, draftFrom) ? "You" : displayName(m.from ?? "") || "Someone";

/** The text without quoted lines and blank lines, on one line, at most 240 characters. */
export function threadSnippet(text: string | undefined): string {
  return (text ?? "").split("\n").map((l) => l.trim()).filter((l) => l && !l.startsWith(">")).join(" ").slice(0, 240);
}

/** With more than four messages: the first, a line for those between, and the last two. */
export function threadSlots(count: number, showAll: boolean): ThreadSlot[] {
  const all = Array.from({ length: count }, (_, index) => ({ kind: "message" as const, index }));
  if (count <= 4 || showAll) return all;
  return [all[0], { kind: "earlier", count: count - 3 }, all[count - 2], all[count - 1]];
}
