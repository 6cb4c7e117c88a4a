// The memory engine chooser: which AI builds the memories, and for a cloud
// provider the key it runs on.
import { useState } from "react";
import { api } from "../../api";
import type { AiMode } from "../../api/preferences";
import { Spinner } from "../../ui";
import { AiModePicker } from "./AiModePicker";
import { saveFailed } from "../frame/answers";
import { CLOUD_PROVIDERS, type CloudProvider, keySettings } from "./cloudProviders";
import { OnboardingStepFrame } from "../frame/OnboardingStepFrame";
import { SubscriptionLinkPanel } from "./SubscriptionLinkPanel";
import { ignore, useAlive } from "../../ui/useAlive";

type Props = {
  aiMode: AiMode;
  setAiMode: (mode: AiMode) => void;
  setBrain: (brain: string) => void;
  done: () => void;
  goPrivate: () => void;
  back?: () => void;
};

const CHOICE_NOT_SAVED = "Could not save that choice. Nothing has changed. Try again.";

export function MemoryEngineStep({ aiMode, setAiMode, setBrain, done, goPrivate, back }: Props) {
  const alive = useAlive();
  const [mode, setMode] = useState<AiMode>(aiMode);
  const [view, setView] = useState<"choose" | "key">("choose");
  const [provider, setProvider] = useState<CloudProvider>(CLOUD_PROVIDERS[0]);
  const [key, setKey] = useState("");
  const [model, setModel] = useState<string | null>(CLOUD_PROVIDERS[0].defaultModel);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const save = async (settings: Record<string, unknown>) =>
    api.localModelsSet(settings).then((answer) => !saveFailed(answer), () => false);

  const choose = async () => {
    setBusy(true);
    setError(null);
    const saved = await save({ aiMode: mode, engineChosen: true });
    if (!alive.current) return;
    setBusy(false);
    if (!saved) return setError(CHOICE_NOT_SAVED);
    setAiMode(mode);
    if (mode === "cloud") setView("key");
    else goPrivate();
  };

  const saveKey = async () => {
    if (key.trim() === "" || busy) return;
    setBusy(true);
    setError(null);
    const saved = await save(keySettings(provider, key, model));
    if (!alive.current) return;
    setBusy(false);
    if (!saved) return setError("Could not save the key. You can add it later in Settings.");
    api.startHomeIndex().catch(ignore);
    setBrain("ready");
    done();
  };

  const pickProvider = (p: CloudProvider) => {
    setProvider(p);
    setKey("");
    setModel(p.defaultModel);
    setError(null);
  };

  const saving = busy ? <><Spinner /> Saving...</> : null;

  if (view === "key") {
    return (
      <OnboardingStepFrame back={() => setView("choose")} kicker="Bring your own key" title="Add your AI key"
        sub="Tavro runs on your own API key. OpenRouter is the simplest: one key reaches every model. Already have a Claude or ChatGPT key? Pick it and paste that instead."
        footer={
          <>
            <button type="button" className="btn btn-link" onClick={() => { setBrain("off"); done(); }}>
              Skip, I'll add it in Settings
            </button>
            <button type="button" className="btn btn-primary" disabled={busy || key.trim() === ""} onClick={saveKey}>
              {saving ?? "Save key and continue"}
            </button>
          </>
        }>
        <div className="ob-row ob-wrap">
          {CLOUD_PROVIDERS.map((p) => (
            <button key={p.id} type="button" aria-pressed={provider.id === p.id}
              className={provider.id === p.id ? "chip chip-on" : "chip"} onClick={() => pickProvider(p)}>{p.label}</button>
          ))}
        </div>
        <input className="input" type="password" aria-label={`${provider.label} key`} placeholder={provider.placeholder}
          value={key} onChange={(e) => setKey(e.target.value)} onKeyDown={(e) => e.key === "Enter" && void saveKey()} />
        <p className="muted ob-small">{`Get a ${provider.label} key at ${provider.whereToGet}. Your key is stored only on this machine - Tavro never shows it again, only a masked hint.`}</p>
        {provider.models.length > 0 && (
          <select className="input" aria-label="Model" value={model ?? ""} onChange={(e) => setModel(e.target.value)}>
            {provider.models.map((m) => <option key={m.id} value={m.id}>{m.label}</option>)}
          </select>
        )}
        {provider.id === "openrouter" && (
          <p className="muted ob-small">OpenRouter is one account for every major model: Tavro picks a good one for
            memories, and you pay OpenRouter only for what it uses.</p>
        )}
        {error && <p className="ob-error" role="alert">{error}</p>}
      </OnboardingStepFrame>
    );
  }

  return (
    <OnboardingStepFrame wide back={back} kicker="Memory engine" title="Which AI should build your memory?"
      sub="Tavro reads your files and dictations and distills them into memories your AI draws on. This picks the engine that does it."
      footer={
        <>
          {/* A user whose choice cannot be saved still needs a way into the app. */}
          <button type="button" className="btn btn-link" onClick={() => { setBrain("off"); done(); }}>
            Skip, I'll pick one in Settings
          </button>
          {mode === "cloud" && <span className="muted ob-small">Next: paste your provider API key.</span>}
          {mode !== "subscription" && (
            <button type="button" className="btn btn-primary" disabled={busy} onClick={choose}>{saving ?? "Continue"}</button>
          )}
        </>
      }>
      <AiModePicker mode={mode} pick={setMode} />
      {mode === "subscription" && (
        <SubscriptionLinkPanel linked={() => {
          setAiMode("subscription");
          setBrain("ready");
          done();
        }} />
      )}
      {error && <p className="ob-error" role="alert">{error}</p>}
    </OnboardingStepFrame>
  );
}
