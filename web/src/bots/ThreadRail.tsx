// The active bot's thread list in the rail: the rail threads, a group of
// threads that work, and the snoozed and settled sets, with the thread menu.
import { type KeyboardEvent, useEffect, useRef, useState } from "react";
import type { threadActions } from "./threadActions";
import {
  type RailThread, SNOOZE_CHOICES, snoozeTimeText, snoozeUntil, threadAge, type ThreadLists,
} from "./data/threadSplit";

export const STATUS_LABELS: Record<string, string> = { live: "Working", needs: "Needs you", queued: "In line", done: "Done" };

export type ThreadRailProps = {
  bot: { id: string; name: string };
  lists: ThreadLists;
  woken: Set<string>;
  focus: string | null;
  setFocus: (run: string | null) => void;
  showMore: boolean;
  setShowMore: (on: boolean) => void;
  workingLines: Record<string, string>;
  actions: ReturnType<typeof threadActions>;
  onClose: (thread: RailThread) => void;
  onNewThread: () => void;
  onOpenArchived: () => void;
  now: number;
};

/** Which rail threads show, the working group, and how many are hidden. */
export function railRows(rail: RailThread[], focus: string | null, showMore: boolean, woken: Set<string>) {
  const busy = (t: RailThread) => t.state === "live" || t.state === "queued";
  const candidates = rail.filter((t) => busy(t) && t.run !== focus && !t.pinned);
  const working = candidates.length >= 2 ? candidates : [];
  const rest = rail.filter((t) => !working.includes(t));
  const notable = rest.filter((t) => t.pinned || t.unread || woken.has(t.run) || ["live", "needs", "queued"].includes(t.status));
  let shown = showMore ? rest : notable.length ? notable.slice(0, 3) : rest.slice(0, working.length ? 1 : 2);
  const focused = rest.find((t) => t.run === focus);
  if (focused && !shown.includes(focused)) shown = rest.filter((t) => shown.includes(t) || t === focused);
  const first = shown.filter((t) => t.pinned || t.status === "needs" || t.unread || woken.has(t.run));
  const others = shown.filter((t) => !first.includes(t));
  return { first, working, others, hidden: rest.length - shown.length };
}

type Menu = { thread: RailThread; x: number; y: number; settled: boolean; snoozed: boolean; list: "main" | "snooze" };

