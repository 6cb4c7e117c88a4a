// A folder dragged from the system onto the bots rail becomes a code bot.
// The rail shows it can take the drag while one holding at most one path is
// over it; a drop of exactly one path inside it makes the bot.
import { type RefObject, useEffect, useRef, useState } from "react";
import { HAS_DESKTOP_SHELL } from "../../api";
import { type DragDropEvent, dropInside, onDragDropEvent } from "../../api/dragDrop";

export type RailDropStep = { dropping: boolean; folder: string | null };

export function railDropStep(event: DragDropEvent, inside: boolean): RailDropStep {
  if (event.type === "leave") return { dropping: false, folder: null };
  if (event.type === "drop") return { dropping: false, folder: inside && event.paths.length === 1 ? event.paths[0] : null };
  return { dropping: inside && event.paths.length <= 1, folder: null };
}

type Listen = (handler: (event: DragDropEvent) => void) => Promise<() => void>;

/** Whether the rail shows it takes the drag; `blocked` (the icon picker is open) keeps drops for the picker. */
export function useRailFolderDrop(rail: RefObject<HTMLElement | null>, blocked: boolean, onFolder?: (path: string) => void,
  listenDrops: Listen | null = HAS_DESKTOP_SHELL ? onDragDropEvent : null): boolean {
  const [dropping, setDropping] = useState(false);
  const latest = useRef({ blocked, onFolder });
  latest.current = { blocked, onFolder };
  useEffect(() => {
    if (!listenDrops) return;
    let gone = false;
    let unlisten: (() => void) | null = null;
    void listenDrops((event) => {
      const box = rail.current?.getBoundingClientRect();
      const step = railDropStep(event, !!box && dropInside(box, event.position));
      const { blocked: off, onFolder: make } = latest.current;
      setDropping(step.dropping && !off);
      if (step.folder && !off) make?.(step.folder);
    }).then((stop) => (gone ? stop() : (unlisten = stop)));
    return () => {
      gone = true;
      unlisten?.();
    };
  }, [listenDrops, rail]);
  return dropping;
}
