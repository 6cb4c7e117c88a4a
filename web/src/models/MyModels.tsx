// "My models": the user's own GPU models and API models with their state,
// cost and actions, the network disk, and the strip a chat shows while its
// model wakes.
import { useEffect, useState } from "react";
import { callBotsRoute } from "../api";
import { keyGoesText, keyHolderText } from "../ui";
import { dollars } from "./formatText";
import { compressionLabels, GpuPicker } from "./GpuPicker";
import { Alert, Moon, RUNPOD_BILLING_URL } from "./OwnGpu";
import {
  checkModelFit, type ErrorObject, limitNumber, limitText, ownStatus, refreshOwnModels, resetDraft, resolvePick, safeBotsCall,
  setOwnStore, useOwnModels,
} from "./ownModels";
import { openOutside } from "./openOutside";
import { SleepChoice } from "./SetupFlow";
import { openSettingsSection } from "./settingsNavigation";

export const API_PRESETS = [
  { name: "OpenRouter", base: "https://openrouter.ai/api/v1" },
  { name: "Together", base: "https://api.together.xyz/v1" },
  { name: "DeepSeek", base: "https://api.deepseek.com/v1" },
] as const;

/** The changed settings of a model record, as the settings editor sends them. */
export function settingsChanges(record: any, edit: { sleep: number; limit: string; keep: boolean }, pick?: { quant?: string; pool?: string } | null) {
  const out: Record<string, unknown> = { id: record.id };
  if (edit.sleep !== record.sleep_min) out.sleep_min = edit.sleep;
  const cap = limitNumber(edit.limit);
  if (cap !== (record.cap_usd ?? 0)) out.cap_usd = cap;
  if (edit.keep !== Boolean(record.keep_awake)) out.keep_awake = edit.keep;
  if (pick && (pick.pool !== record.pool || pick.quant !== record.quant)) {
    out.pool = pick.pool;
    out.quant = pick.quant;
  }
  return out;
}

/** Whether removing the record should offer to remove the disk too. */
export const lastOnDisk = (record: any, configs: any[]) => record.on_disk === true && !configs.some((c) => c !== record && c.on_disk);

// One action of a card: a route through the never-throwing call, then a fresh view.
function useAction() {
  const [busy, setBusy] = useState<string | null>(null);
  const [error, setError] = useState<ErrorObject | null>(null);
  const run = async (name: string, route: string, args: Record<string, unknown>) => {
    setBusy(name);
    setError(null);
    const reply = await safeBotsCall(route, args);
    if (!reply.ok) setError(reply.error ?? null);
    await refreshOwnModels(true);
    setBusy(null);
    return reply.ok;
  };
  return { busy, error, run };
}

export function MyModelsScreen() {
  const s = useOwnModels(true);
  const [menu, setMenu] = useState(false);
  const view = s.view;
  if (!view) return <div><h2>My models</h2><p className="muted">{s.err?.message ?? "Loading…"}</p></div>;
  const configs: any[] = view.configs ?? [];
  const apis: any[] = view.api_configs ?? [];
  const month = view.month;
  const any = configs.length + apis.length > 0;
  const onGpu = () => {
    setMenu(false);
    resetDraft();
    openSettingsSection("model");
    setOwnStore({ chosen: true, flow: view.connected ? "pick" : null });
  };
  return (
    <div className="own-screen">
      <div className="lm-row">
        <h2>My models</h2>
        <span className="lm-grow" />
        <div className="cm-wrap">
          <button type="button" className="btn" aria-expanded={menu} onClick={() => setMenu((m) => !m)}>Add a model</button>
          {menu && (
            <div className="cm-menu own-add" role="menu">
              <button type="button" role="menuitem" className="cm-row" onClick={onGpu}>
                <span><strong>On my own GPU</strong><br /><span className="muted lm-small">An open model on RunPod that sleeps when you're quiet</span></span>
              </button>
              <button type="button" role="menuitem" className="cm-row" onClick={() => { setMenu(false); setOwnStore({ apiForm: {} }); }}>
                <span><strong>API model</strong><br /><span className="muted lm-small">OpenRouter, Together, or any OpenAI-compatible URL</span></span>
              </button>
            </div>
          )}
        </div>
      </div>
      <p className="muted">{typeof month?.total === "number"
        ? `This month so far: ${dollars(month.total)}${month.caps ? ` of your ${dollars(month.caps)} in limits` : ""}. From RunPod's billing, which updates about once an hour.`
        : any ? "Your models, what they cost and how they sleep." : "Run open models on your own GPU, or add any API model. Every bot can use them."}</p>
      {(view.notices ?? []).map((n: any) => (
        <div key={n.id ?? n.code} className="lm-shade" role="alert">
          <strong>{n.title}</strong> <span className="lm-small">{n.text}</span>
          {n.code === "credit" && <button type="button" className="btn btn-small" onClick={() => openOutside(RUNPOD_BILLING_URL)}>Add credit on RunPod</button>}
        </div>
      ))}
      {s.apiForm && !s.apiForm.id && <ApiModelForm record={null} />}
      {!view.connected && configs.length > 0 && (
        <div className="lm-shade" role="alert">
          <strong>RunPod isn't connected</strong>{" "}
          <span className="lm-small">Your GPU models can't wake until you connect RunPod again in AI and models.</span>{" "}
          <button type="button" className="btn btn-small" onClick={() => { openSettingsSection("model"); setOwnStore({ chosen: true }); }}>Connect RunPod</button>
        </div>
      )}
      {configs.map((c) => <ModelCard key={c.id} record={c} configs={configs} disk={view.volume} />)}
      {apis.map((a) => (s.apiForm?.id === a.id ? <ApiModelForm key={a.id} record={a} /> : <ApiModelCard key={a.id} record={a} />))}
      {!any && !s.apiForm && <p className="muted">No models yet. Add one on your own GPU, or an API model.</p>}
      {view.volume && <DiskCard disk={view.volume} />}
    </div>
  );
}

