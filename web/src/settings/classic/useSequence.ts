// Whether a screen is still shown, and which of its reads is the newest, so
// that a late answer never lands after the screen is gone or over a newer one.
import { useEffect, useRef } from "react";

export function useSequence() {
  const shown = useRef(true);
  const latest = useRef(0);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);
  /** Starts a read; the answer tells whether that read is still the one to show. */
  const begin = () => {
    const asked = ++latest.current;
    return () => shown.current && asked === latest.current;
  };
  return { shown, begin };
}
