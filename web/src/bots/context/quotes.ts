// Quotes of earlier replies that go with the next message: how they are
// kept in the box, how each becomes a "> " block when sent, and how a sent
// message is split back into its quote boxes and body.
import { cut } from "./mentions";

export const MAX_QUOTES = 8;
export const QUOTE_LIMIT = 4_000;

export type Quote = { id: string; text: string; mid: string | null };

let made = 0;
export const quoteId = (now = Date.now()) => `c${now.toString(36)}${made++}`;

/** Adds a quote unless one with the same text is there; the oldest go past eight. */
export function addQuote(list: Quote[], text: string, mid: string | null, now = Date.now()): Quote[] {
  const trimmed = text.trim();
  if (!trimmed || list.some((q) => q.text === trimmed)) return list;
  return [...list, { id: quoteId(now), text: trimmed, mid }].slice(-MAX_QUOTES);
}

/** One quote as "> " lines, or null when nothing but blanks would go. */
export function quoteBlock(text: string): string | null {
  const lines = text.replace(/\r\n?/g, "\n").replace(/\u00a0/g, " ").split("\n").map((l) => l.replace(/[ \t]+$/, ""));
  while (lines.length && lines[0] === "") lines.shift();
  while (lines.length && lines[lines.length - 1] === "") lines.pop();
  const block = lines.map((l) => (l === "" ? ">" : `> ${l}`)).join("\n");
  return /^[>\s]*$/.test(block) ? null : block;
}

/** A quote chip's text: blanks collapsed, cut to 60 characters. */
export function quoteChipText(text: string): string {
  return cut(text.replace(/\s+/g, " ").trim(), 60);
}

export type SentParts = { quotes: string[]; body: string };

/** A sent message's leading quote lines as boxes (a blank line ends one) and the body after them. */
export function splitSent(text: string): SentParts {
  const lines = text.split("\n");
  const quotes: string[] = [];
  let box: string[] | null = null;
  let i = 0;
  for (; i < lines.length; i++) {
    const line = lines[i];
    const quoted = /^\s*>/.exec(line);
    if (quoted) {
      box ??= [];
      box.push(line.replace(/^\s*> ?/, ""));
      continue;
    }
    if (line.trim() === "") {
      if (box) quotes.push(box.join("\n"));
      box = null;
      continue;
    }
    break;
  }
  if (box) quotes.push(box.join("\n"));
  const body = lines.slice(i).join("\n");
  return { quotes, body: quotes.length ? body.trim() : text };
}
