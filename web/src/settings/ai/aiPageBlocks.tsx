// Blocks of the AI and models page under the default choice: the default
// model of each AI subscription, the backup model and the team's AI rules.
import { useEffect, useState } from "react";
import { errorText } from "../../api/commandCall";
import { AiLogo, MenuSelect } from "../../ui";
import type { BotsCall } from "../../api/commandCall";
import { BlockLabel, SettingsRow, SettingsToggle } from "../blocks/SettingsToggle";
import { LinkButton } from "./aiParts";

export function AiDefaultModelsBlock({ shown, call }: { shown: string; call: BotsCall }) {
  const [models, setModels] = useState<any>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    let gone = false;
    call("bots_ai_models", {}).then((a) => !gone && setModels(a), () => !gone && setModels(null));
    return () => {
      gone = true;
    };
  }, [shown, call]);
  const groups: any[] = (models?.groups ?? []).filter((g: any) => g.installed);
  if (groups.length === 0) return null;
  const defaults: Record<string, string> = models.app_default?.cli_models ?? {};
  const change = async (ai: string, value: string) => {
    setError(null);
    try {
      setModels(await call("bots_ai_defaults_set", { cli_models: { [ai]: value || null } }));
    } catch (e) {
      setError(errorText(e));
    }
  };
  return (
    <section className="b-block" aria-label="Default model for each AI">
      <BlockLabel>Default model for each AI</BlockLabel>
      {error && <p className="b-error" role="alert">{error}</p>}
      <div className="b-group">
        {groups.map((g) => (
          <SettingsRow key={g.ai} title={<><AiLogo ai={g.ai} size={16} /> {g.name}{g.ai === shown && <span className="b-tag">New bots</span>}</>}
            line={g.connected ? `Shows the models your plan accepts.${g.more_need_plan ? " More models need a paid plan." : ""}`
              : "Not connected yet. Connect it from the model menu in any chat."}>
            <MenuSelect label={`Default model for ${g.name}`} disabled={!g.connected} value={defaults[g.ai] ?? ""}
              options={[{ value: "", label: g.ai === "claude_code" ? "Automatic (Sonnet)" : "Automatic" },
                ...(g.models ?? []).map((m: any) => ({ value: m.id, label: m.label, line: m.line }))]}
              onChange={(v) => void change(g.ai, v)} />
          </SettingsRow>
        ))}
      </div>
      <p className="b-hint">
        Every bot uses the default picked above with this model. To change one bot, use the Uses setting in its Details, or the menu under
        its chat.
      </p>
    </section>
  );
}

type Candidate = { preset: string; model: string; label: string; line: string };

/** The models that can stand in for the main one: usable providers, never the main model itself. */
export function backupCandidates(view: any): Candidate[] {
  const settings = view.settings ?? {};
  const out: Candidate[] = [];
  for (const p of view.providers ?? []) {
    if (p.allowed === false) continue;
    if (!(p.keyless || p.own || view.keys?.[p.id]?.saved)) continue;
    const allowed = (p.models ?? []).filter((m: any) => m.allowed !== false);
    const picked = p.own ? allowed : allowed.filter((m: any) => m.recommended).length
      ? allowed.filter((m: any) => m.recommended) : allowed.slice(0, 1);
    for (const m of picked) {
      if (p.id === settings.preset && m.id === settings.model) continue;
      const line = p.own ? (p.here ? "Stays on this computer" : "Stays on your network") : `Runs in ${p.country_name ?? p.country ?? ""}`;
      out.push({ preset: p.id, model: m.id, label: `${m.label ?? m.id} · ${p.name}`, line });
    }
  }
  return out;
}

export function BackupModelBlock({ view, setView, call }: { view: any; setView: (v: any) => void; call: BotsCall }) {
  const [open, setOpen] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const candidates = backupCandidates(view);
  const backup = view.settings?.backup;
  const current = candidates.find((c) => c.preset === backup?.preset && c.model === backup?.model) ?? null;
  const pick = async (value: Candidate | null) => {
    setError(null);
    try {
      setView(await call("bots_model_set", { backup: value ? { preset: value.preset, model: value.model } : null }));
      setOpen(false);
    } catch (e) {
      setError(errorText(e));
    }
  };
  const line = current ? "Answers when your main model cannot, for example when the server is off. The chat says when it does."
    : candidates.length ? "If your main model stops answering, a backup can take over so your bots keep working."
      : "Add another server or a provider key to set a backup.";
  return (
    <section className="b-block" aria-label="Backup model">
      <BlockLabel>Backup model</BlockLabel>
      <div className="b-group">
        <SettingsRow title={current ? current.label : "None"} line={line}>
          {candidates.length > 0 && (
            <button type="button" className="btn" onClick={() => setOpen((o) => !o)}>{open ? "Close" : current ? "Change" : "Choose"}</button>
          )}
        </SettingsRow>
      </div>
      {open && (
        <div className="b-choices" role="radiogroup" aria-label="Backup model">
          {[null, ...candidates].map((c) => (
            <label key={c ? `${c.preset}::${c.model}` : "none"} className={c === current ? "b-choice on" : "b-choice"}>
              <input type="radio" name="backup" checked={c === current} onChange={() => void pick(c)} />
              <span className="b-choice-text">
                <span className="t">{c ? c.label : "None"}</span>
                <span className="d">{c ? c.line : "If the main model cannot answer, the chat shows what went wrong."}</span>
              </span>
            </label>
          ))}
        </div>
      )}
      {error && <p className="b-error" role="alert">{error}</p>}
    </section>
  );
}

