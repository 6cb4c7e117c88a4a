// Files dragged onto the window: "Drop to attach" while they hover outside
// the bot rail with no dialog open, attached when dropped there.
import { useEffect, useRef, useState } from "react";
import { lineToPath, MAX_FILES } from "./pastePaths";

type Point = { x: number; y: number };

const inBox = (r: DOMRect, x: number, y: number) => x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;

/**
 * Whether the pointer is over the bot rail. The position may come in device
 * pixels or in page pixels, so it counts as over the rail only when both
 * readings fall inside it.
 */
export function overRail(p: Point, rail: DOMRect | null, ratio: number): boolean {
  if (!rail) return false;
  return inBox(rail, p.x / ratio, p.y / ratio) && inBox(rail, p.x, p.y);
}

const modalOpen = () => Boolean(document.querySelector(".ip-modal"));
const railBox = () => document.querySelector(".b-rail")?.getBoundingClientRect() ?? null;
const carriesFiles = (e: DragEvent) => Boolean(e.dataTransfer && [...e.dataTransfer.types].includes("Files"));

/** The local paths a drop carries: its URI list, else nothing. */
export function droppedPaths(data: Pick<DataTransfer, "getData"> | null): string[] {
  if (!data) return [];
  const lines = data.getData("text/uri-list").split(/\r?\n/).map((l) => l.trim()).filter((l) => l && !l.startsWith("#"));
  return lines.filter((l) => /^file:\/\//i.test(l)).map(lineToPath).slice(0, MAX_FILES);
}

export function DropOverlay({ enabled, onPaths, onFiles }: { enabled: boolean; onPaths: (paths: string[]) => void; onFiles: (files: File[]) => void }) {
  const [over, setOver] = useState(false);
  const take = useRef({ onPaths, onFiles });
  take.current = { onPaths, onFiles };
  useEffect(() => {
    if (!enabled) return;
    const where = (e: DragEvent) => !modalOpen() && !overRail({ x: e.clientX, y: e.clientY }, railBox(), window.devicePixelRatio || 1);
    const onOver = (e: DragEvent) => {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      setOver(where(e));
    };
    const onLeave = (e: DragEvent) => {
      if (!e.relatedTarget) setOver(false);
    };
    const onDrop = (e: DragEvent) => {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      setOver(false);
      if (!where(e)) return;
      const paths = droppedPaths(e.dataTransfer);
      if (paths.length) take.current.onPaths(paths);
      else take.current.onFiles([...(e.dataTransfer?.files ?? [])].filter((f) => f.size > 0));
    };
    window.addEventListener("dragenter", onOver);
    window.addEventListener("dragover", onOver);
    window.addEventListener("dragleave", onLeave);
    window.addEventListener("drop", onDrop);
    return () => {
      window.removeEventListener("dragenter", onOver);
      window.removeEventListener("dragover", onOver);
      window.removeEventListener("dragleave", onLeave);
      window.removeEventListener("drop", onDrop);
    };
  }, [enabled]);
  return over ? <div className="cx-drop" role="status">Drop to attach</div> : null;
}
