// How much of each AI subscription is left: the usage line, the plans section
// with its accounts, and the failover switch.
import { type CSSProperties, useEffect, useState } from "react";
import { callBotsRoute } from "../api";
import { AiLogo } from "../ui";
import {
  type Account, type AccountsAnswer, correctPlanLabel, heldPercent, limitTime, type Provider, providerFor, resetText,
  type Usage, usageLevel, usagePercent, useAccounts,
} from "./accountsStore";

const REASON_TEXT: Record<string, (name: string) => string> = {
  not_signed_in: () => "Not signed in yet.",
  not_subscription: () => "Signed in with an API key, so there is no plan limit to show.",
  unsupported: (name) => `This version of ${name} can't report plan usage. Updating it should fix that.`,
  timed_out: () => "Didn't answer in time. Try Refresh.",
  not_installed: (name) => `${name} isn't installed.`,
  not_supported: (name) => `Usage not available for ${name} yet.`,
  unreadable: () => "Couldn't read usage right now.",
};
export const reasonText = (reason: unknown, name: string) => (REASON_TEXT[String(reason)] ?? REASON_TEXT.unreadable)(name);

const SIGNIN_FAILED: Record<string, string> = {
  not_installed: "The app is not installed on this computer, so there is nothing to sign in to.",
  unsupported_platform: "Tavro can't open a sign-in window on this system.",
};
const TRY_AGAIN = "That didn't work. Try again.";

type Note = { text: string } | { command: string };

export function noteFromSignin(answer: any): Note {
  if (answer?.manual === true && typeof answer.command === "string") return { command: answer.command };
  if (answer?.ok === false) return { text: SIGNIN_FAILED[answer.error] ?? TRY_AGAIN };
  return { text: "A terminal window opened with the sign-in. Finish it there, then press Refresh." };
}

export function UsageLine({ ai, className }: { ai: string; className?: string }) {
  const { answer } = useAccounts();
  const provider = providerFor(answer, ai);
  if (!answer || !provider || !provider.installed) return null;
  const accounts = provider.accounts ?? [];
  const more = accounts.length > 1 ? accounts.length - 1 : 0;
  const name = provider.name ?? ai;
  return (
    <p className={`muted lm-small au-line${className ? ` ${className}` : ""}`}>
      <UsageSummary usage={accounts[0]?.usage} name={name} />
      {more > 0 && ` +${more} account${more === 1 ? "" : "s"}`}
    </p>
  );
}

function UsageSummary({ usage, name }: { usage?: Usage; name: string }) {
  if (!usage) return <>Checking plan…</>;
  if (usage.available !== true) {
    if (usage.reason === "not_supported") return <>Usage not available for {name} yet</>;
    if (usage.reason === "not_signed_in") return <>Plan usage shows once signed in</>;
    if (usage.reason === "not_subscription") return <>API key, no plan limit</>;
    return <>Plan usage not available right now</>;
  }
  const windows = usage.windows ?? [];
  if (windows.length === 0) return <>No plan limits reported</>;
  return (
    <>
      {windows.map((w, i) => {
        const pct = usagePercent(w);
        const title = w.idle ? `${w.label}: not started` : `${w.label}: ${pct}% used, ${resetText(w.resets_at)}`;
        const level = w.idle ? undefined : usageLevel(pct);
        return (
          <span key={w.id ?? i} title={title} className={level ? `au-${level}` : undefined}>
            {i > 0 && " · "}{w.label} <b>{w.idle ? "not started" : `${pct}% used`}</b>
          </span>
        );
      })}
    </>
  );
}

export function SubscriptionDetailLine({ ai, status }: { ai: string; status: string }) {
  const { answer } = useAccounts();
  const text = correctPlanLabel(status, ai, answer);
  return <span className="au-detail" title={text}>{text}</span>;
}

export function UsageBlock({ usage, name }: { usage?: Usage; name: string }) {
  if (!usage) return <p className="muted lm-small">Checking…</p>;
  if (usage.available !== true) return <p className="muted lm-small">{reasonText(usage.reason, name)}</p>;
  const windows = usage.windows ?? [];
  if (windows.length === 0) return <p className="muted lm-small">No limits reported for this plan.</p>;
  return (
    <div className="au-windows">
      {windows.map((w, i) => {
        const pct = heldPercent(w);
        const level = w.idle ? undefined : usageLevel(pct);
        return (
          <div key={w.id ?? i} className={`au-window${level ? ` au-${level}` : ""}`} style={{ "--i": i } as CSSProperties}>
            <span>{w.label}</span>
            <span className="au-bar"><span style={{ width: `${w.idle ? 0 : pct}%` }} /></span>
            <span className="au-value">{w.idle ? "Not started" : `${pct}% used`}</span>
            <span className="muted">{w.idle ? "starts with your next message" : resetText(w.resets_at)}</span>
          </div>
        );
      })}
    </div>
  );
}

