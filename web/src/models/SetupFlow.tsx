// The three steps that set an own model up: pick a model and GPU, choose
// sleep and spend, and watch the setup.
import { useEffect, useState } from "react";
import { dollars, wakeTimeText } from "./formatText";
import { GpuPicker } from "./GpuPicker";
import { Alert } from "./OwnGpu";
import {
  checkModelFit, type Draft, limitNumber, limitText, monthlyCost, type OwnStore, refreshOwnModels, resolvePick, safeBotsCall,
  setOwnStore, setupProgress, useOwnModels,
} from "./ownModels";
import { leaveSettings, openSettingsSection } from "./settingsNavigation";

export const MODEL_PRESETS = [
  { hf: "Qwen/Qwen3.8-27B", kicker: "All-rounder", badge: "Recommended", text: "Writing, research and long notes. Close to the big paid models for everyday work." },
  { hf: "Qwen/Qwen3-8B", kicker: "Fast and cheap", text: "Quick answers, sorting your inbox, short drafts. Wakes the fastest." },
  { hf: "openai/gpt-oss-120b", kicker: "Smartest", text: "Hard questions, careful reasoning, big documents. Costs more and wakes slower." },
] as const;

const setDraft = (s: OwnStore, patch: Partial<Draft>) => setOwnStore({ draft: { ...s.draft, ...patch } });
const shortName = (hf: string) => hf.split("/").pop() ?? hf;
const unusable = (row: any) => !row || row.fit === "small" || row.stock_any === "out";

export function SetupFlow() {
  const s = useOwnModels(true);
  const step = s.flow;
  return (
    <div className="lm-card">
      <button type="button" className="btn btn-link" onClick={() => setOwnStore({ flow: null })}>‹ AI and models</button>
      {step !== "create" && (
        <ol className="lm-row lm-small" aria-label="Steps">
          <li>✓ Connect</li>
          <li aria-current={step === "pick" ? "step" : undefined}>{step === "spend" ? "✓ " : ""}Model</li>
          <li aria-current={step === "spend" ? "step" : undefined}>Sleep and spend</li>
        </ol>
      )}
      {step === "pick" && <PickStep s={s} />}
      {step === "spend" && <SpendStep s={s} />}
      {step === "create" && <SetupProgressView s={s} />}
    </div>
  );
}

function FitFacts({ check, draft }: { check: any; draft: Draft }) {
  if (check?.loading) return <p className="muted lm-small"> Checking GPUs and prices…</p>;
  const pick = resolvePick(check, draft);
  if (!pick?.row) return check?.warning ? <p className="lm-small"><span className="chip ae-warn">Too big</span> {check.warning.message}</p> : null;
  return (
    <dl className="lm-small own-facts">
      <dt>While awake</dt><dd>{dollars(pick.row.price)} an hour</dd>
      <dt>First reply after sleep</dt><dd>{wakeTimeText(pick.by.wake_s)}</dd>
      <dt>GPU, picked for you</dt><dd>{pick.row.name} · {pick.row.memory} GB</dd>
    </dl>
  );
}

