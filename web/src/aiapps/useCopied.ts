// A copy to the clipboard that marks what was copied for a moment; a failed
// write is ignored.
import { useEffect, useRef, useState } from "react";

export function useCopied(ms: number): [string | null, (key: string, text: string) => void] {
  const [copied, setCopied] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = (key: string, text: string) => {
    void Promise.resolve().then(() => navigator.clipboard?.writeText(text)).catch(() => {});
    setCopied(key);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(null), ms);
  };
  return [copied, copy];
}
