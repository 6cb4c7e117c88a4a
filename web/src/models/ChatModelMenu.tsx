// The model menu of a bot chat: names the AI and model the chat runs on and
// switches it, per chat or as the bot's default.
import { type KeyboardEvent as ReactKeyboardEvent, useEffect, useRef, useState } from "react";
import { callBotsRoute } from "../api";
import { isInternalPreview } from "../api/previewMode";
import { AiLogo, IconCheck, IconChevron, platformWords, Spinner } from "../ui";
import { type Account, accountUsageText, providerFor, useAccounts } from "./accountsStore";
import { chatModelLabel, type ModelInfo } from "./chatModelLabel";
import { type ChatModelView, isChatModelView, type OpenGroup, useChatModels, type ViewGroup } from "./chatModelView";
import { wakeTimeText } from "./formatText";
import { ownStatus } from "./ownModels";
import { EngineConnectButton } from "./EngineConnectButton";
import "./models.css";

export { useBotModelView, useChatModels } from "./chatModelView";
export { EngineConnectButton } from "./EngineConnectButton";
export { PlanModelOffer, PlanModelOffer as UnsupportedModelPicker } from "./PlanModelOffer";

const ACCOUNT_KEYS: Record<string, string> = { claude_code: "claude_code", codex: "codex", grok: "grok", grok_acp: "grok" };
const SHORT_NAMES: Record<string, string> = { claude_code: "Claude", codex: "ChatGPT", grok: "Grok", grok_acp: "Grok ACP" };
const SOURCE_TEXT: Record<string, string> = {
  chat: "You picked this for this chat. It stays until you change it.",
  bot: "This is this bot's own default.",
  app: "This is your default for all bots, from Settings.",
  only: "This is the only subscription connected on this computer, so it runs everything.",
};
export const REASONING_LEVELS = [
  { id: "low", label: "Low" }, { id: "medium", label: "Medium" }, { id: "high", label: "High" },
  { id: "xhigh", label: "Extra high", short: "X-High" }, { id: "max", label: "Max" },
] as const;
const levelLabel = (id: string | null) => REASONING_LEVELS.find((l) => l.id === id)?.label;

export type ChatModelMenuProps = {
  bot: { id: string; name?: string; model?: string; effort?: string | null; [k: string]: unknown };
  model: ModelInfo | null;
  view: unknown;
  setView: (view: any) => void;
  reload: (options?: Record<string, unknown>) => unknown;
  onOpenModelSettings?: () => void;
  threadKey?: string | null;
  compact?: boolean;
  hotkey?: boolean;
};

type Pick = { key: string; ai: string; model: string | null; preset?: string; account?: string | null };

const errorOf = (e: unknown, fallback: string) => (e instanceof Error && e.message ? e.message : fallback);

