// A copy to the clipboard whose success shows for a moment; the caller hears
// whether the write worked so it can offer copying by hand instead.
import { useEffect, useRef, useState } from "react";
import { copyToClipboard } from "../../ui/clipboard";

export const COPIED_MS = 2200;
export type CopyText = (text: string) => Promise<boolean>;

export function useCopyFlag(copy: CopyText = copyToClipboard): [boolean, (text: string) => Promise<boolean>] {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const run = async (text: string) => {
    const done = await copy(text);
    clearTimeout(timer.current);
    setCopied(done);
    if (done) timer.current = setTimeout(() => setCopied(false), COPIED_MS);
    return done;
  };
  return [copied, run];
}