function ModelCard({ record, configs, disk }: { record: any; configs: any[]; disk?: any }) {
  const { busy, error, run } = useAction();
  const [panel, setPanel] = useState<null | "edit" | "rename" | "remove">(null);
  const st = ownStatus(record);
  const awakeLike = ["awake", "busy", "waking"].includes(record.status);
  const toggle = (p: "edit" | "rename" | "remove") => setPanel((x) => (x === p ? null : p));
  const last = lastOnDisk(record, configs);
  const m = record.month ?? {};
  const spent = (Number(m.awake) || 0) + (Number(m.disk) || 0);
  const awakeShare = spent > 0 ? Math.round(((Number(m.awake) || 0) / spent) * 100) : 0;
  return (
    <div className="lm-card own-card">
      <div className="lm-row">
        <span className={`lm-dot own-${st.dot}`} aria-hidden="true" /><strong>{record.name}</strong>{st.asleep && <Moon />}
        {record.near_cap && <span className="chip ae-warn">80% of limit</span>}
      </div>
      <p className="muted lm-small">{[st.text, record.gpu_name, `${record.memory} GB`, record.dc || "any data centre"].join(" · ")}</p>
      <p className="lm-small">{record.repo}{record.quant !== "full" ? ` · ${compressionLabels(record.quant)[1].split(",")[0]}` : ""} · sleeps after {record.sleep_min} min
        {record.cap_usd ? ` · ${dollars(record.cap_usd)} a month limit` : ""}</p>
      <div className="lm-row">
        {awakeLike ? (
          <button type="button" className="btn btn-small" disabled={record.status === "waking" || busy !== null}
            onClick={() => void run("sleep", "bots_own_sleep", { id: record.id })}>{busy === "sleep" ? "Sleeping…" : "Sleep now"}</button>
        ) : record.status !== "ready" && (
          <button type="button" className="btn btn-small" disabled={record.state !== "ready" || record.status === "limit" || busy !== null}
            onClick={() => void run("wake", "bots_own_wake", { id: record.id })}>{busy === "wake" ? "Waking…" : "Wake now"}</button>
        )}
        {record.state === "error" && record.endpoint_id && (
          <button type="button" className="btn btn-small" disabled={busy !== null} onClick={() => void run("retry", "bots_own_retry", { id: record.id })}>Try again</button>
        )}
        <button type="button" className="btn btn-link" onClick={() => toggle("edit")}>Edit</button>
        <button type="button" className="btn btn-link" onClick={() => toggle("rename")}>Rename</button>
        <button type="button" className="btn btn-link" disabled={busy !== null} onClick={() => void run("copy", "bots_own_duplicate", { id: record.id })}>
          {busy === "copy" ? "Copying…" : "Duplicate"}</button>
        <button type="button" className="btn btn-link" onClick={() => toggle("remove")}>Remove</button>
      </div>
      {panel === "rename" && <RenamePanel name={record.name} busy={busy !== null} close={() => setPanel(null)}
        save={(name) => run("rename", "bots_own_update", { id: record.id, name })} />}
      {panel === "edit" && <SettingsEditor record={record} disk={record.on_disk ? disk : null} close={() => setPanel(null)} />}
      {panel === "remove" && (
        <div className="lm-shade">
          <strong>Remove {record.name}?</strong>
          <p className="lm-small">Its RunPod endpoint is deleted, so nothing more is billed for it. Bots and chats using it go back to your default.
            {last ? " It's the last model on your disk: remove the disk too, or keep it so adding a model again is quick." : " Its files stay on your disk for your other models."}</p>
          <div className="lm-row">
            {last ? (
              <>
                <button type="button" className="btn btn-small" disabled={busy !== null} onClick={() => void run("remove", "bots_own_remove", { id: record.id, delete_disk: true })}>Remove model and disk</button>
                <button type="button" className="btn btn-small" disabled={busy !== null} onClick={() => void run("remove", "bots_own_remove", { id: record.id })}>Remove, keep the disk</button>
              </>
            ) : (
              <button type="button" className="btn btn-small" disabled={busy !== null} onClick={() => void run("remove", "bots_own_remove", { id: record.id, delete_disk: false })}>Remove</button>
            )}
            <button type="button" className="btn btn-link" onClick={() => setPanel(null)}>Cancel</button>
          </div>
        </div>
      )}
      <Alert error={error} />
      {record.state === "ready" && record.month && (
        <div className="lm-small">
          <span>This month {dollars(m.total)}</span>
          {/* RunPod bills the disk apart from the endpoint; its share shows only when it is known. */}
          {typeof m.disk === "number" && (m.awake || m.disk) ? (
            <span className="au-bar" aria-label={`Awake ${dollars(m.awake)}, disk ${dollars(m.disk)}`}><span style={{ width: `${awakeShare}%` }} /></span>
          ) : null}
          <span className="muted">Awake {dollars(m.awake)}{typeof m.disk === "number" ? ` · Disk share${record.on_disk ? `, ${record.files_gb} GB` : ""} ${dollars(m.disk)}` : ""}</span>
        </div>
      )}
    </div>
  );
}

