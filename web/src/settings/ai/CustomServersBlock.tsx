// Servers the user reaches through the OpenAI API (a rented GPU pod, vLLM,
// LM Studio, a gateway): listed, tested, added, edited, made default and
// removed. One action runs at a time; a typed key leaves the page once the
// server took it.
import { useState } from "react";
import { errorText } from "../../api/commandCall";
import { keyGoesText, platformWords, Spinner } from "../../ui";
import type { BotsCall } from "../../api/commandCall";
import { LabelRow, LinkButton } from "./aiParts";
import { type ErrorShape, errorLine, formBaseUrl } from "./aiFormats";

type Form = { id: string | null; name: string; base_url: string; key: string; model: string };
export type CustomResult = { ok?: boolean; model?: string; ms?: number; error?: ErrorShape };

const EMPTY: Form = { id: null, name: "", base_url: "", key: "", model: "" };

export function formOf(server: any): Form {
  return { id: server.id, name: server.name ?? "", base_url: formBaseUrl(server.origin), key: "", model: server.models?.[0]?.id ?? "" };
}

export function resultText(r: CustomResult): string {
  if (r.ok) return `Connected. ${r.model ?? ""} answered in ${((r.ms ?? 0) / 1000).toFixed(1)} s.`;
  return errorLine(r.error);
}

const orNull = (text: string) => (text.trim() ? text.trim() : null);

