// Typing "@" in the message box: which query is typed, which bots and
// threads it offers, and what taking one does to the text and the list of
// brought-in threads.
export const MAX_THREADS = 3;
const MAX_BOTS = 6;

export type BroughtThread = { bot_id: string; run: string; title: string; bot_name: string; own: boolean; at?: number };
export type MentionBot = { id: string; name: string; role?: string };
export type Mention = { start: number; query: string };

/** The "@" query that ends at the caret: an "@" at the start or after a blank, then no blanks and no "@". */
export function mentionAt(text: string, caret: number): Mention | null {
  const m = /(^|\s)@([^\s@]*)$/.exec(text.slice(0, caret));
  return m ? { start: m.index + m[1].length, query: m[2] } : null;
}

const squash = (s: string) => s.toLowerCase().replace(/\s+/g, "");

export function mentionBots(bots: MentionBot[], currentId: string | null, query: string): MentionBot[] {
  const q = query.toLowerCase();
  return bots.filter((b) => b.id !== currentId && squash(b.name).includes(q)).slice(0, MAX_BOTS);
}

const sameThread = (a: { bot_id: string; run: string }, b: { bot_id: string; run: string }) => a.bot_id === b.bot_id && a.run === b.run;

/** Offered threads: not the thread being written in, not one already brought in. */
export function mentionThreads(found: BroughtThread[], botId: string | null, threadKey: string | null, brought: BroughtThread[]): BroughtThread[] {
  return found.filter((t) => !(t.bot_id === botId && t.run === threadKey) && !brought.some((b) => sameThread(b, t)));
}

export type Taken = { text: string; caret: number };

/** Taking a bot puts "@Name " in place of the query. */
export function takeBot(text: string, caret: number, mention: Mention, bot: MentionBot): Taken {
  const put = `@${bot.name.replace(/\s+/g, "")} `;
  return { text: text.slice(0, mention.start) + put + text.slice(caret), caret: mention.start + put.length };
}

/** Taking a thread removes the "@" and the query; the thread joins the list, the last three kept. */
export function takeThread(text: string, caret: number, mention: Mention, list: BroughtThread[], thread: BroughtThread): Taken & { threads: BroughtThread[] } {
  const threads = list.some((t) => sameThread(t, thread)) ? list : [...list, thread].slice(-MAX_THREADS);
  return { text: text.slice(0, mention.start) + text.slice(caret), caret: mention.start, threads };
}

/** The "@" the tool inserts at the caret, with a blank before it when needed. */
export function insertAt(text: string, caret: number): Taken {
  const before = text.slice(0, caret);
  const put = before === "" || /\s$/.test(before) ? "@" : " @";
  return { text: before + put + text.slice(caret), caret: caret + put.length };
}

export const cut = (text: string, n: number) => (text.length > n ? `${text.slice(0, n - 1)}…` : text);
