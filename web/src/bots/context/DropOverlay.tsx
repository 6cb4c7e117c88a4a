// Files dragged from the system onto the window: "Drop to attach" while they
// hover outside the bot rail with no dialog open, attached when dropped
// there. The desktop program reports the drag with its paths; the page's own
// drop events carry none, so they are only kept from opening the file.
import { useEffect, useRef, useState } from "react";
import { HAS_DESKTOP_SHELL } from "../../api";
import { type DragDropEvent, dropInside, onDragDropEvent } from "../../api/dragDrop";
import { MAX_FILES } from "./pastePaths";

const modalOpen = () => Boolean(document.querySelector(".ip-modal"));
const railBox = () => document.querySelector(".b-rail")?.getBoundingClientRect() ?? null;

/** Over the bot rail, by the same rule as a folder dropped there (which makes a code bot instead). */
export function overRail(p: { x: number; y: number }, rail: DOMRect | null, ratio: number): boolean {
  return rail !== null && dropInside(rail, p, ratio);
}

export type DropStep = { over: boolean; attach: string[] };

/** What one drag event does to the overlay, and the paths a drop attaches. */
export function dropStep(event: DragDropEvent, outside: boolean): DropStep {
  if (event.type === "leave") return { over: false, attach: [] };
  const here = outside && event.paths.length > 0;
  if (event.type === "drop") return { over: false, attach: here ? event.paths.slice(0, MAX_FILES) : [] };
  return { over: here, attach: [] };
}

type Listen = (handler: (event: DragDropEvent) => void) => Promise<() => void>;

export function DropOverlay({ enabled, onPaths, listenDrops = HAS_DESKTOP_SHELL ? onDragDropEvent : null }: {
  enabled: boolean;
  onPaths: (paths: string[]) => void;
  listenDrops?: Listen | null;
}) {
  const [over, setOver] = useState(false);
  const take = useRef(onPaths);
  take.current = onPaths;
  useEffect(() => {
    if (!enabled || !listenDrops) return;
    let gone = false;
    let unlisten: (() => void) | null = null;
    void listenDrops((event) => {
      const outside = !modalOpen() && !overRail(event.position, railBox(), window.devicePixelRatio || 1);
      const step = dropStep(event, outside);
      setOver(step.over);
      if (step.attach.length) take.current(step.attach);
    }).then((stop) => (gone ? stop() : (unlisten = stop)));
    const keep = (e: DragEvent) => {
      if (e.dataTransfer && [...e.dataTransfer.types].includes("Files")) e.preventDefault();
    };
    window.addEventListener("dragover", keep);
    window.addEventListener("drop", keep);
    return () => {
      gone = true;
      unlisten?.();
      window.removeEventListener("dragover", keep);
      window.removeEventListener("drop", keep);
      setOver(false);
    };
  }, [enabled, listenDrops]);
  return over ? <div className="cx-drop" role="status">Drop to attach</div> : null;
}