export function PlansSection() {
  const { answer, reload } = useAccounts();
  const [refreshing, setRefreshing] = useState(false);
  const [notes, setNotes] = useState<Record<string, Note | undefined>>({});
  const [busy, setBusy] = useState<Record<string, boolean>>({});
  const shown = (answer?.providers ?? []).filter((p) => p.installed || (p.accounts?.length ?? 0) > 1);
  if (answer && shown.length === 0) return null;

  const refresh = async () => {
    setRefreshing(true);
    await reload({ fresh: true });
    setRefreshing(false);
  };
  const act = async (provider: string, run: () => Promise<unknown>, signin = false) => {
    setBusy((b) => ({ ...b, [provider]: true }));
    setNotes((n) => ({ ...n, [provider]: undefined }));
    try {
      const result = await run();
      if (signin) setNotes((n) => ({ ...n, [provider]: noteFromSignin(result) }));
    } catch (e) {
      setNotes((n) => ({ ...n, [provider]: { text: e instanceof Error && e.message ? e.message : TRY_AGAIN } }));
    }
    await reload({ force: true });
    setBusy((b) => ({ ...b, [provider]: false }));
  };

  return (
    <section className="au-plans">
      <div className="lm-row">
        <strong data-setting>Your plans</strong>
        <span className="lm-grow" />
        <button type="button" className="btn btn-small" disabled={refreshing || !answer} onClick={() => void refresh()}>
          {refreshing ? "Checking…" : "Refresh"}
        </button>
      </div>
      <p className="muted lm-small">How much of each subscription is left, read from the app itself. Checking costs nothing on your plan.</p>
      {!answer ? <p className="muted">Checking your plans…</p> : shown.map((p) => (
        <ProviderSection key={p.provider} provider={p} note={notes[p.provider]} busy={busy[p.provider] === true} act={act} />
      ))}
      {answer && shown.filter((p) => p.installed).length >= 2 && <FailoverSwitch value={answer.cross_auto === true} reload={reload} />}
    </section>
  );
}

type Act = (provider: string, run: () => Promise<unknown>, signin?: boolean) => Promise<void>;

function ProviderSection({ provider, note, busy, act }: { provider: Provider; note?: Note; busy: boolean; act: Act }) {
  const accounts = provider.accounts ?? [];
  const name = provider.name ?? provider.provider;
  const add = () => act(provider.provider, async () => {
    const added = await callBotsRoute("bots_account_add", { provider: provider.provider });
    return added?.account ? callBotsRoute("bots_account_signin", { id: added.account.id }) : undefined;
  }, true);
  return (
    <div className="au-provider">
      <div className="lm-row">
        <AiLogo ai={provider.provider} size={20} />
        <strong>{name}</strong>
        {accounts.length > 1 && <span className="muted">{accounts.length} accounts</span>}
        <span className="lm-grow" />
        <button type="button" className="btn btn-small" disabled={busy} onClick={() => void add()}>Add another account</button>
      </div>
      {accounts.map((a, i) => (
        <AccountRow key={a.id} account={a} provider={provider} index={i} accounts={accounts} busy={busy} act={act} />
      ))}
      {note && <NoteLine note={note} name={name} />}
      {accounts.length > 1 && (
        <p className="muted lm-small">
          Runs use these in order. When one hits its plan limit, the next one picks up the same chat and the first comes back after its reset.
          {provider.provider === "claude_code" && " Added Claude accounts don't see the MCP servers or the claude.ai connectors you set up in your main account."}
        </p>
      )}
    </div>
  );
}

function NoteLine({ note, name }: { note: Note; name: string }) {
  const [copied, setCopied] = useState(false);
  if ("text" in note) return <p className="lm-small" role="status">{note.text}</p>;
  const copy = () => navigator.clipboard.writeText(note.command).then(() => {
    setCopied(true);
    setTimeout(() => setCopied(false), 2000);
  }, () => {});
  return (
    <p className="lm-small" role="status">
      Tavro couldn't open a terminal here. Paste this into one to sign in to {name}, then press Refresh.{" "}
      <code>{note.command}</code>{" "}
      <button type="button" className="btn btn-small" onClick={() => void copy()}>{copied ? "Copied" : "Copy"}</button>
    </p>
  );
}

