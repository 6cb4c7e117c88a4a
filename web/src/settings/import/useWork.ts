// One call at a time for a flow: its busy flag, and its failures shown in the
// card's status line as the route's error text or the flow's own words.
import { useState } from "react";
import type { BotsCall } from "../../api/commandCall";
import { useAlive } from "../../ui/useAlive";
import { messageOf, type PlanPreview, readPreview } from "./importText";

export function useWork(say: (text: string) => void) {
  const alive = useAlive();
  const [busy, setBusy] = useState(false);
  const work = async (job: () => Promise<void>, fallback: string) => {
    setBusy(true);
    try {
      await job();
    } catch (e) {
      if (alive.current) say(messageOf(e, fallback));
    } finally {
      if (alive.current) setBusy(false);
    }
  };
  /** Reads a pasted reply into a plan; a plan that is not ok shows its error instead. */
  const review = (call: BotsCall, route: string, text: string, show: (preview: PlanPreview) => void) => work(async () => {
    const answer = readPreview(await call(route, { text }));
    if (!alive.current) return;
    if (answer.ok) show(answer);
    else say(answer.error || "Could not read that.");
  }, "Could not read that.");
  return { alive, busy, setBusy, work, review };
}
