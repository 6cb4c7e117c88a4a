// Open models from a cloud provider: the provider (grouped by where it
// processes data), its model, its parameters, the access key and the
// connection check. Every change goes to the server, whose answer is the new
// view; a typed key lives only in the field until it is saved.
import { useEffect, useState } from "react";
import { errorText } from "../../api/commandCall";
import { platformWords } from "../../ui";
import { savedKeyText } from "./aiFormats";
import type { BotsCall } from "../../api/commandCall";
import { openOutside } from "../../models/openOutside";
import { AdminBadge, ConnectionCheck, LabelRow, LinkButton } from "./aiParts";
import { errorLine, failedTest, placeIsCity, policyFlags, priceText, providerPlace, type TestResult } from "./aiFormats";

const GROUP_HINTS: Record<string, string> = {
  us_fast: "Hosted in the United States. Quick and low cost, but your data leaves your region.",
  global: "The provider picks the data centre for each request, so there is no fixed region.",
};
const DEFAULT_GROUPS = [{ id: "in_region", label: "In your region" }];

export type PickerProps = { view: any; reload: () => Promise<unknown>; setView: (view: any) => void; call: BotsCall };

function ProviderRow({ p, chosen, saved, recommended, onChoose }: {
  p: any; chosen: boolean; saved: boolean; recommended: boolean; onChoose: () => void;
}) {
  const place = providerPlace(p);
  const line = p.allowed === false
    ? (p.blocked_by === "region" ? "Outside the regions your admin allows" : "Not allowed by your admin")
    : `${placeIsCity(p) ? `${p.country_name}. ` : ""}${p.retention_short ?? p.retention ?? ""}`;
  return (
    <label className={chosen ? "b-choice on" : "b-choice"}>
      <input type="radio" name="open-provider" checked={chosen} disabled={p.allowed === false} onChange={onChoose} />
      <span className="b-choice-text">
        <span className="t">
          {`${p.name} · ${place} · ${p.training ? "may train on data" : "no training"}`}
          {recommended && <span className="b-tag">Recommended</span>}
        </span>
        <span className="d">{line}{p.allowed !== false && saved && <span className="ai-key-saved"> 🔑 key saved</span>}</span>
      </span>
    </label>
  );
}

function ModelRow({ m, chosen, onChoose }: { m: any; chosen: boolean; onChoose: () => void }) {
  const lines = [
    m.origin && `Made in ${m.origin}`,
    (m.price_in !== undefined || m.price_out !== undefined)
      && `${priceText(m.price_in, m.currency)} in, ${priceText(m.price_out, m.currency)} out per million tokens`,
    m.allowed === false && "Not allowed by your admin",
    m.retires && `Retires ${m.retires}`,
  ].filter(Boolean);
  return (
    <label className={chosen ? "b-choice on" : "b-choice"}>
      <input type="radio" name="open-model" checked={chosen} disabled={m.allowed === false} onChange={onChoose} />
      <span className="b-choice-text">
        <span className="t">{m.label ?? m.id}{m.recommended && <span className="b-tag">Recommended</span>}</span>
        {lines.map((l) => <span key={String(l)} className="d">{l}</span>)}
      </span>
    </label>
  );
}

function ParamField({ provider, param, onSave }: { provider: any; param: any; onSave: (value: string) => void }) {
  const stored = param.value ?? "";
  const [text, setText] = useState(stored);
  useEffect(() => setText(stored), [stored]);
  const save = () => {
    if (text.trim() !== String(stored).trim()) onSave(text.trim());
  };
  return (
    <div className="ai-param">
      <LabelRow label={param.label}>
        {param.help_url && <LinkButton onClick={() => openOutside(param.help_url)}>Find it</LinkButton>}
      </LabelRow>
      <input className="ai-input" inputMode="numeric" aria-label={param.label} value={text}
        placeholder={`Your ${provider.name} ${param.label}`} onChange={(e) => setText(e.target.value)} onBlur={save}
        onKeyDown={(e) => e.key === "Enter" && save()} />
      {param.hint && <div className="b-hint">{param.hint}</div>}
    </div>
  );
}

