// The memory map: the entities the memories mention, laid out by the map's
// own simulation and drawn as SVG, with pan, zoom, drag and a detail panel.
import { type PointerEvent, type WheelEvent, useCallback, useEffect, useMemo, useReducer, useRef, useState } from "react";
import { api } from "../api";
import { MapDetail } from "./MapDetail";
import {
  ENTITY_TYPES, type MapModel, type MemoryGraph, REST_ALPHA, buildLayout, graphTypes, labelShown, labelX, memoriesByEntity,
  memoriesOfNode, normaliseGraph, settleAtOnce, tick, translucent, typeInfo,
} from "./mapModel";
import type { MemoryItem } from "./memoryModel";
import "./memories.css";

type Props = { inline?: boolean; onClose?: () => void; onOpenSrc?: (path: string) => void };
type Drag = { kind: "node"; index: number; moved: boolean } | { kind: "pan"; sx: number; sy: number; px: number; py: number; moved: boolean } | null;

declare global {
  interface Window { __tavroSimRunning?: boolean }
}

const REDUCED_MOTION = typeof window !== "undefined" && typeof window.matchMedia === "function"
  && window.matchMedia("(prefers-reduced-motion: reduce)").matches;

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

export function MemoryMap({ inline = false, onClose = () => {}, onOpenSrc }: Props) {
  const [graph, setGraph] = useState<MemoryGraph | null>(null);
  const [memories, setMemories] = useState<MemoryItem[]>([]);
  const [hidden, setHidden] = useState<Set<string>>(new Set());
  const [aspect, setAspect] = useState(0.55);
  const [view, setView] = useState({ k: 1, x: 0, y: 0 });
  const [hovered, setHovered] = useState<number | null>(null);
  const [selected, setSelected] = useState<number | null>(null);
  const [tooltip, setTooltip] = useState<{ index: number; x: number; y: number } | null>(null);
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const alpha = useRef(0);
  const frame = useRef<number | null>(null);
  const drag = useRef<Drag>(null);
  const box = useRef<HTMLDivElement>(null);
  const svg = useRef<SVGSVGElement>(null);
  const W = inline ? 1120 : 760;
  const H = inline ? Math.round(1120 * aspect) : 520;
  const cap = inline ? 110 : 220;

  useEffect(() => {
    let alive = true;
    api.memoryGraph().then((a: unknown) => alive && setGraph(normaliseGraph(a)), () => alive && setGraph(normaliseGraph(null)));
    api.listMemories().then((a: any) => alive && setMemories(Array.isArray(a?.memories) ? a.memories : []), () => {});
    return () => { alive = false; };
  }, []);

  const model: MapModel | null = useMemo(
    () => (graph ? buildLayout(graph, hidden, W, H, cap, Math.random) : null), [graph, hidden, W, H, cap]);
  const modelRef = useRef(model);
  modelRef.current = model;

  const run = useCallback(() => {
    if (frame.current !== null) return;
    window.__tavroSimRunning = true;
    const step = () => {
      const m = modelRef.current;
      if (!m) { frame.current = null; return; }
      alpha.current = tick(m, alpha.current, Math.random);
      redraw();
      if (alpha.current > REST_ALPHA || drag.current?.kind === "node") frame.current = requestAnimationFrame(step);
      else {
        frame.current = null;
        window.__tavroSimRunning = false;
      }
    };
    frame.current = requestAnimationFrame(step);
  }, []);

  const stop = () => {
    if (frame.current !== null) cancelAnimationFrame(frame.current);
    frame.current = null;
  };

  useEffect(() => {
    if (!model) return;
    stop();
    setSelected(null);
    setHovered(null);
    alpha.current = 1;
    if (REDUCED_MOTION) {
      alpha.current = settleAtOnce(model, Math.random).alpha;
      redraw();
    }
    run();
    return stop;
  }, [model, run]);

  useEffect(() => () => {
    stop();
    window.__tavroSimRunning = false;
  }, []);

  useEffect(() => {
    if (inline) return;
    const key = (e: KeyboardEvent) => e.key === "Escape" && onClose();
    window.addEventListener("keydown", key);
    return () => window.removeEventListener("keydown", key);
  }, [inline, onClose]);

  useEffect(() => {
    if (!inline || !box.current || typeof ResizeObserver === "undefined") return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const observer = new ResizeObserver(([entry]) => {
      const { width, height } = entry.contentRect;
      if (width < 50 || height < 50) return;
      clearTimeout(timer);
      timer = setTimeout(() => {
        const next = Math.min(0.9, Math.max(0.38, height / width));
        setAspect((a) => (Math.abs(next - a) > 0.03 ? next : a));
      }, 120);
    });
    observer.observe(box.current);
    return () => { clearTimeout(timer); observer.disconnect(); };
  }, [inline, graph]);

  const byName = useMemo(() => memoriesByEntity(memories), [memories]);
  const types = useMemo(() => graphTypes(graph?.nodes ?? []), [graph]);
  const total = Number(graph?.totalMemories) || 0;
  const heat = (at: number) => { alpha.current = Math.max(alpha.current, at); run(); };

  const point = (e: { clientX: number; clientY: number }) => {
    const rect = svg.current!.getBoundingClientRect();
    const sx = ((e.clientX - rect.left) / (rect.width || 1)) * W;
    const sy = ((e.clientY - rect.top) / (rect.height || 1)) * H;
    return { sx, sy, x: (sx - view.x) / view.k, y: (sy - view.y) / view.k };
  };
  const hit = (x: number, y: number) => {
    if (!model) return null;
    for (let i = model.nodes.length - 1; i >= 0; i--) {
      const n = model.nodes[i];
      if (Math.hypot(n.x - x, n.y - y) <= n.r + 3) return i;
    }
    return null;
  };
  const focusOn = (i: number) => {
    const n = model!.nodes[i];
    setSelected(i);
    setView({ k: 1.7, x: W / 2 - n.x * 1.7, y: H / 2 - n.y * 1.7 });
  };

  const down = (e: PointerEvent<SVGSVGElement>) => {
    e.currentTarget.setPointerCapture?.(e.pointerId);
    const p = point(e);
    const i = hit(p.x, p.y);
    if (i !== null && model) {
      const n = model.nodes[i];
      n.fx = n.x;
      n.fy = n.y;
      drag.current = { kind: "node", index: i, moved: false };
      heat(0.3);
    } else {
      drag.current = { kind: "pan", sx: p.sx, sy: p.sy, px: view.x, py: view.y, moved: false };
    }
  };
  const move = (e: PointerEvent<SVGSVGElement>) => {
    const d = drag.current;
    const p = point(e);
    if (d?.kind === "node" && model) {
      const n = model.nodes[d.index];
      n.fx = Math.min(W - 20, Math.max(20, p.x));
      n.fy = Math.min(H - 20, Math.max(20, p.y));
      d.moved = true;
      heat(0.35);
    } else if (d?.kind === "pan") {
      const dx = p.sx - d.sx;
      const dy = p.sy - d.sy;
      if (Math.abs(dx) + Math.abs(dy) > 2) d.moved = true;
      setView((v) => ({ ...v, x: d.px + dx, y: d.py + dy }));
    } else {
      const i = hit(p.x, p.y);
      setHovered(i);
      const rect = box.current?.getBoundingClientRect();
      setTooltip(i === null ? null : { index: i, x: e.clientX - (rect?.left ?? 0), y: e.clientY - (rect?.top ?? 0) });
    }
  };
  const up = () => {
    const d = drag.current;
    drag.current = null;
    if (d?.kind === "node" && model) {
      const n = model.nodes[d.index];
      n.fx = null;
      n.fy = null;
      if (!d.moved) focusOn(d.index);
    } else if (d?.kind === "pan" && !d.moved) {
      setSelected(null);
    }
  };
  const wheel = (e: WheelEvent<SVGSVGElement>) => {
    const p = point(e);
    const k = Math.min(4, Math.max(0.4, view.k * Math.exp(-0.0015 * e.deltaY)));
    setView({ k, x: p.sx - p.x * k, y: p.sy - p.y * k });
  };
  const reset = () => {
    setView({ k: 1, x: 0, y: 0 });
    setSelected(null);
    heat(0.4);
  };

  const focus = selected ?? hovered;
  const highlight = new Set<number>(focus === null || !model ? [] : [focus, ...model.neighbours[focus]]);
  const sq = Math.sqrt(view.k);
  const empty = model !== null && model.nodes.length === 0;

  const canvas = graph === null || !model ? (
    <div className="mm-box mm-wait" style={{ height: inline ? undefined : H }}>Laying out your memory map...</div>
  ) : empty ? (
    <div className="mm-box mm-empty">
      <div className="mm-glyph">◍</div>
      <strong>Your memory map fills in as Tavro learns your notes</strong>
      <p className="muted">Once a few entities show up together across your memories, they connect here. Build the brain to populate the map.</p>
    </div>
  ) : (
    <div className="mm-box" ref={box}>
      <svg ref={svg} className="mm-svg" viewBox={`0 0 ${W} ${H}`} width="100%" height={inline ? "100%" : undefined}
        style={{ touchAction: "none", cursor: drag.current ? "grabbing" : hovered !== null ? "pointer" : "grab" }}
        onPointerDown={down} onPointerMove={move} onPointerUp={up}
        onPointerLeave={() => { if (!drag.current) { setHovered(null); setTooltip(null); } }} onWheel={wheel}>
        <g transform={`translate(${view.x} ${view.y}) scale(${view.k})`}>
          {model.edges.map((e, i) => {
            const a = model.nodes[e.s];
            const b = model.nodes[e.t];
            const lit = focus !== null && highlight.has(e.s) && highlight.has(e.t) && (e.s === focus || e.t === focus);
            return (
              <line key={i} x1={a.x} y1={a.y} x2={b.x} y2={b.y} strokeLinecap="round" strokeWidth={(0.8 + 3 * e.norm) / sq}
                stroke={lit ? "var(--accent)" : "var(--line-strong)"} opacity={lit ? 0.7 : focus !== null ? 0.18 : 0.5} />
            );
          })}
          {model.nodes.map((n, i) => {
            const on = i === focus || i === selected;
            const typed = n.type !== null;
            const color = typeInfo(n.type).color;
            return (
              <g key={n.id} className="mm-node" data-entity={n.label} opacity={focus !== null && !highlight.has(i) ? 0.32 : 1}>
                <circle cx={n.x} cy={n.y} r={n.r} strokeWidth={(on ? 2 : 1.25) / view.k}
                  fill={typed ? (on ? color : translucent(color, 0.24)) : on ? "var(--accent)" : "var(--accent-soft)"}
                  stroke={typed ? color : on ? "var(--accent)" : "var(--accent-line)"} />
                {i === selected && (
                  <circle cx={n.x} cy={n.y} r={n.r + 5} fill="none" stroke={typed ? color : "var(--accent)"} strokeWidth={1.5 / view.k} opacity={0.5} />
                )}
                {(on || highlight.has(i) || labelShown(n, model.maxW, view.k)) && (
                  <text x={labelX(n, W, 11 / sq)} y={n.y + n.r + 11 / sq} fontSize={11 / sq} textAnchor="middle" pointerEvents="none"
                    fontWeight={on ? 600 : 500} fill={on ? "var(--accent-text)" : "var(--ink-2)"}>{n.label}</text>
                )}
              </g>
            );
          })}
        </g>
      </svg>
      <div className="mm-foot">
        <span className="mm-legend"><span className="mm-dot" /> bigger = mentioned more · thicker line = shows up together more</span>
        {model.trimmed > 0 && <span className="mm-note">showing top {model.nodes.length} of {model.total}</span>}
      </div>
      {tooltip && model.nodes[tooltip.index] && (() => {
        const n = model.nodes[tooltip.index];
        const k = memoriesOfNode(n, byName).length;
        const m = model.neighbours[tooltip.index].size;
        return (
          <div className="mm-tip" style={{ left: Math.min(999, Math.max(8, tooltip.x + 14)), top: Math.min(H - 70, Math.max(8, tooltip.y + 14)) }}>
            <strong>{n.label}</strong>
            <div>{k > 0 ? `${k} ${k === 1 ? "memory mentions" : "memories mention"} this` : `mentioned in ${plural(n.weight, "memory", "memories")}`}
              {m > 0 && ` · ${plural(m, "connection", "connections")}`}</div>
          </div>
        );
      })()}
    </div>
  );

  const body = (
    <div className={`mm-root${inline ? " mm-inline" : ""}`}>
      <div className="mm-head">
        <div>
          {!inline && <h2 className="mc-title">Memory map</h2>}
          <p className="muted">{types.length >= 2
            ? `Your people, tools, companies and topics, grouped by type, from ${total.toLocaleString()} ${total === 1 ? "memory" : "memories"}.`
            : `Entities that show up together across ${total.toLocaleString()} ${total === 1 ? "memory" : "memories"}.`}</p>
        </div>
        <span className="mm-acts">
          <button type="button" className="btn" title="Reset the view" disabled={!model || empty} onClick={reset}>Reset view</button>
          {!inline && <button type="button" className="btn" onClick={onClose}>Close</button>}
        </span>
      </div>
      {graph && types.length >= 2 && (
        <div className="mm-chips">
          {types.map((t) => {
            const info = ENTITY_TYPES[t] ?? ENTITY_TYPES.other;
            const off = hidden.has(t);
            return (
              <button key={t} type="button" className={`mm-chip${off ? " off" : ""}`} title={`${off ? "Show" : "Hide"} ${info.label}`}
                style={off ? undefined : { borderColor: info.color, background: translucent(info.color, 0.14) }}
                onClick={() => setHidden((h) => { const next = new Set(h); if (off) next.delete(t); else next.add(t); return next; })}>
                <span className="mm-dot" style={{ background: info.color }} />{info.label}
              </button>
            );
          })}
        </div>
      )}
      <div className="mm-main">
        {canvas}
        {model && selected !== null && model.nodes[selected] && (
          <MapDetail model={model} index={selected} memories={memoriesOfNode(model.nodes[selected], byName)} maxHeight={H}
            onClose={() => setSelected(null)} onFocus={focusOn}
            onOpenSrc={onOpenSrc && ((path) => { onOpenSrc(path); onClose(); })} />
        )}
      </div>
    </div>
  );

  if (inline) return body;
  return (
    <div className="mm-backdrop" onClick={onClose}>
      <div className="mm-card" style={{ width: selected !== null ? 1040 : 820 }} onClick={(e) => e.stopPropagation()}
        role="dialog" aria-label="Memory map">{body}</div>
    </div>
  );
}
