// Copying the join link: "Copied" shows for 1800 ms; a clipboard that
// refuses is ignored.
import { useEffect, useRef, useState } from "react";
import { copyToClipboard } from "../ui/clipboard";

export const COPIED_MS = 1800;

export function useCopied() {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);
  const copy = async (text: string) => {
    if (!text || !(await copyToClipboard(text))) return;
    setCopied(true);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(false), COPIED_MS);
  };
  const reset = () => setCopied(false);
  return { copied, copy, reset };
}
