// The left column of the bots interface: the screen buttons, the bots
// (grouped, pinned, compact above six), the active bot's threads, the
// archived link, and the resize handle.
import { type PointerEvent, type ReactNode, useEffect, useRef, useState } from "react";
import { readStored, writeStored } from "../api/preferences";
import { platformWords } from "../ui";
import { BotMark } from "../ui/BotMark";
import { useRailFolderDrop } from "./dialogs/railDrop";
import { botPreviewLine } from "./data/botTexts";
import {
  type BotGroup, clampRailWidth, type RailLayout, readRailWidth, stepRailWidth,
} from "./data/railModel";
import type { Bot } from "./data/useBotsData";

export const RAIL_WIDTH_KEY = "tavro.railWidth";
export const FOLDED_KEY = "tavro.bots.rail.folded";
export const SEE_ALL_KEY = "tavro.bots.rail.all";

export type Screen = "chat" | "memory" | "approvals" | "marketplace" | "routines" | "archived" | "settings";

export type BotRailProps = {
  layout: RailLayout;
  bots: Bot[];
  activeId: string | null;
  screen: Screen;
  waiting: Record<string, { n: number; oldest: number }>;
  approvalsTotal: number | null;
  routines: { line: string; look: number } | null;
  unreadBots: Set<string>;
  railThreadCount: number;
  ownPins: string[];
  seeAll: boolean;
  setSeeAll: (on: boolean) => void;
  find: string;
  setFind: (text: string) => void;
  folded: Set<string>;
  toggleFold: (id: string) => void;
  threadRail: ReactNode;
  footer?: ReactNode;
  needsThreads: (botId: string) => { run: string; title: string }[];
  onScreen: (screen: Screen) => void;
  onOpenBot: (id: string) => void;
  onOpenThread: (botId: string, run: string) => void;
  onFocusMain: () => void;
  onPalette: () => void;
  onNewBot: () => void;
  onTogglePin: (bot: Bot) => void;
  onReorderPins: (pins: string[], done: boolean) => void;
  onBotMenu: (action: "icon" | "rename" | "delete", bot: Bot) => void;
  /** A folder dropped from the system on the rail; not while `dropsBlocked`. */
  onFolderDrop?: (path: string) => void;
  dropsBlocked?: boolean;
};

export function readFolded(): Set<string> {
  try {
    const list = JSON.parse(readStored(FOLDED_KEY) ?? "[]");
    return new Set(Array.isArray(list) ? list.filter((x) => typeof x === "string") : []);
  } catch {
    return new Set();
  }
}

