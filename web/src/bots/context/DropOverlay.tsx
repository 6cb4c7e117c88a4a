// Files dragged from the system onto the window: "Drop to attach" while they
// hover outside the bot rail with no dialog open, attached when dropped
// there. The desktop program reports the drag with its paths; the page's own
// drop events carry none, so they are only kept from opening the file.
import { useEffect, useState } from "react";
import { type DragDropEvent, type DragDropListen, dropInside, useDragDropEvents } from "../../api/dragDrop";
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

export function DropOverlay({ enabled, onPaths, listenDrops }: {
  enabled: boolean;
  onPaths: (paths: string[]) => void;
  listenDrops?: DragDropListen | null;
}) {
  const [over, setOver] = useState(false);
  useDragDropEvents((event) => {
    const outside = !modalOpen() && !overRail(event.position, railBox(), window.devicePixelRatio || 1);
    const step = dropStep(event, outside);
    setOver(step.over);
    if (step.attach.length) onPaths(step.attach);
  }, enabled, listenDrops);
  // The page's own drop of files is kept from opening them in the window.
  useEffect(() => {
    if (!enabled) return;
    const keep = (e: DragEvent) => {
      if (e.dataTransfer && [...e.dataTransfer.types].includes("Files")) e.preventDefault();
    };
    window.addEventListener("dragover", keep);
    window.addEventListener("drop", keep);
    return () => {
      window.removeEventListener("dragover", keep);
      window.removeEventListener("drop", keep);
      setOver(false);
    };
  }, [enabled]);
  return over ? <div className="cx-drop" role="status">Drop to attach</div> : null;
}
