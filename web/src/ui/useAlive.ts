// A still-mounted flag, so that a screen drops the answers that arrive after
// it was left.
import { useEffect, useRef } from "react";

export function useAlive(): { readonly current: boolean } {
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  return alive;
}

export const ignore = () => {};