export function CustomServersBlock({ view, setView, call, confirm = (q) => window.confirm(q) }: {
  view: any;
  setView: (view: any) => void;
  call: BotsCall;
  confirm?: (question: string) => boolean;
}) {
  const words = platformWords();
  const servers: any[] = (view.providers ?? []).filter((p: any) => p.custom === true);
  const settings = view.settings ?? {};
  const [form, setForm] = useState<Form | null>(servers.length === 0 ? EMPTY : null);
  const [formResult, setFormResult] = useState<CustomResult | null>(null);
  const [formError, setFormError] = useState<string | null>(null);
  const [results, setResults] = useState<Record<string, CustomResult>>({});
  const [busy, setBusy] = useState<string | null>(null);

  const run = async (name: string, work: () => Promise<void>) => {
    setBusy(name);
    try {
      await work();
    } finally {
      setBusy(null);
    }
  };
  const edit = (patch: Partial<Form>) => {
    setForm((f) => (f ? { ...f, ...patch } : f));
    setFormResult(null);
    setFormError(null);
  };
  const open = (next: Form | null) => {
    setForm(next);
    setFormResult(null);
    setFormError(null);
  };
  const close = () => open(null);

  const testForm = (f: Form) => run("form-test", async () => {
    try {
      setFormResult(await call("bots_custom_test", { base_url: f.base_url.trim(), key: orNull(f.key), model: orNull(f.model), id: f.id }));
    } catch (e) {
      setFormResult({ ok: false, error: { message: errorText(e) } });
    }
  });

  const saveForm = (f: Form) => run("form-save", async () => {
    const model = orNull(f.model) ?? (formResult?.ok ? formResult.model ?? null : null);
    try {
      const answer = await call("bots_custom_save", { id: f.id, name: f.name.trim(), base_url: f.base_url.trim(), key: f.key, model });
      if (answer?.ok !== true) {
        setFormError(errorLine(answer?.error) || "The server was not saved.");
        return;
      }
      if (answer.view) setView(answer.view);
      close();
      const id = answer.server?.id;
      if (id && answer.reachable === false)
        setResults((r) => ({ ...r, [id]: { ok: false, error: { message: "Saved. It isn't reachable right now." } } }));
    } catch (e) {
      setFormError(errorText(e));
    }
  });

  const testServer = (s: any) => run(`test:${s.id}`, async () => {
    let answer: CustomResult;
    try {
      answer = await call("bots_custom_test", { base_url: s.origin, id: s.id, model: s.models?.[0]?.id ?? null });
    } catch (e) {
      answer = { ok: false, error: { message: errorText(e) } };
    }
    setResults((r) => ({ ...r, [s.id]: answer }));
  });

  const act = (name: string, route: string, args: Record<string, unknown>) => run(name, async () => {
    try {
      const answer = await call(route, args);
      if (answer?.ok === false) setFormError(errorLine(answer.error) || "That did not work.");
      else setView(answer?.view ?? answer);
    } catch (e) {
      setFormError(errorText(e));
    }
  });

  const remove = (s: any) => {
    if (!confirm(`Remove ${s.name}? Chats that use it go back to your default.`)) return;
    void act(`remove:${s.id}`, "bots_server_remove", { id: s.id });
  };

  const ready = form && form.name.trim() !== "" && form.base_url.trim() !== "";
  return (
    <section className="b-block ai-custom" aria-label="Custom servers">
      <LabelRow label="Custom (OpenAI-compatible)">
        {!form && <LinkButton disabled={busy !== null} onClick={() => open(EMPTY)}>Add</LinkButton>}
      </LabelRow>
      {!form && formError && <p className="b-error" role="alert">{formError}</p>}
      {servers.length > 0 && (
        <div className="b-group">
          {servers.map((s) => {
            const isDefault = settings.mode === "open_model" && settings.preset === s.id;
            const result = results[s.id];
            return (
              <div key={s.id} className="b-row" data-server={s.id}>
                <span className={`ai-dot${result ? (result.ok ? " good" : " bad") : ""}`} aria-hidden="true" />
                <div className="b-row-text">
                  <div className="b-row-title">{s.name}{isDefault && <span className="b-tag">Default</span>}</div>
                  <div className="b-row-line">{`${s.origin}${s.models?.[0]?.id ? ` · ${s.models[0].id}` : ""}`}</div>
                  {result && <div className={result.ok ? "b-row-line ai-good" : "b-row-line ai-bad"} role="status">{resultText(result)}</div>}
                </div>
                <div className="b-row-end">
                  <LinkButton disabled={busy !== null} onClick={() => void testServer(s)}>
                    {busy === `test:${s.id}` ? "Testing…" : "Test"}
                  </LinkButton>
                  {!isDefault && (
                    <LinkButton disabled={busy !== null} onClick={() => void act(`default:${s.id}`, "bots_model_set",
                      { mode: "open_model", preset: s.id, region: "own", model: s.models?.[0]?.id ?? null })}>Make default</LinkButton>
                  )}
                  <LinkButton disabled={busy !== null} onClick={() => open(formOf(s))}>Edit</LinkButton>
                  <LinkButton disabled={busy !== null} onClick={() => remove(s)}>Remove</LinkButton>
                </div>
              </div>
            );
          })}
        </div>
      )}
      {form && (
        <div className="ai-form" role="group" aria-label={form.id ? `Edit ${form.name}` : "New custom server"}>
          <label className="ai-field">Name
            <input className="ai-input" value={form.name} placeholder="Qwen (RunPod)" readOnly={form.id !== null}
              onChange={(e) => edit({ name: e.target.value })} />
          </label>
          <label className="ai-field">Model id
            <input className="ai-input" value={form.model} placeholder="local" onChange={(e) => edit({ model: e.target.value })} />
          </label>
          <label className="ai-field">Base URL
            <input className="ai-input" value={form.base_url} placeholder="https://abc123-8000.proxy.runpod.net/v1"
              onChange={(e) => edit({ base_url: e.target.value })} />
          </label>
          <label className="ai-field">API key
            <input className="ai-input" type="password" autoComplete="off" value={form.key}
              placeholder={form.id ? "A key is saved. Paste a new one to replace it." : "Leave empty if the server has none"}
              onChange={(e) => edit({ key: e.target.value })} />
          </label>
          {formResult && <p className={formResult.ok ? "ai-good" : "ai-bad"} role="status">{resultText(formResult)}</p>}
          {formError && <p className="b-error" role="alert">{formError}</p>}
          <div className="b-actions">
            {(servers.length > 0 || form.id) && <button type="button" className="btn" onClick={close}>Cancel</button>}
            <button type="button" className="btn" disabled={!ready || busy !== null} onClick={() => void testForm(form)}>
              {busy === "form-test" ? <><Spinner /> Testing</> : "Test connection"}
            </button>
            <button type="button" className="btn btn-primary" disabled={!ready || busy !== null} onClick={() => void saveForm(form)}>
              {busy === "form-save" ? "Saving…" : "Save"}
            </button>
          </div>
        </div>
      )}
      <p className="b-hint">
        {`Any server that speaks the OpenAI API: a RunPod pod, vLLM, LM Studio or a gateway. ${keyGoesText(words.keyStore)} `
          + "Saved ones appear in every chat's model menu."}
      </p>
    </section>
  );
}