export function BotRail(p: BotRailProps) {
  const [width, setWidth] = useState(() => readRailWidth(readStored(RAIL_WIDTH_KEY)));
  const [menu, setMenu] = useState<{ bot: Bot; x: number; y: number } | null>(null);
  const [needsOpen, setNeedsOpen] = useState(false);
  const dragPin = useRef<string | null>(null);
  const rail = useRef<HTMLElement>(null);
  const dropping = useRailFolderDrop(rail, p.dropsBlocked === true, p.onFolderDrop);
  const compact = p.layout.compact;
  const chat = p.screen === "chat";
  const mod = platformWords().modWord;
  const storeWidth = (w: number | null) => {
    setWidth(w);
    if (w === null) localStorage.removeItem(RAIL_WIDTH_KEY);
    else writeStored(RAIL_WIDTH_KEY, String(w));
  };

  const startResize = (e: PointerEvent<HTMLDivElement>) => {
    if (e.button !== 0) return;
    const startX = e.clientX;
    const startW = rail.current?.getBoundingClientRect().width ?? 300;
    let last = width;
    document.body.classList.add("b-resizing");
    const move = (m: globalThis.PointerEvent) => {
      last = clampRailWidth(startW + m.clientX - startX);
      setWidth(last);
    };
    const up = () => {
      document.body.classList.remove("b-resizing");
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
      if (last !== null) storeWidth(last);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
  };

  const item = (bot: Bot, opts: { pinnable?: boolean } = {}) => {
    const active = bot.id === p.activeId && chat;
    const wait = p.waiting[bot.id]?.n ?? 0;
    const tip = `${bot.name} · ${wait === 1 ? "Needs your OK" : wait > 1 ? `${wait} things need your OK` : botPreviewLine(bot)}`;
    const threadsFolded = p.folded.has(`th:${bot.id}`);
    const pinned = p.ownPins.includes(bot.id);
    return (
      <div key={bot.id} className={`b-bot-wrap${active ? " current" : ""}`}>
        <div className="b-bot-line" draggable={compact && pinned}
          onDragStart={() => (dragPin.current = bot.id)}
          onDragOver={(e) => {
            const from = dragPin.current;
            if (!from || !pinned || from === bot.id) return;
            e.preventDefault();
            const list = p.ownPins.filter((id) => id !== from);
            list.splice(list.indexOf(bot.id), 0, from);
            p.onReorderPins(list, false);
          }}
          onDragEnd={() => {
            if (dragPin.current) p.onReorderPins(p.ownPins, true);
            dragPin.current = null;
          }}>
          <button type="button" className="b-bot" data-region-item="bot" data-bot={bot.id} title={tip}
            aria-current={active ? "true" : undefined}
            onClick={() => (active ? p.onFocusMain() : p.onOpenBot(bot.id))}
            onContextMenu={(e) => {
              e.preventDefault();
              setMenu({ bot, x: e.clientX, y: e.clientY });
            }}>
            <BotMark bot={{ ...bot, pending_approvals: 0 }} size={18} />
            <span className="b-bot-name">{bot.name}</span>
            {wait > 0 ? (
              <span className="b-count" aria-label={`${wait} need your OK`}>{wait}</span>
            ) : bot.active_run_id ? (
              <span className="b-live" aria-label="Working" />
            ) : p.unreadBots.has(bot.id) ? (
              <span className="b-unread" aria-label="Unread threads" />
            ) : active && threadsFolded && p.railThreadCount > 0 ? (
              <span className="b-tcount">{p.railThreadCount}</span>
            ) : null}
          </button>
          {active && (
            <button type="button" className="b-chev" aria-expanded={!threadsFolded}
              aria-label={threadsFolded ? `Show ${bot.name}'s threads` : `Hide ${bot.name}'s threads`}
              onClick={() => p.toggleFold(`th:${bot.id}`)}>
              {threadsFolded ? "›" : "⌄"}
            </button>
          )}
          {compact && opts.pinnable !== false && (
            <button type="button" className="b-pin" aria-label={pinned ? `Unpin ${bot.name}` : `Pin ${bot.name}`}
              title={pinned ? "Unpin" : "Pin to the top"} onClick={() => p.onTogglePin(bot)}>
              {pinned ? "★" : "☆"}
            </button>
          )}
        </div>
        {active && !threadsFolded && p.threadRail}
      </div>
    );
  };

  const groups = (list: BotGroup[]) =>
    list.map((g) => {
      const folded = g.team && !p.find && p.folded.has(g.id);
      const count = g.bots.length + (g.subgroups ?? []).reduce((n, s) => n + s.bots.length, 0);
      const activeInside = [...g.bots, ...(g.subgroups ?? []).flatMap((s) => s.bots)].find((b) => b.id === p.activeId && chat);
      return (
        <section key={g.id} className="b-group" aria-label={g.heading ?? "Bots"}>
          {g.team ? (
            <button type="button" className="b-fold" aria-expanded={!folded} onClick={() => p.toggleFold(g.id)}>
              {g.heading} {folded && <span className="b-fold-n">{count}</span>}
            </button>
          ) : g.heading ? <h3 className="b-group-head">{g.heading}</h3> : null}
          {folded ? (activeInside ? item(activeInside as Bot) : null) : (
            <>
              {(g.subgroups ?? []).map((s) => {
                const subFolded = !p.find && p.folded.has(s.id);
                return (
                  <div key={s.id} className="b-subgroup">
                    <button type="button" className="b-fold sub" aria-expanded={!subFolded} onClick={() => p.toggleFold(s.id)}>{s.name}</button>
                    {!subFolded && s.bots.map((b) => item(b as Bot))}
                  </div>
                );
              })}
              {g.bots.map((b) => item(b as Bot))}
            </>
          )}
        </section>
      );
    });

  const layout = p.layout;
  const total = p.approvalsTotal;
  return (
    <nav ref={rail} className={`b-rail${width !== null ? " sized" : ""}${dropping ? " dropping" : ""}`} data-region="rail" tabIndex={-1}
      style={width !== null ? ({ "--b-rail-w": `${width}px` } as React.CSSProperties) : undefined} aria-label="Bots">
      <div className="b-screens">
        <button type="button" aria-current={p.screen === "routines" ? "page" : undefined}
          aria-label={p.routines?.look ? "Routines, one needs a look" : "Routines"}
          title={p.routines?.line ?? "What runs on a schedule"} onClick={() => p.onScreen("routines")}>
          Routines{p.routines?.look ? <span className="b-dot" aria-hidden="true" /> : null}
        </button>
        <button type="button" aria-current={p.screen === "memory" ? "page" : undefined} onClick={() => p.onScreen("memory")}>Memory</button>
        <button type="button" aria-current={p.screen === "approvals" ? "page" : undefined}
          aria-label={total ? `Approvals, ${total} waiting` : "Approvals"}
          title={total === null ? undefined : total > 0 ? `Approvals: ${total} waiting for you` : "Approvals: nothing waiting"}
          onClick={() => p.onScreen("approvals")}>
          Approvals{total ? <span className="b-badge">{total}</span> : null}
        </button>
        <button type="button" aria-current={p.screen === "marketplace" ? "page" : undefined}
          title="Marketplace: ready-made bots to install" onClick={() => p.onScreen("marketplace")}>Marketplace</button>
        <button type="button" aria-label={`Search (${mod} K)`} title={`Search (${mod} K)`} onClick={p.onPalette}>Search</button>
        <button type="button" onClick={p.onNewBot}>New bot</button>
      </div>
      <div className="b-bots">
        {layout.compact ? (
          <>
            <section className="b-group" aria-label={layout.top.heading}>
              <h3 className="b-group-head">{layout.top.heading}</h3>
              {layout.top.bots.map((b) => item(b as Bot))}
            </section>
            {layout.needs.length > 0 && (
              <div className="b-needs">
                <button type="button" className="b-needs-row" aria-expanded={needsOpen} onClick={() => setNeedsOpen(!needsOpen)}>
                  {layout.needs.slice(0, 3).map((b) => <BotMark key={b.id} bot={b as Bot} size={16} state="idle" />)}
                  {layout.needs.length === 1 ? `${layout.needs[0].name} needs you` : `${layout.needs.length} bots need you`}
                  <span className="b-dot" aria-hidden="true" />
                </button>
                {needsOpen && layout.needs.map((b) => {
                  const threads = b.id === p.activeId && chat ? [] : p.needsThreads(b.id);
                  if (threads.length === 0) return item(b as Bot);
                  return threads.map((t) => (
                    <button key={`${b.id}:${t.run}`} type="button" className="b-needs-thread" onClick={() => p.onOpenThread(b.id, t.run)}>
                      <BotMark bot={b as Bot} size={16} state="idle" /> <span>{t.title}</span> <span className="t-when">Needs you</span>
                    </button>
                  ));
                })}
              </div>
            )}
            {layout.alone && item(layout.alone as Bot)}
            <button type="button" className="b-see-all" onClick={() => {
              p.setSeeAll(!p.seeAll);
              if (p.seeAll) p.setFind("");
            }}>
              {p.seeAll ? "Fewer bots" : <>See all bots <span className="b-fold-n">{layout.hidden}</span></>}
            </button>
            {p.seeAll && (
              <>
                <input className="b-find" placeholder="Find a bot" aria-label="Find a bot" value={p.find}
                  onChange={(e) => p.setFind(e.target.value)} onKeyDown={(e) => e.key === "Escape" && p.setFind("")} />
                {layout.groups && layout.groups.length ? groups(layout.groups) : <p className="b-empty">No bot matches that.</p>}
              </>
            )}
          </>
        ) : (
          groups(layout.groups)
        )}
      </div>
      <button type="button" className="b-archived" aria-current={p.screen === "archived" ? "page" : undefined}
        title="Closed and quiet threads of every bot" onClick={() => p.onScreen("archived")}>
        Archived threads
      </button>
      {p.footer}
      <div className="b-resize" role="separator" aria-orientation="vertical" aria-label="Resize sidebar" tabIndex={0}
        title="Drag to resize, double-click to reset" onPointerDown={startResize} onDoubleClick={() => storeWidth(null)}
        onKeyDown={(e) => {
          if (e.key !== "ArrowLeft" && e.key !== "ArrowRight") return;
          e.preventDefault();
          storeWidth(stepRailWidth(width, e.key === "ArrowLeft" ? -1 : 1));
        }} />
      {menu && <BotMenu menu={menu} compact={compact} pinned={p.ownPins.includes(menu.bot.id)} close={() => setMenu(null)}
        onPin={() => p.onTogglePin(menu.bot)} onAction={(a) => p.onBotMenu(a, menu.bot)} />}
    </nav>
  );
}

type BotMenuProps = {
  menu: { bot: Bot; x: number; y: number };
  compact: boolean;
  pinned: boolean;
  close: () => void;
  onPin: () => void;
  onAction: (action: "icon" | "rename" | "delete") => void;
};

function BotMenu({ menu, compact, pinned, close, onPin, onAction }: BotMenuProps) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    box.current?.querySelector<HTMLButtonElement>("button")?.focus();
    const outside = (e: MouseEvent) => !box.current?.contains(e.target as Node) && close();
    window.addEventListener("mousedown", outside);
    return () => window.removeEventListener("mousedown", outside);
  }, [close]);
  const pick = (run: () => void) => () => {
    close();
    run();
  };
  const style = { left: Math.min(menu.x, window.innerWidth - 200), top: Math.min(menu.y, window.innerHeight - 100), minWidth: 180 };
  return (
    <div ref={box} className="b-menu" role="menu" style={style} onKeyDown={(e) => e.key === "Escape" && close()}>
      {compact && <button type="button" role="menuitem" onClick={pick(onPin)}>{pinned ? "Unpin" : "Pin to the top"}</button>}
      <button type="button" role="menuitem" onClick={pick(() => onAction("icon"))}>Change icon</button>
      <button type="button" role="menuitem" onClick={pick(() => onAction("rename"))}>Rename</button>
      {!menu.bot.is_standard && (
        <>
          <hr />
          <button type="button" role="menuitem" onClick={pick(() => onAction("delete"))}>Delete</button>
        </>
      )}
    </div>
  );
}

