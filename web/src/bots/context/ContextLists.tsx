// The two lists that open over the message box: bots and threads for an
// "@", and the stashed prompts.
import { useEffect, useRef, useState } from "react";
import { timeSinceShort } from "../../ui/formatting";
import type { MentionRow } from "./useComposerContext";
import { type StashItem, stashCounts, stashTitle } from "./stash";

type MentionProps = { rows: MentionRow[]; highlight: number; onHover: (i: number) => void; onTake: (row: MentionRow) => void };

export function MentionList({ rows, highlight, onHover, onTake }: MentionProps) {
  if (!rows.length) return null;
  const hasThreads = rows.some((r) => r.kind === "thread");
  return (
    <div className="cx-list" role="listbox" aria-label="Bring in a bot or a thread">
      {rows.map((row, i) => {
        const heading = i === 0 && row.kind === "bot" && hasThreads ? "Bots"
          : row.kind === "thread" && (i === 0 || rows[i - 1].kind === "bot") ? "Threads" : null;
        const key = row.kind === "bot" ? `b:${row.bot.id}` : `t:${row.thread.bot_id}:${row.thread.run}`;
        return (
          <div key={key}>
            {heading && <div className="cx-list-head">{heading}</div>}
            <div role="option" aria-selected={i === highlight} className={`cx-row${i === highlight ? " on" : ""}`}
              onMouseEnter={() => onHover(i)} onMouseDown={(e) => { e.preventDefault(); onTake(row); }}>
              {row.kind === "bot" ? (
                <><span className="cx-row-title">{row.bot.name}</span>{row.bot.role && <span className="cx-row-meta">{row.bot.role}</span>}</>
              ) : (
                <>
                  <span className="cx-row-title">{row.thread.title}</span>
                  <span className="cx-row-meta">
                    {`${row.thread.own ? "" : `${row.thread.bot_name} · `}${row.thread.at ? timeSinceShort(row.thread.at) : ""}`}
                  </span>
                </>
              )}
            </div>
          </div>
        );
      })}
    </div>
  );
}

type StashProps = { items: StashItem[]; onBring: (item: StashItem) => void; onDelete: (id: string) => void; onClose: () => void };

export function StashList({ items, onBring, onDelete, onClose }: StashProps) {
  const [at, setAt] = useState(0);
  const ref = useRef<HTMLDivElement>(null);
  const shown = Math.min(at, items.length - 1);
  useEffect(() => {
    ref.current?.focus();
    const outside = (e: MouseEvent) => !ref.current?.contains(e.target as Node) && onClose();
    document.addEventListener("mousedown", outside);
    return () => document.removeEventListener("mousedown", outside);
  }, []);
  const onKeyDown = (e: React.KeyboardEvent) => {
    const step = e.key === "ArrowDown" ? 1 : e.key === "ArrowUp" ? -1 : 0;
    if (step) setAt((shown + step + items.length) % items.length);
    else if (e.key === "Enter") onBring(items[shown]);
    else if (e.key === "Delete" || e.key === "Backspace") onDelete(items[shown].id);
    else if (e.key === "Escape") onClose();
    else return;
    e.preventDefault();
    e.stopPropagation();
  };
  return (
    <div ref={ref} className="cx-list cx-stash" role="listbox" aria-label="Stashed prompts" tabIndex={-1} onKeyDown={onKeyDown}>
      <div className="cx-list-head">Stashed <span className="cx-row-meta">Enter to bring back, Delete to remove</span></div>
      {items.map((item, i) => (
        <div key={item.id} role="option" aria-selected={i === shown} className={`cx-row${i === shown ? " on" : ""}`}
          onMouseEnter={() => setAt(i)} onClick={() => onBring(item)}>
          <span className="cx-row-title">{stashTitle(item)}</span>
          <span className="cx-row-meta">{`${stashCounts(item)}${timeSinceShort(item.at)}`}</span>
          <button type="button" className="cx-chip-remove" aria-label="Delete this stash" title="Delete this stash"
            onClick={(e) => { e.stopPropagation(); onDelete(item.id); }}>×</button>
        </div>
      ))}
    </div>
  );
}