export function ChatModelMenu(props: ChatModelMenuProps) {
  const { bot, compact, hotkey, threadKey } = props;
  // A host that hands in a chat model view keeps it; otherwise the menu keeps its own.
  const hosted = isChatModelView(props.view);
  const own = useChatModels(hosted ? null : bot.id, [], threadKey);
  const view: ChatModelView | null = hosted ? (props.view as ChatModelView) : own.view;
  const setView = hosted ? props.setView : own.setView;
  const reloadView = (options?: Record<string, unknown>) => (hosted ? props.reload(options) : own.reload(options));

  const [open, setOpen] = useState(false);
  const [busy, setBusy] = useState<string | null>(null);
  const [always, setAlways] = useState(false);
  const [refreshing, setRefreshing] = useState(false);
  const [custom, setCustom] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [effort, setEffort] = useState<string | null>(bot.effort ?? null);
  const { answer: accounts } = useAccounts();
  const button = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const wrap = useRef<HTMLDivElement>(null);

  useEffect(() => { setOpen(false); setAlways(false); }, [bot.id]);
  useEffect(() => setEffort(bot.effort ?? null), [bot.id, bot.effort]);

  const toggle = (focusBack = false) => setOpen((was) => {
    if (!was) {
      setError(null);
      void reloadView();
    } else if (focusBack) button.current?.focus();
    return !was;
  });

  useEffect(() => {
    if (!hotkey) return;
    const onKey = (e: KeyboardEvent) => {
      if ((e.ctrlKey || e.metaKey) && e.shiftKey && !e.altKey && e.key.toLowerCase() === "m") {
        e.preventDefault();
        toggle(true);
      }
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  });

  useEffect(() => {
    if (!open) return;
    const onDown = (e: MouseEvent) => { if (wrap.current && !wrap.current.contains(e.target as Node)) setOpen(false); };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      setOpen(false);
      button.current?.focus();
    };
    document.addEventListener("mousedown", onDown);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("mousedown", onDown);
      document.removeEventListener("keydown", onKey);
    };
  }, [open]);

  useEffect(() => {
    if (!open || !hotkey || !view) return;
    const rows = menu.current?.querySelectorAll<HTMLButtonElement>("[data-cm-row]:not(:disabled)");
    const checked = menu.current?.querySelector<HTMLButtonElement>("[data-cm-row][aria-checked='true']");
    (checked ?? rows?.[0])?.focus();
  }, [open, hotkey, view === null]);

  const label = chatModelLabel(props.model, bot, view?.current);
  if (!label) return null;

  const current = view?.current;
  const reasoning = current ? current.ai === "claude_code" : !label.open && (!label.ai || label.ai === "claude_code");
  const level = reasoning ? levelLabel(effort) : undefined;
  const suffix = level ? ` · ${level}` : "";
  const locked = view?.locked === true;
  const mod = platformWords().modSymbol;
  const source = current?.source && SOURCE_TEXT[current.source];
  const title = (source ? `${source} Click to switch.` : "Switch the AI and model for this chat") + (hotkey ? ` (${mod} Shift M)` : "");
  const shortName = label.name.replace(/^Claude /, "");

  const choose = async (p: Pick) => {
    setBusy(p.key);
    setError(null);
    try {
      const args: Record<string, unknown> = { bot_id: bot.id, ai: p.ai, model: p.model, as_bot_default: always };
      if (p.preset) args.preset = p.preset;
      if (threadKey) args.thread = threadKey;
      if (p.account !== undefined) args.account = p.account;
      const next = await callBotsRoute("bots_ai_choose", args);
      setView(next);
      setOpen(false);
    } catch (e) {
      setError(errorOf(e, "That model could not be picked."));
    } finally {
      setBusy(null);
    }
  };

  const changeEffort = async (next: string | null) => {
    const before = effort;
    setEffort(next);
    setError(null);
    try {
      await callBotsRoute("bots_update", { id: bot.id, patch: { effort: next } });
    } catch {
      setEffort(before);
      setError("The reasoning level did not save. Try again.");
    }
  };

  const refresh = async () => {
    setRefreshing(true);
    try {
      const next = await callBotsRoute("bots_ai_models", { bot_id: bot.id, ...(threadKey ? { thread: threadKey } : {}), fresh: true });
      setView(next);
    } catch {
      setError("Checking the models did not finish. Try again.");
    } finally {
      setRefreshing(false);
    }
  };

  const onMenuKey = (e: ReactKeyboardEvent) => {
    if ((e.target as HTMLElement).tagName === "INPUT") return;
    const rows = Array.from(menu.current?.querySelectorAll<HTMLButtonElement>("[data-cm-row]:not(:disabled)") ?? []);
    if (rows.length === 0) return;
    const at = rows.indexOf(document.activeElement as HTMLButtonElement);
    const go = (i: number) => { e.preventDefault(); rows[(i + rows.length) % rows.length].focus(); };
    if (e.key === "ArrowDown") go(at + 1);
    else if (e.key === "ArrowUp") go(at < 0 ? rows.length - 1 : at - 1);
    else if (e.key === "Home") go(0);
    else if (e.key === "End") go(rows.length - 1);
  };

  const rowDisabled = (isCurrent: boolean) => busy !== null || (locked && !isCurrent);
  const openGroups = view?.open_groups ?? [];
  const gpuGroups = openGroups.filter((g) => g.gpu);
  const claudeReady = (view?.groups ?? []).some((g) => g.ai === "claude_code" && g.connected && !g.blocked);
  const openSettings = () => { setOpen(false); props.onOpenModelSettings?.(); };

  return (
    <div className="cm-wrap" ref={wrap}>
      <button ref={button} type="button" className={`btn${compact ? " btn-small" : ""} cm-button`} title={title}
        aria-label={compact ? `Model: ${shortName}. Change model` : undefined} aria-expanded={open} onClick={() => toggle()}>
        {!compact && !label.open && <AiLogo ai={current?.ai ?? label.ai ?? "claude_code"} size={14} />}
        {compact ? `${shortName}${suffix}` : `${label.name}${suffix}`}
        {!compact && label.where && label.where !== "Claude Code" && <span className="muted"> {label.where}</span>}
        <IconChevron dir={open ? "down" : "up"} size={12} />
      </button>
      {open && (
        <div className="cm-menu" ref={menu} role="menu" aria-label="Model for this chat" onKeyDown={onMenuKey}>
          <div className="lm-row">
            <strong>Model for this chat</strong>
            <span className="lm-grow" />
            <button type="button" className="btn btn-link" title="Check which models your plans can use" aria-label="Refresh models"
              disabled={refreshing} onClick={() => void refresh()}>{refreshing ? <Spinner /> : "↻"}</button>
          </div>
          {!view && <p className="muted lm-small">Loading models...</p>}
          {locked && <p className="muted lm-small">Your admin keeps bots on the model set in Settings.</p>}
          {openGroups.map((g) => (g.models ?? []).map((m) => (
            <OpenRow key={`${g.id}:${m.id}`} group={g} model={m} current={current} busy={busy} disabled={rowDisabled}
              pick={() => void choose({ key: `open_model:${g.id}:${m.id}`, ai: "open_model", preset: g.id, model: m.id })} />
          )))}
          {(view?.groups ?? []).map((g, i, all) => (
            <SubscriptionGroup key={g.ai} group={g} acpTitle={g.acp === true && all[i - 1]?.acp !== true} view={view!}
              accountsAnswer={accounts} busy={busy} locked={locked} disabled={rowDisabled}
              choose={(p) => void choose(p)} reload={() => void reloadView({ fresh: false })} />
          ))}
          {reasoning && !locked && (
            <div role="radiogroup" aria-label="Reasoning" title="How hard Claude thinks before answering. Higher is slower and better for hard work.">
              <span className="lm-section">Reasoning</span>{" "}
              <button type="button" role="radio" aria-checked={effort === null} className={`chip${effort === null ? " chip-on" : ""}`}
                title="Claude Code's own default" onClick={() => void changeEffort(null)}>Auto</button>
              {REASONING_LEVELS.map((l) => (
                <button key={l.id} type="button" role="radio" aria-checked={effort === l.id} title={`${l.label} reasoning`}
                  className={`chip${effort === l.id ? " chip-on" : ""}`} onClick={() => void changeEffort(l.id)}>
                  {"short" in l ? l.short : l.label}
                </button>
              ))}
            </div>
          )}
          {!locked && claudeReady && (
            <form className="lm-row" onSubmit={(e) => {
              e.preventDefault();
              if (custom.trim()) void choose({ key: `claude_code:${custom.trim()}`, ai: "claude_code", model: custom.trim() });
            }}>
              <input className="lm-input" placeholder="Other Claude model, e.g. claude-fable-5-2" aria-label="Claude model id"
                spellCheck={false} value={custom} onChange={(e) => setCustom(e.target.value)} />
              <button type="submit" className="btn btn-small" disabled={!custom.trim() || busy !== null}>Use</button>
            </form>
          )}
          {error && <p className="ae-warn lm-small" role="alert">{error}</p>}
          {!locked && (
            <div className="lm-row">
              <label className="lm-small"><input type="checkbox" checked={always} onChange={(e) => setAlways(e.target.checked)} /> Always use for this bot</label>
              {current?.source === "chat" && (
                <button type="button" className="btn btn-link" disabled={busy !== null}
                  onClick={() => void choose({ key: "app_default", ai: "app_default", model: null })}>Use default</button>
              )}
            </div>
          )}
          {isInternalPreview() && gpuGroups.length > 0 && (
            <p className="muted lm-small">
              Asleep models wake in {wakeTimeText(Math.max(...gpuGroups.map((g) => (typeof g.wake_s === "number" ? g.wake_s : 40))))}.
              {" "}Manage them in {props.onOpenModelSettings ? <button type="button" className="btn btn-link" onClick={openSettings}>My models</button> : "My models"}.
            </p>
          )}
          <p className="muted lm-small">
            Applies to this chat. Default is in{" "}
            {props.onOpenModelSettings ? <button type="button" className="btn btn-link" onClick={openSettings}>Settings</button> : "Settings"}.
          </p>
        </div>
      )}
    </div>
  );
}

