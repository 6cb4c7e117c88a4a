// Cloud mode: the provider, its key (saved, tested or replaced) and the
// model it runs.
import { useCallback, useEffect, useMemo, useState } from "react";
import { api } from "../api";
import { Spinner } from "../ui";
import { platformWords } from "../ui/platformWording";
import {
  type CloudStatus, DEFAULT_CLOUD_MODEL, hasSavedKey, keyPlace, keySavePatch, modelPresetsOf, PROVIDER_PRESETS, type ProviderId,
  providerPreset, recommendedModel,
} from "./cloudPresets";
import { saveHappened } from "./localModels";
import { announceModelsChanged } from "./modelsChanged";
import { OPENROUTER_URL, openOutside } from "./openOutside";
import { ReembedLine } from "./reembedProgress";

type CloudModel = { id: string; name?: string };
type TestResult = { ok?: boolean; error?: string };

export function CloudKeyCard() {
  const [status, setStatus] = useState<CloudStatus | null>(null);
  const [provider, setProvider] = useState<ProviderId>("openrouter");
  const [models, setModels] = useState<{ chat: CloudModel[]; embed: CloudModel[] }>({ chat: [], embed: [] });
  const [loading, setLoading] = useState(true);
  const [key, setKey] = useState("");
  const [saving, setSaving] = useState(false);
  const [testing, setTesting] = useState(false);
  const [test, setTest] = useState<TestResult | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const [replacing, setReplacing] = useState(false);

  const readStatus = useCallback(async () => {
    const answer = await api.cloudStatus().catch(() => null);
    if (!answer || typeof answer !== "object") return;
    setStatus(answer);
    if (typeof answer.cloudProvider === "string") setProvider(providerPreset(answer.cloudProvider).id);
  }, []);

  useEffect(() => {
    void readStatus();
    api.cloudModels().then((answer: any) => {
      setModels({ chat: Array.isArray(answer?.chat) ? answer.chat : [], embed: Array.isArray(answer?.embed) ? answer.embed : [] });
    }, () => {}).finally(() => setLoading(false));
  }, [readStatus]);

  const preset = providerPreset(provider);
  const saved = hasSavedKey(status, provider);
  const place = saved ? keyPlace(status, provider, platformWords().keyStore) : null;
  const trimmed = key.trim();

  const pick = (id: ProviderId) => {
    setProvider(id);
    setKey("");
    setReplacing(false);
    setTest(null);
    setMessage(null);
  };

  const save = async () => {
    if (!trimmed) return;
    setSaving(true);
    setMessage(null);
    setTest(null);
    try {
      const answer = await api.localModelsSet(keySavePatch(provider, trimmed, status));
      // The key counts as saved only when the server took it.
      if (!saveHappened(answer)) throw new Error("not saved");
      setKey("");
      setReplacing(false);
      await readStatus();
      announceModelsChanged();
      setMessage(`${preset.label} key saved.`);
    } catch {
      setMessage("Could not save the API key.");
    } finally {
      setSaving(false);
    }
  };

  const runTest = async () => {
    setTesting(true);
    setTest(null);
    setMessage(null);
    try {
      const answer = await api.cloudTest(provider, trimmed || null);
      setTest(answer && typeof answer === "object" ? answer : { ok: false, error: "No response." });
    } catch (e) {
      setTest({ ok: false, error: e instanceof Error && e.message ? e.message : "Test failed." });
    } finally {
      setTesting(false);
    }
  };

  const chooseModel = (id: string) => {
    if (!id) return;
    setStatus((s) => ({ ...(s ?? {}), cloudModel: id }));
    api.localModelsSet({ cloudModel: id }).catch(() => {}).finally(() => {
      announceModelsChanged();
      void readStatus();
    });
  };

  const testButton = (
    <button type="button" className="btn" disabled={testing || (!saved && !trimmed)}
      title={saved || trimmed ? "Test the key" : "Enter or save a key first"} onClick={() => void runTest()}>
      {testing ? <><Spinner /> Testing...</> : "Test key"}
    </button>
  );

  return (
    <div className="card lm-card">
      <div className="lm-choices" role="group" aria-label="Provider">
        {PROVIDER_PRESETS.map((p) => (
          <button key={p.id} type="button" aria-pressed={p.id === provider} className={`lm-choice${p.id === provider ? " lm-choice-on" : ""}`}
            onClick={() => pick(p.id)}>
            <strong>{p.label}</strong>{p.tag && <span className="chip">{p.tag}</span>}
          </button>
        ))}
      </div>
      <div className="lm-row">
        <span className={`lm-dot ${saved ? "lm-ok" : "lm-warn"}`} aria-hidden="true" />
        <span>{saved ? `${preset.label} key saved` : `Add your ${preset.label} key`}</span>
        {saved && status?.cloudProvider === provider && status.keyHint && <span className="chip ae-mono">{status.keyHint}</span>}
      </div>
      {!saved && (
        <p className="lm-small">Cloud mode runs answers, memory and recall on frontier models through your own key. Your notes are sent
          to the provider you choose. Get a {preset.label} key at <span className="ae-mono">{preset.keyPageText}</span>.</p>
      )}
      {saved && !replacing ? (
        <div className="lm-row">
          <span className="lm-small">Connected. Tavro will use your saved {preset.label} key for model calls.
            {place && ` ${place}`}</span>
          {testButton}
          <button type="button" className="btn" onClick={() => { setReplacing(true); setMessage(null); setTest(null); }}>Replace key</button>
        </div>
      ) : (
        <div className="lm-row">
          <input type="password" className="lm-input" aria-label={`${preset.label} key`} value={key}
            placeholder={saved ? `Paste a new ${preset.label} key` : preset.placeholder}
            onChange={(e) => setKey(e.target.value)} onKeyDown={(e) => { if (e.key === "Enter") void save(); }} />
          <button type="button" className="btn btn-primary" disabled={saving || !trimmed} onClick={() => void save()}>
            {saving ? <><Spinner /> Saving...</> : "Save"}
          </button>
          {saved && <button type="button" className="btn" onClick={() => { setReplacing(false); setKey(""); }}>Cancel</button>}
          {testButton}
        </div>
      )}
      {test && (test.ok === true
        ? <p className="ae-ok lm-small">Key works. Cloud mode is ready.</p>
        : <p className="ae-warn lm-small">Key test failed: {test.error || "unknown error"}</p>)}
      {provider === "openrouter" ? (
        <>
          <OpenRouterExplainer />
          <CloudChatModelPicker value={status?.cloudModel || DEFAULT_CLOUD_MODEL} models={models.chat} loading={loading} onChange={chooseModel} />
        </>
      ) : (
        <PresetModelPicker provider={provider} onChange={chooseModel}
          value={status?.cloudProvider === provider ? status?.cloudModel ?? null : recommendedModel(provider)} />
      )}
      <ReembedLine />
      {message && <p className="ae-accent lm-small" role="status">{message}</p>}
    </div>
  );
}