type RowProps = { account: Account; provider: Provider; index: number; accounts: Account[]; busy: boolean; act: Act };

function AccountRow({ account, provider, index, accounts, busy, act }: RowProps) {
  const [renaming, setRenaming] = useState(false);
  const [label, setLabel] = useState(account.label ?? "");
  useEffect(() => setLabel(account.label ?? ""), [account.label]);
  const name = provider.name ?? provider.provider;
  const several = accounts.length > 1;
  const main = account.is_default === true;
  const limited = typeof account.limited_until === "number" && account.limited_until > Date.now();
  const move = (by: number) => {
    const ids = accounts.map((a) => a.id);
    [ids[index], ids[index + by]] = [ids[index + by], ids[index]];
    void act(provider.provider, () => callBotsRoute("bots_accounts_order", { provider: provider.provider, ids }));
  };
  const finishRename = () => {
    setRenaming(false);
    const text = label.trim();
    if (text && text !== account.label) void act(provider.provider, () => callBotsRoute("bots_account_rename", { id: account.id, label: text }));
    else setLabel(account.label ?? "");
  };
  const remove = () => {
    if (!window.confirm(`Remove ${account.label}? Tavro signs ${name} out of it on this computer. Your main account stays as it is.`)) return;
    void act(provider.provider, () => callBotsRoute("bots_account_remove", { id: account.id }));
  };
  const usage: Usage | undefined = !main && account.signed_in === false ? { available: false, reason: "not_signed_in" } : account.usage;
  return (
    <div className={`au-account${limited ? " au-limited" : ""}`}>
      <div className="lm-row">
        {several && <span title="Runs use accounts in this order">{index + 1}</span>}
        {renaming ? (
          <input autoFocus maxLength={40} aria-label="Account name" className="lm-input" value={label}
            onChange={(e) => setLabel(e.target.value)} onBlur={finishRename}
            onKeyDown={(e) => {
              if (e.key === "Enter") e.currentTarget.blur();
              if (e.key === "Escape") { setLabel(account.label ?? ""); setRenaming(false); }
            }} />
        ) : <span>{account.label}</span>}
        {account.plan && <span className="chip">{account.plan}</span>}
        {account.email && <span className="muted" title={account.email}>{account.email}</span>}
        <span className="lm-grow" />
        {limited && (
          <span className="chip ae-warn" title="Runs skip this account until then">At limit until {limitTime(account.limited_until as number)}</span>
        )}
        {!main && account.signed_in === false && (
          <button type="button" className="btn btn-small" disabled={busy}
            onClick={() => void act(provider.provider, () => callBotsRoute("bots_account_signin", { id: account.id }), true)}>Sign in</button>
        )}
        {several && (
          <>
            <button type="button" className="btn btn-small" aria-label={`Move ${account.label} up`} title="Use earlier"
              disabled={busy || index === 0} onClick={() => move(-1)}>↑</button>
            <button type="button" className="btn btn-small" aria-label={`Move ${account.label} down`} title="Use later"
              disabled={busy || index === accounts.length - 1} onClick={() => move(1)}>↓</button>
          </>
        )}
        {!main && (
          <>
            <button type="button" className="btn btn-link" disabled={busy} onClick={() => setRenaming(true)}>Rename</button>
            <button type="button" className="btn btn-link" disabled={busy} onClick={remove}>Remove</button>
          </>
        )}
      </div>
      {account.same_as_main && (
        <p className="ae-warn lm-small">This is the same {name} account as your main one, so it adds no extra room. Sign it out and sign in with a different account.</p>
      )}
      <UsageBlock usage={usage} name={name} />
    </div>
  );
}

function FailoverSwitch({ value, reload }: { value: boolean; reload: (o?: { force?: boolean }) => Promise<AccountsAnswer> }) {
  const [on, setOn] = useState(value);
  const [busy, setBusy] = useState(false);
  useEffect(() => setOn(value), [value]);
  const flip = async () => {
    const next = !on;
    setOn(next);
    setBusy(true);
    try {
      await callBotsRoute("bots_accounts_cross_set", { on: next });
      await reload({ force: true });
    } catch {
      setOn(!next);
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="au-failover">
      <b>When all accounts of an AI are out, continue on another AI</b>
      <p className="muted lm-small">The chat moves with a short hand-over of where things stand. Off: it asks first with a one-tap button.</p>
      <label className="lm-row">
        <input type="checkbox" role="switch" checked={on} disabled={busy} onChange={() => void flip()}
          aria-label="Continue on another AI when all accounts are out" />
      </label>
    </div>
  );
}