type Rules = { own_servers_only?: boolean; in_region_only?: boolean; servers?: string[]; memory_server?: string | null };

export function TeamAiRulesBlock({ setView, call }: { setView: (v: any) => void; call: BotsCall }) {
  const [answer, setAnswer] = useState<{ admin?: boolean; team?: { name?: string }; rules?: Rules | null } | null>(null);
  const [form, setForm] = useState({ own: false, region: false, servers: "", memory: "" });
  const [sending, setSending] = useState(false);
  const [status, setStatus] = useState<{ text: string; bad: boolean } | null>(null);
  const fill = (rules: Rules | null | undefined) => setForm({
    own: rules?.own_servers_only === true, region: rules?.in_region_only === true,
    servers: (rules?.servers ?? []).join(", "), memory: rules?.memory_server ?? "",
  });
  useEffect(() => {
    let gone = false;
    call("bots_team_rules", {}).then((a) => {
      if (gone) return;
      setAnswer(a);
      fill(a?.rules);
    }, () => {});
    return () => {
      gone = true;
    };
  }, [call]);
  if (!answer?.admin) return null;
  const send = async () => {
    setSending(true);
    setStatus(null);
    try {
      const reply = await call("bots_team_rules_set", {
        own_servers_only: form.own, in_region_only: form.region, servers: form.servers, memory_server: form.memory,
      });
      if (reply?.ok === true) {
        setAnswer((a) => ({ ...a, rules: reply.rules }));
        if (reply.view) setView(reply.view);
        setStatus({ text: `Sent. Everyone in ${answer.team?.name ?? "your team"} follows these rules from their next sync.`, bad: false });
      } else setStatus({ text: reply?.error?.message ?? "That did not work.", bad: true });
    } catch (e) {
      setStatus({ text: errorText(e), bad: true });
    }
    setSending(false);
  };
  return (
    <section className="b-block" aria-label="Team AI rules">
      <BlockLabel>{`Rules for ${answer.team?.name ?? "your team"}`}</BlockLabel>
      <div className="b-group">
        <SettingsRow title="Nothing leaves our network"
          line="Bots and memories only use your own servers. Claude and cloud AI are switched off for everyone.">
          <SettingsToggle label="Nothing leaves our network" on={form.own} onChange={(on) => setForm((f) => ({ ...f, own: on }))} />
        </SettingsRow>
        <SettingsRow title="Keep data in Europe" line="Only providers in the EU and Switzerland. Claude, which runs in the US, is off.">
          <SettingsToggle label="Keep data in Europe" on={form.region} disabled={form.own}
            onChange={(on) => setForm((f) => ({ ...f, region: on }))} />
        </SettingsRow>
        <SettingsRow title="Your servers" line='Everyone sees these under "Your own server", without typing anything.'>
          <input className="ai-input" aria-label="Your servers" value={form.servers} placeholder="gpu.office.lan:11434"
            onChange={(e) => setForm((f) => ({ ...f, servers: e.target.value }))} />
        </SettingsRow>
        <SettingsRow title="Build memories on" line="An Ollama server with an embedding model. Leave empty to use each person's own computer.">
          <input className="ai-input" aria-label="Build memories on" value={form.memory}
            onChange={(e) => setForm((f) => ({ ...f, memory: e.target.value }))} />
        </SettingsRow>
      </div>
      <div className="b-actions">
        <button type="button" className="btn" disabled={sending} onClick={() => void send()}>{sending ? "Sending…" : "Send to the team"}</button>
        <span className={status?.bad ? "b-error" : "b-hint"} role="status">
          {status?.text ?? (answer.rules ? "These rules are in force for the team." : "Not shared yet.")}
        </span>
      </div>
    </section>
  );
}

export const MyModelsLink = ({ open }: { open: () => void }) => (
  <div className="b-label ai-label-row">Your models, on your GPU or by API <LinkButton onClick={open}>My models</LinkButton></div>
);
