// The routines an import just made, each arriving switched off until the user
// turns it on here.
import { useState } from "react";
import type { BotsCall } from "../../api/commandCall";
import { messageOf, type Routine, routineWhen } from "./importText";

type Props = { routines: Routine[]; call: BotsCall; say: (text: string) => void };

export function RoutinesMade({ routines, call, say }: Props) {
  const [turnedOn, setTurnedOn] = useState<string[]>([]);
  const [busy, setBusy] = useState<string | null>(null);
  if (routines.length === 0) return null;
  const turnOn = async (id: string) => {
    setBusy(id);
    try {
      await call("bots_job_pause", { id, paused: false });
      setTurnedOn((ids) => [...ids, id]);
    } catch (e) {
      say(messageOf(e, "Could not turn it on."));
    } finally {
      setBusy(null);
    }
  };
  return (
    <ul className="imp-routines" aria-label="Routines made">
      {routines.map((r) => {
        const on = r.enabled || turnedOn.includes(r.id);
        return (
          <li key={r.id}>
            <strong>{r.name}</strong> <span className="imp-dim">{routineWhen({ ...r, enabled: on })}</span>
            {!on && (
              <button type="button" className="btn btn-small" disabled={busy === r.id} onClick={() => void turnOn(r.id)}>Turn on</button>
            )}
          </li>
        );
      })}
    </ul>
  );
}
