// A row of tabs for the threads that work, wait or just finished, shown when
// the thread rail is hidden or the window is narrow.
import { type KeyboardEvent, type ReactNode, type RefObject, useEffect, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import type { Thread } from "../data/threadModel";
import { type Display, stripShown, stripTabs, tabLabel, visibleTabs } from "./stripModel";

type Props = {
  jobs: Thread[];
  focus: string | null;
  setFocus: (run: string | null) => void;
  doneIds: string[];
  needs: boolean;
  liveLine: string | null;
  keep: boolean;
  onClose: (thread: Thread) => void;
};

const ICON: Record<Display, string> = { needs: "!", live: "◌", queued: "◷", done: "✓" };
const GROUPS: [Display, string][] = [["needs", "Needs you"], ["live", "Working"], ["queued", "In line"], ["done", "Done"]];
const working = (t: Thread) => t.state === "live" || t.state === "queued";

export function TaskStrip({ jobs, focus, setFocus, doneIds, needs, liveLine, keep, onClose }: Props) {
  const tabs = stripTabs(jobs, doneIds, needs);
  const [count, setCount] = useState(tabs.length);
  const [menu, setMenu] = useState(false);
  const row = useRef<HTMLDivElement>(null);
  const more = useRef<HTMLButtonElement>(null);
  const signature = tabs.map((t) => `${t.thread.run}:${t.display}`).join(" ");
  const shownNow = stripShown(jobs, focus, doneIds, keep) && tabs.length > 0;
  const [width, setWidth] = useState(0);

  useEffect(() => setCount(tabs.length), [signature, width]);
  useLayoutEffect(() => {
    const el = row.current;
    if (el && el.scrollWidth > el.clientWidth + 1 && count > 1) setCount(count - 1);
  });
  useEffect(() => {
    const el = row.current;
    if (!el || typeof ResizeObserver === "undefined") return;
    const watch = new ResizeObserver(() => setWidth(el.clientWidth));
    watch.observe(el);
    return () => watch.disconnect();
  }, [shownNow]);
  useEffect(() => {
    if (!shownNow) setMenu(false);
  }, [shownNow]);
  if (!shownNow) return null;

  const { shown, rest } = visibleTabs(tabs, count, focus);
  const label = (t: (typeof tabs)[number]) => tabLabel(t.display, t.thread.position, liveLine);
  const moveFocus = (e: KeyboardEvent) => {
    const items = [...(row.current?.querySelectorAll<HTMLElement>('[role="tab"], .c-strip-more') ?? [])];
    const at = items.indexOf(document.activeElement as HTMLElement);
    const next = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: items.length - 1 }[e.key];
    if (next === undefined || items.length === 0) return;
    e.preventDefault();
    items[(next + items.length) % items.length].focus();
  };
  const needsRest = rest.some((t) => t.display === "needs");
  const closeButton = (t: Thread) => (
    <button type="button" className="c-tab-close" aria-label={`Close ${t.title}`} title={working(t) ? "Stop and close" : "Close"}
      onClick={(e) => {
        e.stopPropagation();
        onClose(t);
      }}>×</button>
  );
  const strip = (
    <div className="c-strip">
      <div ref={row} className="c-strip-row" role="tablist" aria-label="Your tasks" onKeyDown={moveFocus}>
        {shown.map((t) => (
          <div key={t.thread.run} className={`c-tab ${t.display}`}>
            <button type="button" role="tab" aria-selected={focus === t.thread.run} aria-label={`${t.thread.title}, ${label(t)}`}
              title={t.thread.title} onClick={() => setFocus(focus === t.thread.run ? null : t.thread.run)}>
              <span className="c-tab-icon" aria-hidden="true">{ICON[t.display]}</span>
              <span className="c-tab-title">{t.thread.title}</span>
              {t.display !== "done" && <span className="c-tab-label">{label(t)}</span>}
            </button>
            {closeButton(t.thread)}
          </div>
        ))}
        {rest.length > 0 && (
          <button ref={more} type="button" className="c-strip-more" aria-haspopup="menu" aria-expanded={menu}
            aria-label={`${rest.length} more tasks${needsRest ? ", one needs you" : ""}`} onClick={() => setMenu(!menu)}>
            +{rest.length} more{needsRest && <span className="c-dot" aria-hidden="true" />}
          </button>
        )}
      </div>
      {menu && (
        <MoreMenu rest={rest} label={label} close={() => setMenu(false)} back={() => more.current?.focus()}
          pick={(run) => {
            setMenu(false);
            setFocus(run);
          }} closeButton={closeButton} anchor={more} />
      )}
      <span className="sr-only" role="status" aria-live="polite">
        {(() => {
          const n = tabs.filter((t) => t.display === "needs").length;
          return n ? `${n} ${n === 1 ? "task needs you" : "tasks need you"}` : "";
        })()}
      </span>
    </div>
  );
  const slot = document.getElementById("b-head-slot");
  return slot ? createPortal(strip, slot) : strip;
}

type MenuProps = {
  rest: { thread: Thread; display: Display }[];
  label: (t: { thread: Thread; display: Display }) => string;
  close: () => void;
  back: () => void;
  pick: (run: string) => void;
  closeButton: (t: Thread) => ReactNode;
  anchor: RefObject<HTMLButtonElement | null>;
};

function MoreMenu({ rest, label, close, back, pick, closeButton, anchor }: MenuProps) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    box.current?.querySelector<HTMLElement>('[role="menuitem"]')?.focus();
    const away = (e: MouseEvent) => {
      const t = e.target as Node;
      if (!box.current?.contains(t) && !anchor.current?.contains(t)) close();
    };
    document.addEventListener("mousedown", away);
    return () => document.removeEventListener("mousedown", away);
  }, []);
  const keys = (e: KeyboardEvent) => {
    const items = [...(box.current?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? [])];
    const at = items.indexOf(document.activeElement as HTMLElement);
    if (e.key === "Escape") {
      close();
      back();
    } else if (e.key === "Tab") close();
    else if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      items[(at + (e.key === "ArrowDown" ? 1 : -1) + items.length) % items.length]?.focus();
    }
  };
  return (
    <div ref={box} className="c-strip-menu" role="menu" aria-label="More tasks" onKeyDown={keys}>
      {GROUPS.map(([display, heading]) => {
        const list = rest.filter((t) => t.display === display);
        return list.length === 0 ? null : (
          <div key={display} role="group" aria-label={heading}>
            <div className="c-menu-head">{heading}</div>
            {list.map((t) => (
              <div key={t.thread.run} className="c-menu-row">
                <button type="button" role="menuitem" onClick={() => pick(t.thread.run)}>
                  <span aria-hidden="true">{ICON[t.display]}</span> {t.thread.title} <span className="c-tab-label">{label(t)}</span>
                </button>
                {closeButton(t.thread)}
              </div>
            ))}
          </div>
        );
      })}
    </div>
  );
}
