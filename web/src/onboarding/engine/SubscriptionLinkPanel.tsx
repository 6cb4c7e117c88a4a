// Links the memory engine to an AI tool the user is signed in to: tests the
// tool, then saves it as the engine.
import { useState } from "react";
import { api, callBotsRoute } from "../../api";
import { Spinner } from "../../ui";
import { MAIN_AIS } from "../aipicks/aiPicks";
import { errorText, saveFailed } from "../frame/answers";

export function SubscriptionLinkPanel({ linked }: { linked: (engine: string) => void }) {
  const [engine, setEngine] = useState("claude_code");
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<string | null>(null);

  const link = async () => {
    setBusy(true);
    setNote(null);
    try {
      const check = await callBotsRoute("bots_engine_check", { engine, live: true, refresh: true });
      if (check?.ready !== true) throw new Error(check?.reason || "That AI is not ready on this computer yet.");
      const saved = await api.localModelsSet({ aiMode: "subscription", subscriptionEngine: engine, engineChosen: true });
      if (saveFailed(saved)) throw new Error("Could not save that choice. Nothing has changed. Try again.");
      linked(engine);
    } catch (e) {
      setNote(errorText(e, "Could not save that choice. Nothing has changed. Try again."));
      setBusy(false);
    }
  };

  return (
    <div className="card ob-card">
      <div className="ob-row ob-wrap">
        {MAIN_AIS.map((ai) => (
          <button key={ai.id} type="button" aria-pressed={engine === ai.id} className={engine === ai.id ? "chip chip-on" : "chip"}
            onClick={() => setEngine(ai.id)}>{ai.name}</button>
        ))}
      </div>
      <button type="button" className="btn btn-primary" disabled={busy} onClick={link}>
        {busy ? <><Spinner /> Testing...</> : "Test and use it"}
      </button>
      {note && <p className="ob-error" role="alert">{note}</p>}
    </div>
  );
}