export function OpenModelsPicker({ view, reload, setView, call }: PickerProps) {
  const words = platformWords();
  const settings = view.settings ?? {};
  const policy = view.policy ?? {};
  const providers: any[] = (view.providers ?? []).filter((p: any) => !p.own);
  const provider = providers.find((p) => p.id === settings.preset) ?? null;
  const model = provider?.models?.find((m: any) => m.id === settings.model) ?? null;
  const keyState = provider ? view.keys?.[provider.id] : null;
  const saved = keyState?.saved === true;
  const [key, setKey] = useState("");
  const [replacing, setReplacing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [testing, setTesting] = useState(false);
  const [result, setResult] = useState<TestResult | null>(null);

  useEffect(() => {
    setKey("");
    setReplacing(false);
    setError(null);
    setResult(null);
  }, [settings.preset, settings.model]);

  const set = async (args: Record<string, unknown>) => {
    try {
      setView(await call("bots_model_set", args));
    } catch (e) {
      setError(errorText(e));
    }
  };

  const test = async () => {
    setTesting(true);
    let answer: TestResult;
    try {
      answer = await call("bots_model_test", {});
    } catch (e) {
      answer = failedTest(e);
    }
    setResult(answer);
    setTesting(false);
    await reload().catch(() => {});
  };

  const saveKey = async () => {
    if (!provider || !key.trim()) return;
    setError(null);
    setSaving(true);
    try {
      const answer = await call("bots_key_save", { preset: provider.id, key });
      if (answer?.ok === true) {
        setKey("");
        setReplacing(false);
        setSaving(false);
        await reload().catch(() => {});
        await test();
        return;
      }
      setError(errorLine(answer?.error) || "The key was not saved.");
    } catch (e) {
      setError(errorText(e));
    }
    setSaving(false);
  };

  const removeKey = async () => {
    if (!provider) return;
    try {
      await call("bots_key_clear", { preset: provider.id });
      setResult(null);
      await reload();
    } catch (e) {
      setError(errorText(e));
    }
  };

  const groups: { id: string; label: string }[] = view.groups?.length ? view.groups : DEFAULT_GROUPS;
  const shownGroups = groups
    .map((g) => ({ ...g, members: providers.filter((p) => (p.group ?? "in_region") === g.id) }))
    .filter((g) => g.members.length > 0);
  const limited = policyFlags(policy).limitsProviders;
  const stored: TestResult | null = settings.last_test && settings.last_test.preset === settings.preset
    && settings.last_test.model === settings.model ? settings.last_test : null;
  const shown = result ?? stored;

  return (
    <div className="ai-region" aria-label="Open models">
      {view.destination && (
        <p className="ai-dest">
          {`Your data goes to: ${view.destination.line} `}
          {view.destination.dpa_url && (
            <LinkButton onClick={() => openOutside(view.destination.dpa_url)}>Read their data processing agreement</LinkButton>
          )}
        </p>
      )}
      {shownGroups.map((g, i) => (
        <div key={g.id} className="ai-group">
          <div className="b-label">{g.label}{i === 0 && limited && <AdminBadge setBy={policy.set_by} />}</div>
          {GROUP_HINTS[g.id] && <p className="b-hint">{GROUP_HINTS[g.id]}</p>}
          <div className="b-choices" role="radiogroup" aria-label={g.label}>
            {g.members.map((p) => (
              <ProviderRow key={p.id} p={p} chosen={p.id === settings.preset} saved={view.keys?.[p.id]?.saved === true}
                recommended={p.id === view.default_preset} onChoose={() => void set({ preset: p.id })} />
            ))}
          </div>
        </div>
      ))}
      {provider && (
        <>
          <div className="b-label">Model</div>
          <div className="b-choices" role="radiogroup" aria-label="Model">
            {(provider.models ?? []).map((m: any) => (
              <ModelRow key={m.id} m={m} chosen={m.id === settings.model} onChoose={() => void set({ model: m.id })} />
            ))}
          </div>
          <p className="b-hint">
            Every model here can use tools, so your bots can read files and connected apps. Your firm can allow or block models by
            where they were made.
          </p>
          {(provider.params ?? []).map((param: any) => (
            <ParamField key={param.id} provider={provider} param={param}
              onSave={(value) => void set({ params: { [provider.id]: { [param.id]: value } } })} />
          ))}
          <LabelRow label="Access key">
            {provider.setup_url && <LinkButton onClick={() => openOutside(provider.setup_url)}>Setup guide</LinkButton>}
            {provider.setup_url && provider.key_url && " · "}
            {provider.key_url && <LinkButton onClick={() => openOutside(provider.key_url)}>Get a key</LinkButton>}
          </LabelRow>
          {saved && !replacing ? (
            <div className="ai-key-row">
              <span className="ai-mark" aria-hidden="true">✓</span>
              {savedKeyText(keyState, words.keyStore)}
              <LinkButton onClick={() => setReplacing(true)}>Replace</LinkButton>
              <LinkButton onClick={() => void removeKey()}>Remove</LinkButton>
            </div>
          ) : (
            <div className="ai-key-row">
              <input className="ai-input" type="password" aria-label="Access key" value={key} autoComplete="off"
                placeholder={`Paste your ${provider.name} access key`} onChange={(e) => setKey(e.target.value)}
                onKeyDown={(e) => e.key === "Enter" && key.trim() && void saveKey()} />
              <button type="button" className="btn" disabled={!key.trim() || saving} onClick={() => void saveKey()}>
                {saving ? "Saving…" : "Save and test"}
              </button>
              {replacing && <button type="button" className="btn" onClick={() => { setReplacing(false); setKey(""); }}>Cancel</button>}
            </div>
          )}
          {error && <p className="b-error" role="alert">{error}</p>}
          <p className="b-hint">
            {`The key stays on this ${words.machine}. Tavro never shows it again or sends it anywhere except ${provider.name}.`}
          </p>
          <ConnectionCheck testing={testing} disabled={!saved} testingText="Testing…" onTest={() => void test()} fresh={result} shown={shown}
            what={model ? ` · ${model.label ?? model.id} at ${provider.name}` : ""}
            idle={!testing && saved ? "Press Test to check the key, the model and tool use." : null} />
          {!saved && <p className="b-hint">Add your key to finish. Until then your bots keep using Claude.</p>}
        </>
      )}
      {!provider && error && <p className="b-error" role="alert">{error}</p>}
    </div>
  );
}
