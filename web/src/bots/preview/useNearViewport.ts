// True once the element has come within `margin` pixels of the viewport, so
// that a long chat history does not look up or load every file at once.
import { type RefObject, useEffect, useState } from "react";

export function useNearViewport(ref: RefObject<Element | null>, margin: number): boolean {
  const [near, setNear] = useState(() => typeof IntersectionObserver === "undefined");
  useEffect(() => {
    const el = ref.current;
    if (near || !el) return;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((e) => e.isIntersecting)) setNear(true);
    }, { rootMargin: `${margin}px` });
    observer.observe(el);
    return () => observer.disconnect();
  }, [near, margin]);
  return near;
}
