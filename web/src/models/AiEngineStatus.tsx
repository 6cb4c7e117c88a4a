// The AI engine status line of the classic sidebar: where the memory's models
// run and whether they are ready; a click opens the AI engine panel.
import { useCallback, useEffect, useState } from "react";
import { api } from "../api";
import { type AiMode, isAiMode } from "../api/preferences";
import { IconClose } from "../ui";
import { AiModePicker } from "./AiModePicker";
import { CloudKeyCard } from "./CloudKeyCard";
import { DEFAULT_CLOUD_MODEL, providerPreset, SUBSCRIPTION_ENGINES } from "./cloudPresets";
import { LocalModelsCard } from "./LocalModelsCard";
import { providerLabel } from "./localModels";
import { MODELS_CHANGED } from "./modelsChanged";
import { ReembedLine } from "./reembedProgress";
import { SubscriptionLinkCard } from "./SubscriptionLinkCard";
import "./models.css";

export const STATUS_POLL_MS = 4000;

const MODE_NAMES: Record<AiMode, string> = { local: "Private AI", cloud: "Your own key", subscription: "Your AI plan" };

export type EngineLine = { name: string; detail: string; ready: boolean };

/** The status line of a mode, from the cloud status and the local model status. */
export function engineLine(mode: AiMode, cloud: any, local: any): EngineLine {
  const name = MODE_NAMES[mode];
  if (mode === "local") {
    const model = local?.effective?.chatModel;
    const running = local?.effective?.chatProvider === "lmstudio" ? local?.lmstudio?.running : local?.ollama?.running;
    const ready = Boolean(model) && running === true;
    return { name, ready, detail: `${providerLabel(local?.effective?.chatProvider)} · ${ready ? model : "not ready"}` };
  }
  if (mode === "cloud") {
    const preset = providerPreset(cloud?.cloudProvider);
    const ready = cloud?.unavailable !== true && cloud?.hasKey === true;
    return { name, ready, detail: `${preset.label} · ${ready ? cloud?.cloudModel || DEFAULT_CLOUD_MODEL : "no key saved"}` };
  }
  const engine = SUBSCRIPTION_ENGINES.find((e) => e.id === local?.settings?.subscriptionEngine);
  return { name, ready: Boolean(engine), detail: engine ? engine.label : "not linked yet" };
}

type Props = { aiMode?: AiMode; setAiMode?: (mode: AiMode) => void };

export function AiEngineStatus({ aiMode, setAiMode }: Props) {
  const [ownMode, setOwnMode] = useState<AiMode>("local");
  const mode = aiMode ?? ownMode;
  const [cloud, setCloud] = useState<any>(null);
  const [local, setLocal] = useState<any>(null);
  const [open, setOpen] = useState(false);

  const read = useCallback(async () => {
    const [c, l] = await Promise.all([api.cloudStatus().catch(() => null), api.localModelsStatus().catch(() => null)]);
    if (c && typeof c === "object") {
      setCloud(c);
      if (isAiMode(c.aiMode) && c.unavailable !== true) setOwnMode(c.aiMode);
    }
    if (l && typeof l === "object") setLocal(l);
  }, []);

  useEffect(() => {
    void read();
    const timer = setInterval(() => void read(), STATUS_POLL_MS);
    const onChange = () => void read();
    window.addEventListener(MODELS_CHANGED, onChange);
    return () => {
      clearInterval(timer);
      window.removeEventListener(MODELS_CHANGED, onChange);
    };
  }, [read]);

  const pick = (next: AiMode) => {
    setOwnMode(next);
    if (setAiMode) setAiMode(next);
    else api.localModelsSet({ aiMode: next }).catch(() => {}).finally(() => void read());
  };

  const line = engineLine(mode, cloud, local);
  return (
    <>
      <button type="button" className="ae-status" title="AI engine" aria-label={`AI engine: ${line.name}, ${line.detail}`}
        data-engine-status="" onClick={() => setOpen(true)}>
        <span className={`lm-dot ${line.ready ? "lm-ok" : "lm-warn"}`} aria-hidden="true" />
        <span className="ae-status-text">
          <strong>{line.name}</strong>
          <span className="muted" data-engine-detail="">{line.detail}</span>
        </span>
      </button>
      {open && <AiEnginePanel mode={mode} pick={pick} onClose={() => { setOpen(false); void read(); }} />}
    </>
  );
}

export function AiEnginePanel({ mode, pick, onClose }: { mode: AiMode; pick: (mode: AiMode) => void; onClose: () => void }) {
  const [restart, setRestart] = useState(0);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => { if (e.key === "Escape") onClose(); };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  return (
    <div className="mf-scrim" onMouseDown={(e) => { if (e.target === e.currentTarget) onClose(); }}>
      <div className="mf-dialog ae-panel" role="dialog" aria-modal="true" aria-label="AI engine">
        <div className="mf-head">
          <strong>AI engine</strong>
          <button type="button" className="btn btn-link" aria-label="Close" onClick={onClose}><IconClose size={16} /></button>
        </div>
        <AiModePicker mode={mode} onPick={(m) => { pick(m); setRestart((n) => n + 1); }} />
        <ReembedLine restart={restart} />
        {mode === "cloud" && <CloudKeyCard />}
        {mode === "subscription" && <SubscriptionLinkCard />}
        {mode === "local" && <LocalModelsCard />}
      </div>
    </div>
  );
}