export function ThreadRail(p: ThreadRailProps) {
  const [retitling, setRetitling] = useState<string | null>(null);
  const [menu, setMenu] = useState<Menu | null>(null);
  const [openWorking, setOpenWorking] = useState(false);
  const [openSnoozed, setOpenSnoozed] = useState(false);
  const [openSettled, setOpenSettled] = useState(false);
  const [settledShown, setSettledShown] = useState(30);
  const list = useRef<HTMLDivElement>(null);
  const rows = railRows(p.lists.rail, p.focus, p.showMore, p.woken);
  const snoozedOpen = openSnoozed || p.lists.snoozed.some((t) => t.run === p.focus);
  const settledOpen = openSettled || p.lists.settled.some((t) => t.run === p.focus);

  const onKeys = (e: KeyboardEvent<HTMLDivElement>) => {
    if (!["ArrowDown", "ArrowUp", "Home", "End"].includes(e.key) || e.target instanceof HTMLInputElement) return;
    const buttons = [...(list.current?.querySelectorAll<HTMLButtonElement>("button.t-nav") ?? [])];
    const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
    const next = e.key === "Home" ? 0 : e.key === "End" ? buttons.length - 1 : Math.max(0, Math.min(buttons.length - 1, at + (e.key === "ArrowDown" ? 1 : -1)));
    buttons[next]?.focus();
    e.preventDefault();
  };

  const row = (t: RailThread, kind: "rail" | "snoozed" | "settled") => (
    <ThreadRow key={t.run} t={t} kind={kind} {...p} retitling={retitling === t.run}
      startRetitle={() => setRetitling(t.run)} endRetitle={(text) => {
        setRetitling(null);
        if (text !== null) void p.actions.rename(t, text);
      }}
      openMenu={(x, y) => setMenu({ thread: t, x, y, settled: kind === "settled", snoozed: kind === "snoozed", list: "main" })} />
  );

  return (
    <div className="b-threads" ref={list} onKeyDown={onKeys} role="group" aria-label={`${p.bot.name}'s threads`}>
      <button type="button" className={`t-nav t-row t-main${p.focus === null ? " current" : ""}`}
        aria-current={p.focus === null ? "true" : undefined}
        title={`Everything with ${p.bot.name}: start new work or check on any thread`} onClick={() => p.setFocus(null)}>
        Main chat
      </button>
      {rows.first.map((t) => row(t, "rail"))}
      {rows.working.length > 0 && (
        <>
          <button type="button" className="t-nav t-working" aria-label={`${rows.working.length} threads working`}
            title={rows.working.map((t) => t.title).join(", ")} aria-expanded={openWorking}
            onClick={() => setOpenWorking(!openWorking)}>
            {rows.working.length} working
          </button>
          {openWorking && <div role="group" aria-label="Working threads">{rows.working.map((t) => row(t, "rail"))}</div>}
        </>
      )}
      {rows.others.map((t) => row(t, "rail"))}
      <div className="t-foot">
        {(p.showMore || rows.hidden > 0) && (
          <button type="button" className="t-nav" onClick={() => p.setShowMore(!p.showMore)}>
            {p.showMore ? "Show fewer" : `${rows.hidden} more`}
          </button>
        )}
        <button type="button" className={`t-nav${p.focus === "new" ? " current" : ""}`} onClick={p.onNewThread}>
          New thread
        </button>
      </div>
      {p.lists.snoozed.length > 0 && (
        <>
          <button type="button" className="t-nav t-set" aria-expanded={snoozedOpen} onClick={() => setOpenSnoozed(!snoozedOpen)}>
            Snoozed <span className="t-count">{p.lists.snoozed.length}</span>
          </button>
          {snoozedOpen && p.lists.snoozed.map((t) => row(t, "snoozed"))}
        </>
      )}
      {p.lists.settled.length > 0 && (
        <>
          <button type="button" className="t-nav t-set" aria-expanded={settledOpen} onClick={() => setOpenSettled(!settledOpen)}>
            Settled <span className="t-count">{p.lists.settled.length}</span>
            {!settledOpen && p.lists.settled.some((t) => t.unread) && <span className="t-unread" aria-label="Unread" />}
          </button>
          {settledOpen && (
            <>
              {p.lists.settled.slice(0, settledShown).map((t) => row(t, "settled"))}
              {p.lists.settled.length > settledShown && (
                <button type="button" className="t-nav" onClick={() => setSettledShown(settledShown + 30)}>Show more</button>
              )}
              <button type="button" className="t-nav" onClick={p.onOpenArchived}>All archived threads</button>
            </>
          )}
        </>
      )}
      {menu && <ThreadMenu menu={menu} setMenu={setMenu} {...p} startRetitle={() => setRetitling(menu.thread.run)} />}
    </div>
  );
}

type RowProps = ThreadRailProps & {
  t: RailThread;
  kind: "rail" | "snoozed" | "settled";
  retitling: boolean;
  startRetitle: () => void;
  endRetitle: (text: string | null) => void;
  openMenu: (x: number, y: number) => void;
};

function ThreadRow({ t, kind, retitling, startRetitle, endRetitle, openMenu, ...p }: RowProps) {
  const label = STATUS_LABELS[t.status] ?? "Done";
  const line = t.status === "live" ? p.workingLines[t.run] : undefined;
  const from = t.from ? `, asked by ${t.from.name}` : "";
  const aria = `${t.title}${from}, ${label}${t.pinned ? ", pinned" : ""}${t.unread ? ", unread" : ""}${line ? `, ${line}` : ""}`;
  const tip = `${t.title}${t.from ? ` · asked by ${t.from.name}` : ""} · ${label}${line ? ` · ${line}` : ""}`;
  const right =
    kind === "snoozed" ? snoozeTimeText(t.snoozedUntil ?? 0, p.now)
    : t.status === "needs" ? "Needs you"
    : t.state === "queued" && t.position > 0 ? (t.position === 1 ? "Next" : `${t.position} in line`)
    : threadAge(t.at, p.now);
  if (retitling) return <RetitleField title={t.title} done={endRetitle} />;
  return (
    <div className={`t-row-wrap${p.focus === t.run ? " current" : ""}`} data-run={t.run}>
      <button type="button" className={`t-nav t-row s-${t.status}`} aria-label={aria} title={tip}
        aria-current={p.focus === t.run ? "true" : undefined}
        onClick={() => p.setFocus(p.focus === t.run ? null : t.run)} onDoubleClick={startRetitle}
        onKeyDown={(e) => e.key === "F2" && (e.preventDefault(), startRetitle())}
        onContextMenu={(e) => {
          e.preventDefault();
          openMenu(e.clientX, e.clientY);
        }}>
        <span className="t-dot" aria-hidden="true" />
        {t.from && <span className="t-from" title={`Asked by ${t.from.name}`}>↳</span>}
        <span className="t-title">{t.title}</span>
        {line && <span className="t-line">{line}</span>}
        {t.pinned && <span className="t-pin" aria-hidden="true">📌</span>}
        {t.unread && <span className="t-unread" aria-hidden="true" />}
        <span className="t-when">{right}</span>
      </button>
      {kind === "rail" && (
        <button type="button" className="t-close" aria-label={`Close ${t.title}`}
          title={t.state === "live" || t.state === "queued" ? "Stop and close" : "Close thread"} onClick={() => p.onClose(t)}>
          ×
        </button>
      )}
    </div>
  );
}

