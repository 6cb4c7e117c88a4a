// Files dragged from the system over the page's window, as the desktop
// program reports them: the page's own drop events never carry their paths.
import { useEffect, useRef } from "react";
import { HAS_DESKTOP_SHELL } from "./commandCall";
import { listen, type Unlisten } from "./bridge";

export const DRAG_DROP_EVENT = "host://drag-drop";

export type DragDropEvent = {
  type: "enter" | "over" | "leave" | "drop";
  paths: string[];
  /** Physical pixels of the window, like the device's own screen points. */
  position: { x: number; y: number };
};

function readEvent(payload: unknown): DragDropEvent | null {
  const p = payload as Partial<DragDropEvent> | null;
  if (!p || !["enter", "over", "leave", "drop"].includes(p.type as string)) return null;
  const paths = Array.isArray(p.paths) ? p.paths.filter((x): x is string => typeof x === "string") : [];
  const x = Number(p.position?.x);
  const y = Number(p.position?.y);
  return { type: p.type as DragDropEvent["type"], paths, position: { x: Number.isFinite(x) ? x : 0, y: Number.isFinite(y) ? y : 0 } };
}

/** Registers a listener; the answer unregisters it. Outside the desktop program nothing is heard. */
export function onDragDropEvent(handler: (event: DragDropEvent) => void): Promise<Unlisten> {
  return listen(DRAG_DROP_EVENT, (payload) => {
    const event = readEvent(payload);
    if (event) handler(event);
  });
}

/** Within a box given in CSS pixels, taken as reported or with the device pixel ratio taken out. */
export function dropInside(box: { left: number; top: number; right: number; bottom: number }, at: { x: number; y: number },
  ratio = window.devicePixelRatio || 1): boolean {
  const inside = (x: number, y: number) => x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
  return inside(at.x, at.y) || inside(at.x / ratio, at.y / ratio);
}

export type DragDropListen = (handler: (event: DragDropEvent) => void) => Promise<Unlisten>;

/** Hears the window's drags while mounted and `enabled`; the newest `handler` is the one called. */
export function useDragDropEvents(handler: (event: DragDropEvent) => void, enabled = true,
  listenDrops: DragDropListen | null = HAS_DESKTOP_SHELL ? onDragDropEvent : null): void {
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    if (!enabled || !listenDrops) return;
    let gone = false;
    let unlisten: Unlisten | null = null;
    void listenDrops((event) => latest.current(event)).then((stop) => (gone ? stop() : (unlisten = stop)));
    return () => {
      gone = true;
      unlisten?.();
    };
  }, [enabled, listenDrops]);
}
