// A text box that grows with its content up to a height.
import { type RefObject, useEffect } from "react";

export function useGrowingBox(box: RefObject<HTMLTextAreaElement | null>, text: string, max: number) {
  useEffect(() => {
    const el = box.current;
    if (!el) return;
    el.style.height = "auto";
    el.style.height = `${Math.min(max, el.scrollHeight)}px`;
  }, [box, text, max]);
}