function PickStep({ s }: { s: OwnStore }) {
  const d = s.draft;
  useEffect(() => {
    for (const p of MODEL_PRESETS) if (!s.checks[p.hf]) void checkModelFit(p.hf);
    // The presets are checked once, when the step opens.
  }, []);
  const isPreset = MODEL_PRESETS.some((p) => p.hf === d.hf);
  const check = s.checks[d.hf];
  const pick = resolvePick(check, d);
  const blocked = !pick?.row || unusable(pick.row);
  const proceed = () => {
    setOwnStore({
      draft: { ...d, gpuOpen: false, quant: pick!.quant, pool: pick!.pool, name: d.name || check.model?.name || shortName(d.hf) },
      flow: "spend",
    });
  };
  return (
    <div className="own-step">
      <strong>Pick a model</strong>
      <p className="muted lm-small">Free, open models. You only pay for the GPU while it's awake. We pick the GPU for you.</p>
      <div role="radiogroup" aria-label="Model">
        {MODEL_PRESETS.map((p) => (
          <button key={p.hf} type="button" role="radio" aria-checked={d.hf === p.hf} className={`ae-choice${d.hf === p.hf ? " ae-on" : ""}`}
            onClick={() => setDraft(s, { hf: p.hf, quant: null, pool: null, gpuOpen: false })}>
            <span className="lm-row"><span className="lm-section">{p.kicker}</span>{"badge" in p && <span className="chip">{p.badge}</span>}</span>
            <strong>{s.checks[p.hf]?.model?.name ?? shortName(p.hf)}</strong>
            <span className="lm-small">{p.text}</span>
            <FitFacts check={s.checks[p.hf]} draft={d} />
          </button>
        ))}
        <div role="radio" aria-checked={!isPreset} tabIndex={0} className={`ae-choice${!isPreset ? " ae-on" : ""}`}
          onClick={() => { if (isPreset) setDraft(s, { hf: d.custom, quant: null, pool: null }); }}>
          <span className="lm-section">Your pick</span>
          <strong>Any model…</strong>
          <span className="lm-small">Seen a model you like on Hugging Face? Paste its name and we check if it fits.</span>
          {!isPreset && (
            <div className="lm-row">
              <input className="lm-input" aria-label="Hugging Face name" value={d.custom}
                placeholder="Hugging Face name, like mistralai/Mistral-Small-3.2-24B-Instruct-2506"
                onChange={(e) => setDraft(s, { custom: e.target.value, hf: e.target.value.trim(), quant: null, pool: null })}
                onKeyDown={(e) => { if (e.key === "Enter" && d.hf) void checkModelFit(d.hf); }} />
              <button type="button" className="btn btn-small" disabled={!d.hf || check?.loading} onClick={() => void checkModelFit(d.hf)}>Check</button>
            </div>
          )}
          {!isPreset && check?.loading && <span className="muted lm-small"> Looking it up on Hugging Face…</span>}
          {!isPreset && check && !check.loading && check.ok === false && <Alert error={check.error} />}
        </div>
      </div>
      {check?.ok && check.warning && (
        <div className="lm-shade">
          <strong>{check.warning.code === "too_big" ? "This model doesn't fit on one GPU" : "This one is expensive to run"}</strong>
          <p className="lm-small">{check.warning.message} {check.warning.hint}</p>
          {(check.variants ?? []).map((v: any) => (
            <button key={v.repo} type="button" className="btn btn-small"
              onClick={() => { setDraft(s, { custom: v.repo, hf: v.repo, quant: null, pool: null }); void checkModelFit(v.repo); }}>
              Try {shortName(v.repo)} ({v.params_b}B)
            </button>
          ))}
          <button type="button" className="btn btn-small"
            onClick={() => { setOwnStore({ flow: null, apiForm: {} }); openSettingsSection("mymodels"); }}>Add as an API model</button>
        </div>
      )}
      {pick?.row && (
        <div className="lm-shade">
          <span className="lm-section">GPU</span>
          <p className="lm-small">{check.model?.name} runs on {pick.row.name} · {pick.row.memory} GB</p>
          <button type="button" className="btn btn-link" onClick={() => setDraft(s, { gpuOpen: !d.gpuOpen })}>{d.gpuOpen ? "Done" : "Change GPU"}</button>
          {d.gpuOpen && <GpuPicker check={check} draft={d} disk={s.view?.volume} onPick={(patch) => setDraft(s, patch)} />}
        </div>
      )}
      <div className="lm-row">
        <button type="button" className="btn" onClick={() => setOwnStore({ flow: null })}>Back</button>
        <button type="button" className="btn btn-primary" disabled={blocked} onClick={proceed}>Continue</button>
      </div>
    </div>
  );
}