function RenamePanel({ name, busy, save, close }: { name: string; busy: boolean; save: (n: string) => Promise<boolean>; close: () => void }) {
  const [text, setText] = useState(name);
  const submit = async () => {
    if (!text.trim()) return;
    if (await save(text.trim())) close();
  };
  return (
    <div className="lm-row">
      <input autoFocus maxLength={60} className="lm-input" aria-label="New name" value={text} onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => { if (e.key === "Enter") void submit(); if (e.key === "Escape") close(); }} />
      <button type="button" className="btn btn-small" disabled={!text.trim() || busy} onClick={() => void submit()}>Rename</button>
      <button type="button" className="btn btn-link" onClick={close}>Cancel</button>
    </div>
  );
}

function SettingsEditor({ record, disk, close }: { record: any; disk: any; close: () => void }) {
  const s = useOwnModels(true);
  const [edit, setEdit] = useState({ sleep: record.sleep_min, limit: record.cap_usd ? String(record.cap_usd) : "", keep: Boolean(record.keep_awake) });
  const [gpu, setGpu] = useState<{ quant: string | null; pool: string | null }>({ quant: record.quant ?? null, pool: record.pool ?? null });
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<ErrorObject | null>(null);
  const check = s.checks[record.hf ?? record.repo];
  useEffect(() => {
    if (!check) void checkModelFit(record.hf ?? record.repo);
  }, []);
  const pick = resolvePick(check, gpu);
  const save = async () => {
    setSaving(true);
    const reply = await safeBotsCall("bots_own_update", settingsChanges(record, edit, pick));
    setSaving(false);
    if (!reply.ok) return setError(reply.error ?? null);
    await refreshOwnModels(true);
    close();
  };
  return (
    <div className="lm-shade">
      <SleepChoice value={edit.sleep} onChange={(sleep) => setEdit((e) => ({ ...e, sleep }))} />
      <label className="lm-field">Monthly limit <span className="muted lm-small">Empty for no limit.</span>
        <input className="lm-input" value={edit.limit} onChange={(e) => setEdit((x) => ({ ...x, limit: limitText(e.target.value) }))} />
      </label>
      <label className="lm-row"><input type="checkbox" role="switch" checked={edit.keep} onChange={(e) => setEdit((x) => ({ ...x, keep: e.target.checked }))} /> Keep awake 9am to 6pm on weekdays</label>
      {check?.loading && <p className="muted lm-small"> Checking GPUs…</p>}
      {check?.ok && <GpuPicker check={check} draft={gpu} disk={disk} onPick={(p) => setGpu((g) => ({ ...g, ...p }))} />}
      <Alert error={error} />
      <div className="lm-row">
        <button type="button" className="btn btn-primary btn-small" disabled={saving} onClick={() => void save()}>{saving ? "Saving…" : "Save"}</button>
        <button type="button" className="btn btn-link" onClick={close}>Cancel</button>
      </div>
      <p className="muted lm-small">A new GPU or compression applies from the next wake.</p>
    </div>
  );
}

