// A folder dragged from the system onto the bots rail becomes a code bot.
// The rail shows it can take the drag while one holding at most one path is
// over it; a drop of exactly one path inside it makes the bot.
import { type RefObject, useState } from "react";
import { type DragDropEvent, type DragDropListen, dropInside, useDragDropEvents } from "../../api/dragDrop";

export type RailDropStep = { dropping: boolean; folder: string | null };

export function railDropStep(event: DragDropEvent, inside: boolean): RailDropStep {
  if (event.type === "leave") return { dropping: false, folder: null };
  if (event.type === "drop") return { dropping: false, folder: inside && event.paths.length === 1 ? event.paths[0] : null };
  return { dropping: inside && event.paths.length <= 1, folder: null };
}

/** Whether the rail shows it takes the drag; `blocked` (the icon picker is open) keeps drops for the picker. */
export function useRailFolderDrop(rail: RefObject<HTMLElement | null>, blocked: boolean, onFolder?: (path: string) => void,
  listenDrops?: DragDropListen | null): boolean {
  const [dropping, setDropping] = useState(false);
  useDragDropEvents((event) => {
    const box = rail.current?.getBoundingClientRect();
    const step = railDropStep(event, !!box && dropInside(box, event.position));
    setDropping(step.dropping && !blocked);
    if (step.folder && !blocked) onFolder?.(step.folder);
  }, true, listenDrops);
  return dropping;
}
