// What a message carries besides its text, held for the message box: quotes
// (from the "tavro:cite" event), brought-in threads and bots (typing "@"),
// files from the attach dialog, and the stash (Cmd or Ctrl with S).
import { type KeyboardEvent, type RefObject, useEffect, useReducer, useRef, useState } from "react";
import { chooseFiles } from "../../api/windowControls";
import { platformKind } from "../../ui";
import type { BotsCall } from "../../api/commandCall";
import { type AttachedFile, attachPaths } from "./attachFiles";
import { type BroughtThread, insertAt, type MentionBot, mentionAt, mentionBots, mentionThreads, takeBot, takeThread } from "./mentions";
import { addQuote, QUOTE_LIMIT, type Quote } from "./quotes";
import { isEmptyBox, readStash, type StashItem, stashItem, withItem, writeStash } from "./stash";

export const CITE_EVENT = "tavro:cite";
const PICK_DELAY_MS = 110;
export const DIALOG_NOTICE_MS = 2_500;

type Options = {
  bot: { id: string; name: string } | null;
  call: BotsCall;
  box: RefObject<HTMLTextAreaElement | null>;
  boxKey: string | null;
  threadKey: string | null;
  allBots: MentionBot[];
  text: string;
  setText: (text: string) => void;
  files: AttachedFile[];
  setFiles: (update: (files: AttachedFile[]) => AttachedFile[]) => void;
  say: (text: string, ms?: number) => void;
};

export type MentionRow = { kind: "bot"; bot: MentionBot } | { kind: "thread"; thread: BroughtThread };

const modalOpen = () => Boolean(document.querySelector(".b-modal, .ip-modal"));

function focusAtEnd(box: RefObject<HTMLTextAreaElement | null>, at?: number) {
  setTimeout(() => {
    const el = box.current;
    if (!el) return;
    el.focus();
    const end = at ?? el.value.length;
    el.setSelectionRange(end, end);
  }, 0);
}

