// The rail: a slim toolbar hanging from the top of the screen edge. Folded it
// is one button with the count of what waits on the user; open it shows the
// faces of the pinned bots and of the others that wait.
import { useCallback, useEffect, useRef, useState } from "react";
import { BotMark } from "../ui/BotMark";
import type { BotsCall } from "../api/commandCall";
import { listenWhileMounted, spineCommand, watchSize, wholePixels } from "./spineBridge";
import {
  badgeText, faceCountText, faceState, faceTitle, FOLD_MS, railFaces, type SpineBot, type SpineData, totalWaiting,
  waitingCount,
} from "./spineModel";
import { useSpineData } from "./useSpineData";

type Edge = "left" | "right";
const edgeOf = (payload: unknown): Edge => (payload === "right" ? "right" : "left");

/** Open while hovered, focused inside or while the card is open; folds 3 s after the last of these ends. */
export function useRailOpen(active: boolean): boolean {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (active) {
      setOpen(true);
      return;
    }
    const timer = setTimeout(() => setOpen(false), FOLD_MS);
    return () => clearTimeout(timer);
  }, [active]);
  return open;
}

export function SpineRail({ call }: { call: BotsCall }) {
  const { data } = useSpineData(call, true);
  const [edge, setEdge] = useState<Edge>("left");
  const [cardOpen, setCardOpen] = useState(false);
  const [hovered, setHovered] = useState(false);
  const [focused, setFocused] = useState(false);
  const open = useRailOpen(hovered || focused || cardOpen);
  const root = useRef<HTMLDivElement>(null);
  const column = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);

  useEffect(() => {
    document.documentElement.classList.add("sp-rail-win");
    const stops = [
      listenWhileMounted<unknown>("spine:fly-open", (p) => setCardOpen(Boolean(p))),
      listenWhileMounted<unknown>("spine:edge", (p) => setEdge(edgeOf(p))),
    ];
    void spineCommand("spine_current").then((c) => {
      if (c && typeof c === "object") setEdge(edgeOf((c as { edge?: unknown }).edge));
    });
    return () => {
      for (const stop of stops) stop();
      document.documentElement.classList.remove("sp-rail-win");
    };
  }, []);

  // The rail asks for room to show every face, not only what fits now.
  const reportSize = useCallback(() => {
    const r = root.current;
    if (!r) return;
    let height = r.getBoundingClientRect().height;
    const col = column.current;
    if (col) height = height - col.clientHeight + col.scrollHeight;
    void spineCommand("spine_rail_size", { height: wholePixels(height) });
  }, []);
  useEffect(() => watchSize([root.current, content.current], reportSize), [open, data, reportSize]);

  const total = totalWaiting(data);
  const loaded = data.list !== null;
  const faces = railFaces(data);
  const openFace = (bot: SpineBot, el: HTMLElement) =>
    void spineCommand("spine_fly", { bot: bot.id, anchor: el.getBoundingClientRect().top });

  return (
    <div ref={root} role="toolbar" aria-orientation="vertical" aria-label="Tavro bots"
      className={`bots-root sp-rail ${open ? "open" : "shut"} edge-${edge}`}
      onMouseEnter={() => setHovered(true)} onMouseLeave={() => setHovered(false)}
      onFocus={() => setFocused(true)}
      onBlur={(e) => {
        if (!e.currentTarget.contains(e.relatedTarget as Node | null)) setFocused(false);
      }}>
      <button type="button" className="sp-head" title="Open Tavro"
        aria-label={total > 0 ? `Open Tavro, ${total} waiting on you` : "Open Tavro"}
        onClick={() => void spineCommand("spine_open_main", { bot: null, run: null })}>
        <span className="sp-name">Tavro</span>
        {total > 0 && <span className="sp-badge">{badgeText(total)}</span>}
      </button>
      {open && (
        <div ref={column} className="sp-faces">
          <div ref={content} className="sp-faces-in">
            {faces.top.map((b) => <Face key={b.id} bot={b} data={data} onOpen={openFace} />)}
            {faces.waiting.length > 0 && <div className="sp-sep" role="separator" title="Not pinned, waiting on you" />}
            {faces.waiting.map((b) => <Face key={b.id} bot={b} data={data} onOpen={openFace} />)}
            {loaded && data.list!.bots.length === 0 && <p className="sp-empty">No bots yet</p>}
          </div>
        </div>
      )}
    </div>
  );
}

type FaceProps = { bot: SpineBot; data: SpineData; onOpen: (bot: SpineBot, el: HTMLElement) => void };

function Face({ bot, data, onOpen }: FaceProps) {
  const waiting = waitingCount(data, bot.id);
  const title = faceTitle(bot, waiting);
  return (
    <button type="button" className="sp-face" title={title} aria-label={title} data-bot={bot.id}
      onClick={(e) => onOpen(bot, e.currentTarget)}>
      <BotMark bot={bot} size={36} state={faceState(bot, waiting)} />
      {waiting > 0 && <span className="sp-count">{faceCountText(waiting)}</span>}
    </button>
  );
}