function RetitleField({ title, done }: { title: string; done: (text: string | null) => void }) {
  const handled = useRef(false);
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.select(), []);
  const finish = (text: string | null) => {
    if (handled.current) return;
    handled.current = true;
    done(text);
  };
  return (
    <input ref={field} className="t-retitle" defaultValue={title} maxLength={80} aria-label="Thread title" autoFocus
      onKeyDown={(e) => {
        if (e.key === "Enter") finish(e.currentTarget.value);
        if (e.key === "Escape") finish(null);
      }}
      onBlur={(e) => finish(e.currentTarget.value)} />
  );
}

type MenuProps = ThreadRailProps & { menu: Menu; setMenu: (m: Menu | null) => void; startRetitle: () => void };

function ThreadMenu({ menu, setMenu, startRetitle, ...p }: MenuProps) {
  const box = useRef<HTMLDivElement>(null);
  const t = menu.thread;
  useEffect(() => {
    box.current?.querySelector<HTMLButtonElement>("button")?.focus();
    const outside = (e: MouseEvent) => !box.current?.contains(e.target as Node) && setMenu(null);
    window.addEventListener("mousedown", outside);
    return () => window.removeEventListener("mousedown", outside);
  }, [menu.list, setMenu]);
  const act = (run: () => void) => () => {
    setMenu(null);
    run();
  };
  const onKeys = (e: KeyboardEvent) => {
    if (e.key === "Escape") return setMenu(null);
    if (e.key !== "ArrowDown" && e.key !== "ArrowUp") return;
    e.preventDefault();
    const items = [...(box.current?.querySelectorAll<HTMLButtonElement>("button") ?? [])];
    const at = items.indexOf(document.activeElement as HTMLButtonElement);
    items[(at + (e.key === "ArrowDown" ? 1 : -1) + items.length) % items.length]?.focus();
  };
  const style = { left: Math.min(menu.x, window.innerWidth - 220), top: Math.min(menu.y, window.innerHeight - 250) };
  return (
    <div ref={box} className="b-menu" role="menu" style={style} onKeyDown={onKeys}>
      {menu.list === "snooze" ? (
        <>
          <div className="b-menu-head">Snooze until</div>
          {SNOOZE_CHOICES.map((c) => (
            <button key={c.id} type="button" role="menuitem" onClick={act(() => void p.actions.snooze(t, c.id))}>
              {c.label}
              {c.id !== "needs" && <span className="hint">{snoozeTimeText(snoozeUntil(c.id, p.now), p.now)}</span>}
            </button>
          ))}
        </>
      ) : (
        <>
          <button type="button" role="menuitem" onClick={act(startRetitle)}>Rename</button>
          <button type="button" role="menuitem" onClick={act(() => void p.actions.pin(t, !t.pinned))}>{t.pinned ? "Unpin" : "Pin"}</button>
          {menu.snoozed ? (
            <button type="button" role="menuitem" onClick={act(() => void p.actions.unsnooze(t))}>Unsnooze</button>
          ) : !menu.settled && t.status !== "needs" ? (
            <button type="button" role="menuitem" onClick={() => setMenu({ ...menu, list: "snooze" })}>
              Snooze <span className="hint">›</span>
            </button>
          ) : null}
          {!t.pinned && (
            <button type="button" role="menuitemcheckbox" aria-checked={t.kept} onClick={act(() => void p.actions.keep(t, !t.kept))}>
              Keep open {t.kept && <span className="hint">✓</span>}
            </button>
          )}
          {!menu.settled && !menu.snoozed && <button type="button" role="menuitem" onClick={act(() => p.onClose(t))}>Close</button>}
        </>
      )}
    </div>
  );
}
