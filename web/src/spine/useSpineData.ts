// The Spine windows' own copy of the bot list, the threads overview and the
// waiting items: loaded together, every 4 s while anything is busy and every
// 15 s otherwise, never while the window is hidden. A failed load keeps what
// was there, and an answer that comes after a newer one is dropped.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { BotsCall } from "../api/commandCall";
import { BUSY_MS, isBusy, QUIET_MS, type SpineData } from "./spineModel";

const PARTS = [
  ["list", "bots_list"],
  ["overview", "bots_threads_overview"],
  ["approvals", "bots_approvals_list"],
] as const;

type Part = (typeof PARTS)[number][0];

export function useSpineData(call: BotsCall, enabled: boolean) {
  const [data, setData] = useState<SpineData>({ list: null, overview: null, approvals: null });
  const asked = useRef<Record<Part, number>>({ list: 0, overview: 0, approvals: 0 });
  const applied = useRef<Record<Part, number>>({ list: 0, overview: 0, approvals: 0 });
  const held = useRef<Record<Part, string>>({ list: "null", overview: "null", approvals: "null" });

  const reload = useCallback(async () => {
    await Promise.all(
      PARTS.map(async ([part, route]) => {
        const number = ++asked.current[part];
        let answer: unknown;
        try {
          answer = await call(route);
        } catch {
          return;
        }
        if (number <= applied.current[part] || answer === null || typeof answer !== "object") return;
        applied.current[part] = number;
        const text = JSON.stringify(answer);
        if (text === held.current[part]) return;
        held.current[part] = text;
        setData((d) => ({ ...d, [part]: answer }));
      }),
    );
  }, [call]);

  const busy = useMemo(() => isBusy(data), [data]);
  useEffect(() => {
    if (!enabled) return;
    void reload();
    const timer = setInterval(() => {
      if (document.visibilityState !== "hidden") void reload();
    }, busy ? BUSY_MS : QUIET_MS);
    return () => clearInterval(timer);
  }, [enabled, busy, reload]);

  return { data, busy, reload };
}