function Mark({ busy, checked }: { busy: boolean; checked: boolean }) {
  if (busy) return <Spinner />;
  return checked ? <IconCheck size={14} /> : null;
}

type OpenRowProps = {
  group: OpenGroup; model: { id: string; label?: string }; current: ChatModelView["current"]; busy: string | null;
  disabled: (isCurrent: boolean) => boolean; pick: () => void;
};

function OpenRow({ group, model, current, busy, disabled, pick }: OpenRowProps) {
  const key = `open_model:${group.id}:${model.id}`;
  const isCurrent = current?.ai === "open_model" && current.preset === group.id && current.model === model.id;
  const several = (group.models?.length ?? 0) > 1;
  const name = group.custom ? (several ? `${group.name} · ${model.label}` : group.name) : model.label;
  const status = group.gpu && group.status ? ownStatus({ status: group.status, wake_s: group.wake_s }) : null;
  const tag = group.gpu ? (status?.tag ?? "My GPU") : group.custom ? group.tag : group.name;
  return (
    <button type="button" role="menuitemradio" aria-checked={isCurrent} data-cm-row="" className="cm-row" disabled={disabled(isCurrent)} onClick={pick}>
      <span className={`lm-dot${status ? ` own-${status.dot}` : ""}`} title={status?.text} aria-hidden="true" />
      <span>{name || model.id}</span>
      <span className="cm-tag" title={status?.text}>{tag}</span>
      <Mark busy={busy === key} checked={isCurrent} />
    </button>
  );
}

