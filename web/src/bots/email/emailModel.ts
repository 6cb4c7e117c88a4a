// Address lists and the edited check of a prepared email.
import type { EmailEdits as EmailFields } from "./emailEdits";

export type EmailDraft = { to?: string[]; cc?: string[]; subject?: string; body?: string };

/** Splits a typed list at commas or semicolons; blanks around entries go, empty entries too. */
export function parseAddresses(text: string): string[] {
  return text.split(/[,;]\s*/).map((a) => a.trim()).filter(Boolean);
}

export const sameList = (a: string[] | undefined, b: string[] | undefined) => (a ?? []).join(",") === (b ?? []).join(",");

/** The name before the angle brackets, quotes removed, else the whole text. */
export function displayName(address: string): string {
  const angle = address.indexOf("<");
  const name = angle >= 0 ? address.slice(0, angle).trim().replace(/^["']+|["']+$/g, "").trim() : "";
  return name || address.trim();
}

/** The text in the angle brackets, else the text when it holds "@", else "". */
export function addressPart(address: string): string {
  const m = /<([^>]*)>/.exec(address);
  if (m) return m[1].trim();
  return address.includes("@") ? address.trim() : "";
}

export function isEditedDraft(bot: EmailDraft, now: EmailFields): boolean {
  return now.body !== (bot.body ?? "") || now.subject !== (bot.subject ?? "") || !sameList(now.to, bot.to) || !sameList(now.cc, bot.cc);
}