function ApiModelCard({ record }: { record: any }) {
  const { busy, error, run } = useAction();
  const [panel, setPanel] = useState<null | "rename" | "remove">(null);
  return (
    <div className="lm-card own-card">
      <div className="lm-row"><span className="lm-dot own-api" aria-hidden="true" /><strong>{record.name}</strong><span className="chip">API</span></div>
      <p className="muted lm-small">{record.host}{record.model_id ? ` · ${record.model_id}` : ""} ·  always on, paid per message</p>
      <div className="lm-row">
        <button type="button" className="btn btn-link" onClick={() => setOwnStore({ apiForm: { id: record.id } })}>Edit</button>
        <button type="button" className="btn btn-link" onClick={() => setPanel(panel === "rename" ? null : "rename")}>Rename</button>
        <button type="button" className="btn btn-link" disabled={busy !== null} onClick={() => void run("copy", "bots_own_api_duplicate", { id: record.id })}>Duplicate</button>
        <button type="button" className="btn btn-link" onClick={() => setPanel(panel === "remove" ? null : "remove")}>Remove</button>
      </div>
      {panel === "rename" && <RenamePanel name={record.name} busy={busy !== null} close={() => setPanel(null)}
        save={(name) => run("rename", "bots_own_api_rename", { id: record.id, name })} />}
      {panel === "remove" && (
        <div className="lm-shade">
          <strong>Remove {record.name}?</strong>
          <p className="lm-small">Its key is deleted. Bots and chats using it go back to your default.</p>
          <button type="button" className="btn btn-small" disabled={busy !== null} onClick={() => void run("remove", "bots_own_api_remove", { id: record.id })}>Remove</button>
          <button type="button" className="btn btn-link" onClick={() => setPanel(null)}>Cancel</button>
        </div>
      )}
      <Alert error={error} />
    </div>
  );
}

/** The model an API model form saves: the typed one, else the one its test found. */
export const apiSaveModel = (typed: string, tested: { model?: string } | null) => typed.trim() || tested?.model || null;