type GroupProps = {
  group: ViewGroup; acpTitle: boolean; view: ChatModelView; accountsAnswer: ReturnType<typeof useAccounts>["answer"];
  busy: string | null; locked: boolean; disabled: (isCurrent: boolean) => boolean; choose: (p: Pick) => void; reload: () => void;
};

function SubscriptionGroup({ group, acpTitle, view, accountsAnswer, busy, locked, disabled, choose, reload }: GroupProps) {
  const current = view.current;
  const onThis = current?.ai === group.ai;
  const heading = acpTitle && (
    <div className="lm-section" title="These agents run through the Agent Client Protocol, an open standard for coding agents.">Through ACP</div>
  );
  if (!group.connected || group.blocked) {
    return (
      <>
        {heading}
        <div className="cm-row">
          <AiLogo ai={group.logo ?? group.ai} size={14} /> <span>{group.name}</span>
          <span className="cm-tag">{group.blocked ? "Off" : <EngineConnectButton ai={group.ai} onDone={reload} />}</span>
        </div>
      </>
    );
  }
  const key = ACCOUNT_KEYS[group.ai];
  const signedIn = (key && view.accounts?.[key]) || [];
  const usageAccounts = providerFor(accountsAnswer, group.ai)?.accounts ?? [];
  const usageOf = (id: string) => accountUsageText(usageAccounts.find((a: Account) => a.id === id));
  const single = signedIn.length === 1 ? usageOf(signedIn[0].id) : undefined;
  const short = SHORT_NAMES[group.ai];
  const models = [...(group.models ?? [])];
  if (onThis && group.ai === "claude_code" && current?.model && !models.some((m) => m.id === current.model))
    models.push({ id: current.model, label: current.model });
  return (
    <>
      {heading}
      {models.map((m) => {
        const isCurrent = onThis && current?.model === m.id;
        const rowKey = `${group.ai}:${m.id}`;
        return (
          <button key={m.id} type="button" role="menuitemradio" aria-checked={isCurrent} data-cm-row="" className="cm-row" title={m.line}
            disabled={disabled(isCurrent)} onClick={() => choose({ key: rowKey, ai: group.ai, model: m.id })}>
            <AiLogo ai={group.logo ?? group.ai} size={14} />
            <span>{m.label ?? m.id}</span>
            <span className="cm-tag" title={single ? `${short ?? group.name} plan: ${single}` : undefined}>
              {short ?? group.tag ?? group.name}{single ? ` · ${single}` : ""}
            </span>
            <Mark busy={busy === rowKey} checked={isCurrent} />
          </button>
        );
      })}
      {signedIn.length > 1 && (
        <div role="group" aria-label={`${group.name} account for this chat`} className="lm-row">
          <button type="button" className={`chip${onThis && !view.chat_account ? " chip-on" : ""}`} disabled={locked || busy !== null}
            title="Uses your accounts in order and moves on at a limit" aria-pressed={onThis && !view.chat_account}
            onClick={() => choose({ key: "acct:", ai: group.ai, model: onThis ? current?.model ?? null : null, account: null })}>Automatic</button>
          {signedIn.map((a) => {
            const usage = usageOf(a.id);
            const full = Boolean(usage && (usage.startsWith("limit") || usage.startsWith("at limit")));
            const on = onThis && view.chat_account === a.id;
            return (
              <button key={a.id} type="button" className={`chip${on ? " chip-on" : ""}${full ? " cm-full" : ""}`} aria-pressed={on}
                disabled={locked || busy !== null} title={`Run this chat on ${a.label}${usage ? ` (${usage})` : ""}`}
                onClick={() => choose({ key: `acct:${a.id}`, ai: group.ai, model: onThis ? current?.model ?? null : null, account: a.id })}>
                {a.label}{usage ? ` ${usage}` : ""}
              </button>
            );
          })}
        </div>
      )}
    </>
  );
}