export function useComposerContext(o: Options) {
  const { bot, call, box } = o;
  const [quotes, setQuotes] = useState<Quote[]>([]);
  const [threads, setThreads] = useState<BroughtThread[]>([]);
  const [focused, setFocused] = useState(false);
  const [, bump] = useReducer((n: number) => n + 1, 0);
  const [found, setFound] = useState<BroughtThread[]>([]);
  const [dismissed, setDismissed] = useState<string | null>(null);
  const [highlight, setHighlight] = useState(0);
  const [stash, setStash] = useState<StashItem[] | null>(null);
  const picks = useRef(0);
  const latest = useRef(o);
  latest.current = o;
  const quotesRef = useRef(quotes);
  quotesRef.current = quotes;
  const threadsRef = useRef(threads);
  threadsRef.current = threads;
  const stashRef = useRef(stash);
  stashRef.current = stash;

  useEffect(() => {
    setQuotes([]);
    setThreads([]);
    setStash(null);
  }, [o.boxKey]);

  useEffect(() => {
    const onCite = (e: Event) => {
      const detail = (e as CustomEvent<{ text?: string; mid?: string | null }>).detail ?? {};
      if (typeof detail.text !== "string") return;
      setQuotes((list) => addQuote(list, detail.text!.slice(0, QUOTE_LIMIT), detail.mid == null ? null : String(detail.mid)));
      focusAtEnd(box);
    };
    window.addEventListener(CITE_EVENT, onCite);
    return () => window.removeEventListener(CITE_EVENT, onCite);
  }, []);

  const caret = focused && box.current ? box.current.selectionStart : o.text.length;
  const mention = bot ? mentionAt(o.text, caret) : null;
  const query = mention?.query ?? null;
  const mentionKey = mention ? `${mention.start}:${mention.query}` : null;

  useEffect(() => {
    setHighlight(0);
    if (dismissed !== null && dismissed !== mentionKey) setDismissed(null);
    const n = ++picks.current;
    if (query === null) {
      setFound([]);
      return;
    }
    const timer = setTimeout(() => {
      call("bots_threads_pick", { id: bot?.id ?? null, q: query }).then(
        (answer) => n === picks.current && setFound(Array.isArray(answer?.threads) ? answer.threads : []),
        () => n === picks.current && setFound([]),
      );
    }, PICK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [mentionKey, bot?.id]);

  const rows: MentionRow[] = mention && dismissed !== mentionKey
    ? [
      ...mentionBots(o.allBots, bot?.id ?? null, mention.query).map((b) => ({ kind: "bot" as const, bot: b })),
      ...mentionThreads(found, bot?.id ?? null, o.threadKey, threads).map((t) => ({ kind: "thread" as const, thread: t })),
    ]
    : [];

  const take = (row: MentionRow) => {
    if (!mention) return;
    if (row.kind === "bot") {
      const next = takeBot(o.text, caret, mention, row.bot);
      o.setText(next.text);
      focusAtEnd(box, next.caret);
      return;
    }
    const next = takeThread(o.text, caret, mention, threads, row.thread);
    setThreads(next.threads);
    o.setText(next.text);
    focusAtEnd(box, next.caret);
  };

  /** The list's keys; true when the key was the list's. */
  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>): boolean => {
    if (!rows.length) return false;
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      const step = e.key === "ArrowDown" ? 1 : -1;
      setHighlight((h) => (h + step + rows.length) % rows.length);
      return true;
    }
    if ((e.key === "Enter" && !e.shiftKey) || e.key === "Tab") {
      e.preventDefault();
      take(rows[highlight] ?? rows[0]);
      return true;
    }
    if (e.key === "Escape") {
      e.preventDefault();
      setDismissed(mentionKey);
      return true;
    }
    return false;
  };

  const insertMention = () => {
    const el = box.current;
    const at = el && focused ? el.selectionStart : o.text.length;
    const next = insertAt(o.text, at);
    o.setText(next.text);
    focusAtEnd(box, next.caret);
  };

  const attachFromDialog = async () => {
    if (!bot) return;
    let paths: string[];
    try {
      paths = await chooseFiles("Attach files");
    } catch {
      o.say("Attaching files works in the Tavro app.", DIALOG_NOTICE_MS);
      return;
    }
    if (paths.length) await attach(paths);
  };

  const attach = async (paths: string[]) => {
    const now = latest.current;
    if (!now.bot) return;
    const result = await attachPaths(now.call, now.bot.id, now.files, paths);
    now.setFiles(() => result.files);
    if (result.notice) now.say(result.notice);
  };

  const clear = () => {
    setQuotes([]);
    setThreads([]);
  };

  const bringBack = async (item: StashItem) => {
    const now = latest.current;
    const rest = readStash().filter((i) => i.id !== item.id);
    writeStash(rest);
    setStash(null);
    now.setText(item.text);
    setQuotes(item.cites.map((q) => ({ id: q.id, text: q.text, mid: q.mid ?? null })));
    setThreads(item.threads.map((t) => ({ ...t })));
    focusAtEnd(box, item.text.length);
    if (!now.bot) return;
    if (item.bot_id === now.bot.id || !item.files.length) {
      now.setFiles(() => item.files);
      return;
    }
    now.setFiles(() => []);
    const result = await attachPaths(now.call, now.bot.id, [], item.files.map((f) => f.path));
    now.setFiles(() => result.files);
    if (result.notice) now.say(result.notice);
  };

  const removeFromStash = (id: string) => {
    const rest = readStash().filter((i) => i.id !== id);
    writeStash(rest);
    setStash(rest.length ? rest : null);
  };

  // Cmd or Ctrl with S, taken before any other handler of the page.
  useEffect(() => {
    const onKey = (e: globalThis.KeyboardEvent) => {
      if (!(e.metaKey || e.ctrlKey) || e.altKey || e.shiftKey || e.key.toLowerCase() !== "s") return;
      const active = document.activeElement;
      const field = active instanceof HTMLElement && (active.matches("input, textarea, select") || active.isContentEditable);
      if ((field && active !== box.current) || modalOpen()) return;
      const now = latest.current;
      if (!now.bot) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      const contents = { text: now.text, files: now.files, quotes: quotesRef.current, threads: threadsRef.current };
      if (!isEmptyBox(contents)) {
        const list = withItem(readStash(), stashItem(contents, now.bot.id));
        if (!writeStash(list)) {
          now.say("Could not stash that. Storage is full or blocked.");
          return;
        }
        now.setText("");
        now.setFiles(() => []);
        clear();
        now.say(`Stashed. ${platformKind() === "mac" ? "⌘S" : "Ctrl+S"} in an empty box brings it back.`);
        return;
      }
      if (stashRef.current) {
        setStash(null);
        return;
      }
      const list = readStash();
      if (!list.length) now.say("Nothing stashed yet.");
      else if (list.length === 1) void bringBack(list[0]);
      else setStash(list);
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  return {
    restore: (q: Quote[], t: BroughtThread[]) => {
      setQuotes(q);
      setThreads(t);
    },
    quotes, threads, rows, highlight, setHighlight, take, onKeyDown, insertMention, attachFromDialog, attach, clear,
    mentionOpen: rows.length > 0,
    removeQuote: (id: string) => setQuotes((l) => l.filter((q) => q.id !== id)),
    removeThread: (t: BroughtThread) => setThreads((l) => l.filter((x) => !(x.bot_id === t.bot_id && x.run === t.run))),
    stash, bringBack, removeFromStash, closeStash: () => setStash(null),
    boxProps: {
      onSelect: bump, onKeyUp: bump, onClick: bump,
      onFocus: () => setFocused(true), onBlur: () => setFocused(false),
    },
  };
}
