// The start-up engine switch: Tavro's own AI is switched on unless an engine
// was chosen already. Only the latest run may change the state, so a slow
// earlier run never overwrites a later one.
import { useCallback, useRef, useState } from "react";
import { api } from "../../api";
import type { AiMode } from "../../api/preferences";
import { saveFailed } from "../frame/answers";
import { ignore, useAlive } from "../../ui/useAlive";

export type EngineState = "none" | "set" | "error";

export const ENGINE_SWITCH_FAILED =
  "Tavro could not switch its AI on for your account. It has NOT been switched to a local model, so nothing " +
  "has been set up wrongly. Try again, and if it keeps failing you can pick an engine yourself.";

type Setters = { setAiMode: (mode: AiMode) => void; setBrain: (brain: string) => void };

export function useEngineSwitch(setters: Setters) {
  const [state, setState] = useState<EngineState>("none");
  const [message, setMessage] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const runs = useRef(0);
  const current = useRef<EngineState>("none");
  const latestSetters = useRef(setters);
  latestSetters.current = setters;
  const alive = useAlive();

  const settle = (next: EngineState, note: string | null = null) => {
    current.current = next;
    setState(next);
    setMessage(note);
    setBusy(false);
  };

  const run = useCallback(async () => {
    const mine = ++runs.current;
    const latest = () => alive.current && runs.current === mine;
    setBusy(true);
    setMessage(null);
    const status = await api.localModelsStatus().catch(() => null);
    if (!latest()) return;
    if (status?.settings?.engineChosen === true) return settle("set");
    const saved = await api.localModelsSet({ aiMode: "managed", engineChosen: true }).then(
      (answer) => !saveFailed(answer),
      () => false,
    );
    if (!latest()) return;
    if (!saved) return settle("error", ENGINE_SWITCH_FAILED);
    latestSetters.current.setAiMode("managed");
    latestSetters.current.setBrain("ready");
    api.startHomeIndex().catch(ignore);
    settle("set");
  }, [alive]);

  return { state, message, busy, run, current };
}