function ApiModelForm({ record }: { record: any | null }) {
  const [f, setF] = useState({ name: record?.name ?? "", base: record?.base_url ?? "", key: "", model: record?.model_id ?? "" });
  const [test, setTest] = useState<any>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState<null | "test" | "save">(null);
  const change = (patch: Partial<typeof f>) => { setF((x) => ({ ...x, ...patch })); setTest(null); setError(null); };
  const runTest = async () => {
    setBusy("test");
    try {
      setTest(await callBotsRoute("bots_custom_test", { base_url: f.base.trim(), key: f.key || null, model: f.model.trim() || null, id: record?.id ?? null }));
    } catch (e) {
      setTest({ ok: false, error: { message: e instanceof Error ? e.message : "Something went wrong." } });
    }
    setBusy(null);
  };
  const save = async () => {
    setBusy("save");
    try {
      const reply = await callBotsRoute("bots_custom_save", {
        id: record?.id ?? null, name: f.name.trim(), base_url: f.base.trim(), key: f.key, model: apiSaveModel(f.model, test?.ok ? test : null),
      });
      if (reply?.ok === false) setError(reply.error?.message ?? "Something went wrong.");
      else {
        setOwnStore({ apiForm: undefined });
        await refreshOwnModels(true);
      }
    } catch (e) {
      setError(e instanceof Error ? e.message : "Something went wrong.");
    }
    setBusy(null);
  };
  return (
    <div className="lm-card">
      <strong>{record ? `Edit ${record.name}` : "Add an API model"}</strong>
      <p className="muted lm-small">Any service that speaks the OpenAI API: OpenRouter, Together, the model maker's own API, or any URL. You pay them per message.</p>
      {!record && (
        <div className="lm-row">{API_PRESETS.map((p) => (
          <button key={p.name} type="button" className="chip" onClick={() => change({ base: p.base, ...(f.name ? {} : { name: p.name }) })}>{p.name}</button>
        ))}</div>
      )}
      <label className="lm-field">Name<input className="lm-input" maxLength={60} placeholder="DeepSeek Flash" value={f.name} onChange={(e) => change({ name: e.target.value })} /></label>
      <label className="lm-field">Address<input className="lm-input" spellCheck={false} placeholder={API_PRESETS[0].base} value={f.base} onChange={(e) => change({ base: e.target.value })} /></label>
      <label className="lm-field">Key<input className="lm-input" type="password" autoComplete="off" value={f.key}
        placeholder={record?.needs_key ? "Key saved. Paste a new one to change it." : "Paste the key"} onChange={(e) => change({ key: e.target.value })} /></label>
      <label className="lm-field">Model<input className="lm-input" placeholder="deepseek/deepseek-v4-flash" value={f.model} onChange={(e) => change({ model: e.target.value })} /></label>
      {test && (test.ok ? <p className="ae-ok lm-small">Connected. {test.model} answered in {(Number(test.ms) / 1000).toFixed(1)} s.</p> : <Alert error={test.error} />)}
      {error && <p className="ae-warn lm-small" role="alert">{error}</p>}
      <div className="lm-row">
        <button type="button" className="btn btn-small" disabled={!f.base.trim() || busy !== null} onClick={() => void runTest()}>{busy === "test" ? "Testing…" : "Test"}</button>
        <button type="button" className="btn btn-primary btn-small" disabled={!f.name.trim() || !f.base.trim() || busy !== null} onClick={() => void save()}>{busy === "save" ? "Saving…" : "Save"}</button>
        <button type="button" className="btn btn-link" onClick={() => setOwnStore({ apiForm: undefined })}>Cancel</button>
      </div>
      <p className="muted lm-small">🔒 {(record?.needs_key && keyHolderText(record.key_holder)) || keyGoesText()}</p>
    </div>
  );
}

function DiskCard({ disk }: { disk: any }) {
  const { busy, error, run } = useAction();
  const used: any[] = disk.used ?? [];
  const usedGb = used.reduce((n, u) => n + (Number(u.gb) || 0), 0);
  const size = Number(disk.size) || 0;
  return (
    <div className="lm-card">
      <strong>{disk.adopted ? "Your existing network disk" : "Your network disk"}{disk.name ? `: ${disk.name}` : ""}</strong>
      <div className="lm-row lm-small">
        <span>{usedGb} of {size} GB · {dollars(size * (Number(disk.price_gb) || 0))} a month · {disk.dc}</span>
        <span className="lm-grow" />
        {typeof disk.month === "number" && <span>{dollars(disk.month)} so far</span>}
      </div>
      <div className="own-disk-bar">{used.map((u, i) => (
        <span key={u.repo} className={`own-seg-${i % 3}`} style={{ width: `${Math.max(2, size ? (u.gb / size) * 100 : 0)}%` }} />
      ))}</div>
      <p className="muted lm-small">{used.map((u) => `${(u.names ?? []).join(", ")} ${u.gb} GB`).join(" · ")}{used.length ? " · " : ""}Free {Math.max(0, size - usedGb)} GB</p>
      <p className="muted lm-small">Shared by your models in {disk.dc}, so each one wakes from disk instead of downloading again. Models that use the same files share one copy.
        {disk.adopted ? " This disk was already yours, so Tavro never deletes it." : ""}</p>
      {used.length === 0 && (
        <button type="button" className="btn btn-small" disabled={busy !== null} onClick={() => void run("disk", "bots_own_disk_delete", {})}>
          {disk.adopted ? "Stop using this disk" : "Delete the disk"}</button>
      )}
      <Alert error={error} />
    </div>
  );
}

export function WakingStrip({ status, onStop }: { status: string; onStop?: () => void }) {
  const first = status.split(/(?<=\.)\s/)[0];
  return (
    <div className="c-busy-strip own-waking" role="status">
      <b>{first}</b> It was asleep to save you money. This is the only wait.
      {onStop && <button type="button" className="btn btn-small" onClick={onStop}>Stop</button>}
    </div>
  );
}