function SpendStep({ s }: { s: OwnStore }) {
  const d = s.draft;
  const check = s.checks[d.hf];
  const pick = resolvePick(check, d);
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState<any>(null);
  if (!pick?.row) return null;
  const price = Number(pick.row.price) || 0;
  const cost = monthlyCost(price, d.sleep, d.keep, Number(pick.by.files_gb) || 0, s.view?.volume?.type);
  const limit = limitNumber(d.limit);
  const create = async () => {
    setCreating(true);
    setError(null);
    const reply = await safeBotsCall("bots_own_create", {
      name: d.name.trim() || check.model?.name, hf: check.model?.repo, quant: pick.quant, pool: pick.pool,
      sleep_min: d.sleep, cap_usd: limit, keep_awake: d.keep,
    });
    setCreating(false);
    if (!reply.ok) {
      setError(reply.error);
      return;
    }
    setOwnStore({ flow: "create", createdId: reply.id ?? null });
    await refreshOwnModels(true);
  };
  return (
    <div className="own-step">
      <strong>Sleep and spend</strong>
      <p className="muted lm-small">A sleeping model costs nothing per hour. Only its disk is billed, about {dollars(cost.disk)} a month.</p>
      <label className="lm-field">Name
        <span className="muted lm-small">How it shows in the model menu. Handy when you have more than one.</span>
        <input className="lm-input" maxLength={60} placeholder={check.model?.name} value={d.name} onChange={(e) => setDraft(s, { name: e.target.value })} />
      </label>
      <SleepChoice value={d.sleep} onChange={(sleep) => setDraft(s, { sleep })} />
      <label className="lm-field">Monthly limit
        <span className="muted lm-small">When this model reaches it, it sleeps until next month. We warn you at 80%. Leave it empty for no limit.</span>
        <input className="lm-input" inputMode="decimal" value={d.limit} onChange={(e) => setDraft(s, { limit: limitText(e.target.value) })} />
      </label>
      <label className="lm-row"><input type="checkbox" role="switch" checked={d.keep} onChange={(e) => setDraft(s, { keep: e.target.checked })} />
        <span>Keep awake 9am to 6pm on weekdays
          <span className="muted lm-small"> No waiting during work hours. Adds about ${Math.round(198 * price)} a month on {pick.row.name}. Most people leave this off.</span></span>
      </label>
      <div className="lm-shade" data-estimate="">
        <strong>At your usage: About ${Math.round(cost.low)} to ${Math.round(cost.high)} a month</strong>
        <p className="lm-small">Awake {cost.lowHours} to {cost.highHours} hours at {dollars(price)}/h: {dollars(cost.awakeLow)} to {dollars(cost.awakeHigh)}</p>
        <p className="lm-small">{s.view?.volume ? "Its share of your disk, " : "Disk, "}{cost.diskGb} GB: {dollars(cost.disk)}</p>
        {d.keep && <p className="lm-small">Work hours: {dollars(cost.work)}</p>}
        {limit > 0 && cost.high > limit && (
          <p className="ae-warn lm-small"> This is above your ${d.limit} limit, so your model may sleep near the end of the month.</p>
        )}
        <p className="muted lm-small">Assumes about 20 chats a week. My models shows what it really costs, from RunPod's billing.</p>
      </div>
      <Alert error={error} />
      <div className="lm-row">
        <button type="button" className="btn" onClick={() => setOwnStore({ flow: "pick" })}>Back</button>
        <button type="button" className="btn btn-primary" disabled={creating} onClick={() => void create()}>{creating ? "Creating…" : "Create my model"}</button>
      </div>
    </div>
  );
}

