// A picture that zooms from 1 to 8 times with the buttons, the wheel or a
// double click, and pans by dragging while zoomed.
import { type PointerEvent, useEffect, useRef, useState, type WheelEvent as ReactWheel } from "react";
import type { PreviewItem } from "./previewItems";
import { EmptyState } from "./viewStates";

export const MIN_ZOOM = 1;
export const MAX_ZOOM = 8;
const STEP = 1.5;
const WHEEL = 1.12;

export const clampZoom = (z: number) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, z));

/** The zoom after one wheel event, or null when the event is a touchpad's small drift. */
export function wheelZoom(z: number, e: { deltaY: number; ctrlKey: boolean; metaKey: boolean }): number | null {
  if (!e.ctrlKey && !e.metaKey && Math.abs(e.deltaY) < 1) return null;
  return clampZoom(e.deltaY < 0 ? z * WHEEL : z / WHEEL);
}

type Props = { item: PreviewItem; onDims: (dims: string) => void };

export function ImageView({ item, onDims }: Props) {
  const [z, setZ] = useState(1);
  const [pan, setPan] = useState({ x: 0, y: 0 });
  const [failed, setFailed] = useState(false);
  const drag = useRef<{ x: number; y: number; px: number; py: number } | null>(null);
  const frame = useRef<HTMLDivElement>(null);

  const zoom = (next: number) => {
    const value = clampZoom(next);
    setZ(value);
    if (value === 1) setPan({ x: 0, y: 0 });
  };

  // React's wheel listener is passive; this one keeps the page from scrolling.
  useEffect(() => {
    const el = frame.current;
    if (!el) return;
    const onWheel = (e: WheelEvent) => e.preventDefault();
    el.addEventListener("wheel", onWheel, { passive: false });
    return () => el.removeEventListener("wheel", onWheel);
  }, [failed]);

  if (failed) return <EmptyState item={item} text="This image could not be shown." />;

  const onWheel = (e: ReactWheel) => {
    const next = wheelZoom(z, e);
    if (next !== null) zoom(next);
  };
  const onPointerDown = (e: PointerEvent) => {
    if (z === 1) return;
    drag.current = { x: e.clientX, y: e.clientY, px: pan.x, py: pan.y };
    (e.target as Element).setPointerCapture?.(e.pointerId);
  };
  const onPointerMove = (e: PointerEvent) => {
    const d = drag.current;
    if (d) setPan({ x: d.px + e.clientX - d.x, y: d.py + e.clientY - d.y });
  };
  const endDrag = () => (drag.current = null);

  return (
    <div className="pv-image">
      <div ref={frame} className={`pv-image-frame${z > 1 ? " zoomed" : ""}`} onWheel={onWheel}
        onPointerDown={onPointerDown} onPointerMove={onPointerMove} onPointerUp={endDrag} onPointerCancel={endDrag}
        onDoubleClick={() => zoom(z <= 1 ? 2.5 : 1)}>
        <img src={item.url} alt={item.name} draggable={false}
          style={{ transform: `translate(${pan.x}px, ${pan.y}px) scale(${z})` }}
          onLoad={(e) => onDims(`${e.currentTarget.naturalWidth} × ${e.currentTarget.naturalHeight}`)}
          onError={() => setFailed(true)} />
      </div>
      <div className="pv-zoom">
        <button type="button" aria-label="Zoom out" disabled={z <= MIN_ZOOM} onClick={() => zoom(z / STEP)}>−</button>
        <button type="button" aria-label="Fit to window" onClick={() => zoom(1)}>{`${Math.round(z * 100)}%`}</button>
        <button type="button" aria-label="Zoom in" disabled={z >= MAX_ZOOM} onClick={() => zoom(z * STEP)}>+</button>
      </div>
    </div>
  );
}
