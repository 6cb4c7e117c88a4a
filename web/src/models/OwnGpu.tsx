// The own GPU in "AI and models": the choice, and the panel that connects
// RunPod and lists the user's own models.
import { useState } from "react";
import { keyGoesText, keyHolderText } from "../ui";
import { dollars } from "./formatText";
import { errorText, ownStatus, refreshOwnModels, resetDraft, safeBotsCall, setOwnStore, useOwnModels } from "./ownModels";
import { openOutside } from "./openOutside";
import { openSettingsSection } from "./settingsNavigation";

export const RUNPOD_KEYS_URL = "https://console.runpod.io/user/settings";
export const RUNPOD_BILLING_URL = "https://console.runpod.io/user/billing";

export function OwnModelChoice({ on, onPick }: { on: boolean; onPick: () => void }) {
  return (
    <button type="button" role="radio" aria-checked={on} className={`ae-choice${on ? " ae-on" : ""}`}
      onClick={() => { setOwnStore({ chosen: true }); onPick(); }}>
      <span className="lm-row"><strong>Run your own model</strong><span className="chip">New</span></span>
      <span className="muted lm-small">An open model on a GPU you rent from RunPod. It sleeps when you are quiet, so you pay for the minutes it works.</span>
    </button>
  );
}

export const Alert = ({ error }: { error: { message?: string; hint?: string } | null | undefined }) =>
  error ? <p className="ae-warn lm-small" role="alert">{errorText(error)}</p> : null;

export const Moon = () => <span aria-label="asleep" role="img">💤</span>;

type Record_ = { id: string; [k: string]: any };

export function GpuPanel({ defaultId, onDefault }: { defaultId?: string | null; onDefault?: (record: Record_) => void }) {
  const s = useOwnModels(true);
  const view = s.view;
  if (!view) return <p className="muted">{s.err?.message ?? "Loading…"}</p>;
  if (!view.connected) return s.connectOpen ? <ConnectForm /> : <GpuHero />;
  const low = (typeof view.account?.balance === "number" && view.account.balance <= 0.05) || Boolean(view.account_error);
  const configs: Record_[] = view.configs ?? [];
  const apis: Record_[] = view.api_configs ?? [];
  const disconnect = async () => {
    if (!window.confirm("Disconnect RunPod? Your models stay on RunPod but can't wake from Tavro until you connect again.")) return;
    await safeBotsCall("bots_own_disconnect");
    await refreshOwnModels(true);
  };
  return (
    <div className="lm-card">
      <div className={`lm-row${low ? " ae-warn" : ""}`}>
        <span>{view.account_error ? `⚠ ${view.account_error.message}` : "✓ RunPod is connected"}</span>
        {keyHolderText(view.key_holder) && <span className="muted lm-small">{keyHolderText(view.key_holder)}</span>}
        <span className="lm-grow" />
        <button type="button" className="btn btn-link" onClick={() => void disconnect()}>Disconnect</button>
      </div>
      {view.account && (
        <p className="lm-small">{dollars(view.account.balance)} credit left ·{" "}
          <button type="button" className="btn btn-link" onClick={() => openOutside(RUNPOD_BILLING_URL)}>Add credit</button></p>
      )}
      <div className="lm-row">
        <span className="lm-section">Your models</span>
        <span className="lm-grow" />
        {configs.length + apis.length > 0 && (
          <button type="button" className="btn btn-link" onClick={() => openSettingsSection("mymodels")}>Manage in My models</button>
        )}
      </div>
      {configs.length + apis.length === 0 && <p className="muted lm-small">None yet. Pick one to get started.</p>}
      {configs.map((c) => {
        const st = ownStatus(c);
        return (
          <div key={c.id} className="lm-row">
            <span className={`lm-dot own-${st.dot}`} aria-hidden="true" />
            <strong>{c.name}</strong>{st.asleep && <Moon />}{c.id === defaultId && <span className="chip">Default</span>}
            <span className="muted lm-small">{st.text} · {c.gpu_name} · {c.memory} GB</span>
            <span className="lm-grow" />
            {onDefault && c.id !== defaultId && c.state === "ready" && (
              <button type="button" className="btn btn-link" onClick={() => onDefault(c)}>Use for all bots</button>
            )}
          </div>
        );
      })}
      {apis.map((a) => (
        <div key={a.id} className="lm-row">
          <span className="lm-dot own-api" aria-hidden="true" />
          <strong>{a.name}</strong>{a.id === defaultId && <span className="chip">Default</span>}
          <span className="muted lm-small">API · {a.host}{a.model_id ? ` · ${a.model_id}` : ""}</span>
          <span className="lm-grow" />
          {onDefault && a.id !== defaultId && <button type="button" className="btn btn-link" onClick={() => onDefault(a)}>Use for all bots</button>}
        </div>
      ))}
      <button type="button" className="btn" onClick={() => { resetDraft(); setOwnStore({ flow: "pick" }); }}>Add a model</button>
      <p className="muted lm-small">Your model answers every message itself, after a short wait when it was asleep.</p>
    </div>
  );
}

function GpuHero() {
  return (
    <div className="lm-card">
      <span aria-hidden="true">🖥️💤</span>
      <strong>Your own model, on a GPU you rent</strong>
      <p className="lm-small">Tavro sets it all up for you. It wakes when you write, answers, then goes back to sleep. Most people pay $6 to $15 a month.</p>
      <button type="button" className="btn btn-primary" onClick={() => setOwnStore({ connectOpen: true })}>Connect RunPod</button>
      <p className="muted lm-small">You pay RunPod directly. Tavro never sees your card.</p>
    </div>
  );
}

function ConnectForm() {
  const s = useOwnModels(true);
  const [busy, setBusy] = useState(false);
  const connect = async () => {
    const key = s.key.trim();
    if (!key) {
      setOwnStore({ keyErr: { message: "Paste your RunPod key first." } });
      return;
    }
    setBusy(true);
    setOwnStore({ checking: true });
    const reply = await safeBotsCall("bots_own_connect", { key });
    setOwnStore({ key: "", checking: false, keyErr: reply.ok ? null : reply.error ?? null, connectOpen: !reply.ok });
    setBusy(false);
    if (reply.ok) await refreshOwnModels(true);
  };
  return (
    <div className="lm-card">
      <span className="lm-section">Connect RunPod</span>
      <div className="lm-shade">
        <strong>Get my key</strong>
        <p className="lm-small">Tavro needs a key to rent the GPU and keep your model's disk. It takes about a minute.</p>
        <ol className="lm-small">
          <li><b>Sign in on runpod.io.</b> New? Add $10 of credit to start.</li>
          <li>Open <b>Settings</b>, then <b>API Keys</b>, and click <b>Create API Key</b>.</li>
          <li>Name it <b>Tavro</b>, keep "All" ticked, and copy the key.</li>
        </ol>
        <button type="button" className="btn btn-small" onClick={() => openOutside(RUNPOD_KEYS_URL)}>Open RunPod</button>
      </div>
      <span className="lm-section">Your RunPod key</span>
      <div className="lm-row">
        <input type="password" className="lm-input" autoComplete="off" spellCheck={false} aria-label="Your RunPod key"
          placeholder="rpa_..." value={s.key} onChange={(e) => setOwnStore({ key: e.target.value })}
          onKeyDown={(e) => { if (e.key === "Enter") void connect(); }} />
        <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void connect()}>{busy ? "Checking…" : "Connect"}</button>
      </div>
      <Alert error={s.keyErr} />
      <p className="muted lm-small">🔒 {keyGoesText()} Tavro only uses it to start, stop and check your models.</p>
    </div>
  );
}