export function PresetModelPicker({ provider, value, onChange }: { provider: string; value: string | null; onChange: (id: string) => void }) {
  const presets = modelPresetsOf(provider);
  if (presets.length === 0) return null;
  const selected = value || recommendedModel(provider);
  return (
    <div className="lm-field">
      <span className="lm-section">Model</span>
      {presets.map((m) => (
        <button key={m.id} type="button" aria-pressed={m.id === selected} className={`lm-choice${m.id === selected ? " lm-choice-on" : ""}`}
          onClick={() => onChange(m.id)}>
          <span className="lm-row"><span className={`lm-dot${m.id === selected ? " lm-ok" : ""}`} aria-hidden="true" />
            <strong>{m.label}</strong>{m.recommended && <span className="chip">Recommended</span>}</span>
          <span className="muted lm-small">{m.tier} · {m.note}</span>
        </button>
      ))}
    </div>
  );
}

/** The entries the cloud chat model picker lists for a search. */
export function cloudModelEntries(value: string, models: CloudModel[], search: string): CloudModel[] {
  const entries = value && !models.some((m) => m.id === value) ? [{ id: value, name: value }, ...models] : models;
  const q = search.trim().toLowerCase();
  if (!q) return entries;
  return entries.filter((m) => `${m.id} ${m.name ?? ""}`.toLowerCase().includes(q));
}

export function CloudChatModelPicker({ value, models, onChange, loading }: {
  value: string; models: CloudModel[]; onChange: (id: string) => void; loading: boolean;
}) {
  const [search, setSearch] = useState("");
  const entries = useMemo(() => cloudModelEntries(value, models, search), [value, models, search]);
  return (
    <label className="lm-field">Cloud chat model
      <input className="lm-input" aria-label="Search cloud models" value={search} onChange={(e) => setSearch(e.target.value)}
        placeholder={loading ? "Loading models..." : "Search models, e.g. deepseek, claude, gpt"} />
      <select aria-label="Cloud chat model" value={entries.length ? value : ""} onChange={(e) => onChange(e.target.value)}>
        {entries.length === 0
          ? <option value={value}>{value || "No matches"}</option>
          : entries.map((m) => <option key={m.id} value={m.id}>{m.name || m.id}</option>)}
      </select>
      <span className="muted lm-small">Used for answers, memory extraction and analysis. Default is DeepSeek V4 Flash.</span>
    </label>
  );
}

function OpenRouterExplainer() {
  const [open, setOpen] = useState(false);
  return (
    <div>
      <button type="button" className="btn btn-link" onClick={() => setOpen((o) => !o)}>{open ? "Hide" : "New to OpenRouter? What is it?"}</button>
      {open && (
        <div className="lm-shade">
          OpenRouter is one account and one API key that reaches almost every AI model: Claude, GPT, DeepSeek, Gemini and more. We
          recommend it because you can pick whichever model you want and switch any time, all on a single key. Prefer a key you
          already have? Choose Claude or ChatGPT instead.{" "}
          <button type="button" className="btn btn-small" onClick={() => openOutside(OPENROUTER_URL)}>Open openrouter.ai</button>
        </div>
      )}
    </div>
  );
}
