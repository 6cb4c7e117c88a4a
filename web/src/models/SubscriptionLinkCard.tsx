// Links one AI command-line tool as the engine of subscription mode.
import { useEffect, useState } from "react";
import { api, callBotsRoute } from "../api";
import { Spinner } from "../ui";
import { SUBSCRIPTION_ENGINES } from "./cloudPresets";
import { saveHappened } from "./localModels";
import { announceModelsChanged } from "./modelsChanged";
import { UsageLine } from "./PlanUsage";

const NO_ANSWER = "It did not answer. Check that it is installed and signed in, then try again.";
const NOT_LINKED = "Could not link it. Nothing has changed. Try again.";

export function SubscriptionLinkCard({ onLinked }: { onLinked?: (engine: string) => void }) {
  const [linked, setLinked] = useState<string | null>(null);
  const [checking, setChecking] = useState<string | null>(null);
  const [errors, setErrors] = useState<Record<string, string>>({});

  useEffect(() => {
    let alive = true;
    api.localModelsStatus().then((status: any) => {
      const s = status?.settings;
      if (alive && s?.aiMode === "subscription") setLinked(typeof s.subscriptionEngine === "string" ? s.subscriptionEngine : null);
    }, () => {});
    return () => { alive = false; };
  }, []);

  const link = async (engine: string) => {
    setErrors((e) => ({ ...e, [engine]: "" }));
    setChecking(engine);
    try {
      const check = await callBotsRoute("bots_engine_check", { engine, live: true, refresh: true });
      if (!check || check.reply_ok !== true) {
        setErrors((e) => ({ ...e, [engine]: (typeof check?.reason === "string" && check.reason) || NO_ANSWER }));
        return;
      }
      const saved = await api.localModelsSet({ aiMode: "subscription", subscriptionEngine: engine, engineChosen: true });
      // A fallback answer means the choice never reached the server.
      if (!saveHappened(saved)) throw new Error(NOT_LINKED);
      setLinked(engine);
      announceModelsChanged();
      api.startHomeIndex().catch(() => {});
      onLinked?.(engine);
    } catch {
      setErrors((e) => ({ ...e, [engine]: NOT_LINKED }));
    } finally {
      setChecking(null);
    }
  };

  return (
    <div className="card lm-card">
      <strong>Link the AI that builds your memories</strong>
      {SUBSCRIPTION_ENGINES.map((engine) => (
        <div key={engine.id} className="ae-engine">
          <div className="lm-row">
            <span>{engine.label}</span>
            <span className="lm-grow" />
            {linked === engine.id ? <span className="chip chip-on">Linked</span> : (
              <button type="button" className="btn btn-small" disabled={checking !== null} onClick={() => void link(engine.id)}>
                {checking === engine.id ? <><Spinner /> Checking...</> : "Link"}
              </button>
            )}
          </div>
          <UsageLine ai={engine.id} />
          {errors[engine.id] && <p className="ae-warn lm-small" role="alert">{errors[engine.id]}</p>}
        </div>
      ))}
    </div>
  );
}
