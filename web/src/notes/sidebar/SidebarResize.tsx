// The handle between the notes sidebar and the note that sets the sidebar's width.
import type { PointerEvent } from "react";

export const SIDEBAR_MIN = 176;
export const SIDEBAR_MAX = 330;

type Props = { width: number; setWidth: (width: number) => void };

export function SidebarResize({ width, setWidth }: Props) {
  const start = (e: PointerEvent<HTMLDivElement>) => {
    e.preventDefault();
    const fromX = e.clientX;
    const move = (m: globalThis.PointerEvent) =>
      setWidth(Math.min(SIDEBAR_MAX, Math.max(SIDEBAR_MIN, width + m.clientX - fromX)));
    const end = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", end);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", end);
  };
  return <div className="notes-resize" title="Drag to resize" onPointerDown={start} />;
}
