// The little toolbar over text selected in one message of the timeline:
// "Cite" turns the selection into a quote for the next message, "Copy" puts
// it on the clipboard.
import { type RefObject, useEffect, useRef, useState } from "react";
import { CITE_EVENT } from "./useComposerContext";
import { QUOTE_LIMIT } from "./quotes";

type Box = { top: number; left: number; width: number; height: number };
export type Citable = { text: string; mid: string; box: Box };

const UP_DELAY_MS = 10;
const COPIED_MS = 700;

const citeHolder = (node: Node | null, root: HTMLElement): HTMLElement | null => {
  const el = node instanceof HTMLElement ? node : node?.parentElement ?? null;
  const holder = el?.closest<HTMLElement>("[data-cite-mid]") ?? null;
  return holder && root.contains(holder) ? holder : null;
};

/** The selection when both its ends lie in one message of the timeline and it shows something. */
export function citableSelection(selection: Selection | null, root: HTMLElement | null): Citable | null {
  if (!selection || !root || selection.isCollapsed || selection.rangeCount === 0) return null;
  const holder = citeHolder(selection.anchorNode, root);
  if (!holder || holder !== citeHolder(selection.focusNode, root)) return null;
  const text = selection.toString().trim();
  if (!text) return null;
  const rect = selection.getRangeAt(0).getBoundingClientRect();
  if (!rect.width && !rect.height) return null;
  return { text, mid: holder.dataset.citeMid ?? "", box: { top: rect.top, left: rect.left, width: rect.width, height: rect.height } };
}

/** Over the middle of the selection, 42 px above it, kept inside the window. */
export function barPlace(box: Box, windowWidth: number): { top: number; left: number } {
  const centre = box.left + box.width / 2;
  return { top: Math.max(8, box.top - 42), left: Math.min(Math.max(centre, 90), windowWidth - 90) };
}

export function SelectionBar({ timeline }: { timeline: RefObject<HTMLElement | null> }) {
  const [shown, setShown] = useState<Citable | null>(null);
  const [copied, setCopied] = useState(false);
  const bar = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const look = () => setShown(citableSelection(window.getSelection(), timeline.current));
    const onUp = (e: MouseEvent) => {
      if (bar.current?.contains(e.target as Node)) return;
      clearTimeout(timer);
      timer = setTimeout(look, UP_DELAY_MS);
    };
    const onKeyUp = (e: KeyboardEvent) => {
      if (e.key === "Escape") setShown(null);
      else if (e.shiftKey || e.key === "Shift") look();
    };
    const onDown = (e: MouseEvent) => !bar.current?.contains(e.target as Node) && setShown(null);
    const hide = () => setShown(null);
    const onSelection = () => window.getSelection()?.isCollapsed && setShown(null);
    const listening: [EventTarget | null, string, EventListener][] = [
      [document, "mouseup", onUp as EventListener], [document, "keyup", onKeyUp as EventListener], [document, "mousedown", onDown as EventListener],
      [document, "selectionchange", onSelection], [window, "resize", hide], [timeline.current, "scroll", hide],
    ];
    for (const [target, name, run] of listening) target?.addEventListener(name, run);
    return () => {
      clearTimeout(timer);
      for (const [target, name, run] of listening) target?.removeEventListener(name, run);
    };
  }, [timeline]);

  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => {
      setCopied(false);
      setShown(null);
    }, COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);

  if (!shown) return null;
  const place = barPlace(shown.box, window.innerWidth);
  const cite = () => {
    window.dispatchEvent(new CustomEvent(CITE_EVENT, { detail: { text: shown.text.slice(0, QUOTE_LIMIT), mid: shown.mid } }));
    window.getSelection()?.removeAllRanges();
    setShown(null);
  };
  const copy = () => {
    void navigator.clipboard?.writeText(shown.text).catch(() => {});
    setCopied(true);
  };
  return (
    <div ref={bar} className="cx-selbar" role="toolbar" aria-label="Selected text" style={{ top: place.top, left: place.left }}
      onMouseDown={(e) => e.preventDefault()}>
      <button type="button" title="Quote this in your next message" onClick={cite}>Cite</button>
      <button type="button" onClick={copy}>{copied ? "Copied" : "Copy"}</button>
    </div>
  );
}
