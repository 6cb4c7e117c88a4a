// The times a routine runs at, as chips. Each change saves the whole list;
// the chips always show the routine as the server last answered it.
import { useState } from "react";
import type { BotsCall } from "../../api/commandCall";
import { type Routine, ruleTimes } from "./routinesModel";

export function TimesEditor({ call, routine, reload }: { call: BotsCall; routine: Routine; reload: () => void }) {
  const [adding, setAdding] = useState("");
  const [error, setError] = useState("");
  const times = ruleTimes(routine.schedule?.rrule);
  if (times === null) return null;
  const save = async (next: string[]) => {
    setError("");
    try {
      await call("bots_job_save", { job: { id: routine.id, bot_id: routine.bot_id, times: next } });
      setAdding("");
    } catch {
      setError("Could not save that time.");
    }
    reload();
  };
  return (
    <div className="r-times" aria-label="Times">
      {times.map((t) => (
        <span key={t} className="chip">{t}
          {times.length > 1 && (
            <button type="button" aria-label={`Remove ${t}`} onClick={() => void save(times.filter((x) => x !== t))}>×</button>
          )}
        </span>
      ))}
      <input type="time" aria-label="Add a time" value={adding} onChange={(e) => setAdding(e.target.value)} />
      <button type="button" aria-label="Add this time" disabled={!adding || times.includes(adding)}
        onClick={() => void save([...times, adding].sort())}>+</button>
      {error && <p className="r-error" role="alert">{error}</p>}
    </div>
  );
}