export function SleepChoice({ value, onChange }: { value: number; onChange: (m: number) => void }) {
  return (
    <div className="lm-field">Sleep after
      <span className="muted lm-small">How long it stays awake after your last message. Shorter is cheaper, longer means fewer waits.</span>
      <div role="radiogroup" aria-label="Sleep after" className="lm-row">
        {[5, 15, 30, 60].map((m) => (
          <button key={m} type="button" role="radio" aria-checked={value === m} className={`chip${value === m ? " chip-on" : ""}`}
            onClick={() => onChange(m)}>{m} min</button>
        ))}
      </div>
    </div>
  );
}

const MARKS = { done: "✓", running: "…", bad: "✕", waiting: "○" } as const;

function SetupProgressView({ s }: { s: OwnStore }) {
  const record = (s.view?.configs ?? []).find((c: any) => c.id === s.createdId);
  if (!record) return <p className="muted">Setting up…</p>;
  const p = setupProgress(record);
  const failed = p.step === "failed";
  const ready = p.step === "ready";
  const elapsed = Number(record.job?.elapsed_s) || 0;
  const retry = async () => {
    await safeBotsCall("bots_own_retry", { id: record.id });
    await refreshOwnModels(true);
  };
  return (
    <div className="own-step">
      <strong>{ready ? `${record.name} is ready` : failed ? `${record.name} didn't start` : `Setting up ${record.name}`}</strong>
      <p className="lm-small">{ready ? "Your bots can use it now. Pick it from the model menu in any chat."
        : failed ? "Nothing more is billed for it. Remove it, or try another GPU."
          : `This happens once. After this, waking it takes ${wakeTimeText(record.wake_s)}.`}</p>
      <ul className="own-progress">
        <li data-state={p.rows[0]}>{MARKS[p.rows[0]]} {failed ? `Something went wrong: ${record.error ?? ""}`
          : record.on_disk ? `Getting your disk ready in ${record.dc || "RunPod"}` : "Getting your GPU ready"}
          <span className="muted lm-small"> Your own endpoint on {record.gpu_name}, max 1 GPU, sleeps after {record.sleep_min} min.</span></li>
        <li data-state={p.rows[1]}>{MARKS[p.rows[1]]} Saving model to your disk
          <span className="muted lm-small"> One time only, {record.files_gb} GB. Next time it loads from your disk.</span>
          {p.step === "download" && (
            <span className="lm-small"> <progress max={100} value={p.percent} /> {Math.floor(elapsed / 60)}:{String(Math.floor(elapsed % 60)).padStart(2, "0")} · about {p.minutesLeft} min left</span>
          )}</li>
        <li data-state={p.rows[2]}>{MARKS[p.rows[2]]} Test reply
          <span className="muted lm-small"> {ready && record.test ? `Ready. It answered "${record.test.text}" in ${(record.test.ms / 1000).toFixed(1)} seconds.` : "A quick hello to make sure it answers."}</span></li>
      </ul>
      {ready && (
        <>
          <p className="lm-small">🕒 It goes to sleep {record.sleep_min} minutes after your last message. {s.view?.month ? `This month so far: ${dollars(s.view.month.total)}.` : ""}</p>
          <div className="lm-row">
            <button type="button" className="btn" onClick={() => { setOwnStore({ flow: null }); openSettingsSection("mymodels"); }}>See my models</button>
            <button type="button" className="btn btn-primary" onClick={() => { setOwnStore({ flow: null }); leaveSettings(); }}>Start a chat</button>
          </div>
        </>
      )}
      {failed && (
        <div className="lm-row">
          <button type="button" className="btn" onClick={() => { setOwnStore({ flow: null }); openSettingsSection("mymodels"); }}>See my models</button>
          {record.endpoint_id && <button type="button" className="btn" onClick={() => void retry()}>Try again</button>}
          <button type="button" className="btn btn-primary" onClick={() => setOwnStore({ flow: "pick" })}>Try another GPU</button>
        </div>
      )}
      {!ready && !failed && <p className="muted lm-small">You can close this. Tavro finishes in the background, and My models shows when it's ready.</p>}
    </div>
  );
}
