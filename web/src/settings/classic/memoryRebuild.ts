// Rebuilding the whole memory from the notes of the home folder, shared by
// the settings pages that offer it; each names the start in its own words.
import { useEffect, useRef, useState } from "react";
import { api } from "../../api/apiObject";

type RebuildAnswer = { unavailable?: boolean; error?: string };

export const MEMORY_OFFLINE = "Your memory is offline right now.";

export function useMemoryRebuild(startedText: string) {
  const [home, setHome] = useState<string | null>(null);
  const [running, setRunning] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const shown = useRef(true);
  useEffect(() => {
    shown.current = true;
    api.roots().then((r: { home?: unknown } | null) => {
      if (shown.current && typeof r?.home === "string" && r.home !== "") setHome(r.home);
    }, () => {});
    return () => {
      shown.current = false;
    };
  }, []);

  const rebuild = async () => {
    if (!home || running) return;
    setRunning(true);
    setMessage(null);
    let answer: RebuildAnswer;
    try {
      answer = (await api.buildRebuildAll(home)) ?? {};
    } catch (e) {
      answer = { unavailable: true, error: e instanceof Error ? e.message : String(e) };
    }
    if (!shown.current) return;
    setRunning(false);
    setMessage(answer.unavailable ? answer.error || MEMORY_OFFLINE : startedText);
  };

  return { home, running, message, rebuild };
}
