// "Your AI subscriptions": the AI apps the user already pays for that bots can
// think with, as tiles: which are connected, which one is the default, and
// a way to connect one or look at them all again.
import { useEffect, useRef, useState } from "react";
import type { BotsCall } from "../../api/commandCall";
import { EngineConnectButton, SubscriptionDetailLine, UsageLine } from "../../models";
import { AiLogo } from "../../ui";
import { LabelRow, LinkButton } from "./aiParts";
import { InfoTip } from "./InfoTip";
import { connectedSentence, showsConnected, stateLabel, type SubscriptionGroup, subscriptionGroups } from "./subscriptionsModel";
import "./subscriptions.css";

const ORDER_TIP = "A bot uses its AI in this order: what you picked in that chat, then that bot's own default, then your default for all bots below.";

function Tile({ group, isDefault, reload }: { group: SubscriptionGroup; isDefault: boolean; reload: () => void }) {
  const connected = group.connected === true;
  const uncertain = connected && group.state === "signin_unknown";
  const lit = connected || isDefault;
  return (
    <div className={`ai-sub-tile${lit ? " lit" : ""}`} data-ai={group.ai}>
      <div className="ai-sub-top">
        <AiLogo ai={group.ai} size={20} />
        <strong>{group.name}</strong>
        {isDefault && <span className="b-tag">Default</span>}
      </div>
      <div className={`ai-sub-state${showsConnected(group) ? " good" : uncertain ? " unsure" : ""}`}>{stateLabel(group)}</div>
      {group.summary && <SubscriptionDetailLine ai={group.ai} status={group.summary} />}
      {connected && <UsageLine ai={group.ai} />}
      {!connected && <EngineConnectButton ai={group.ai} onDone={reload} />}
    </div>
  );
}

export function AiSubscriptionsPanel({ mode, call }: { mode: string; call: BotsCall }) {
  const [groups, setGroups] = useState<SubscriptionGroup[]>([]);
  const [checking, setChecking] = useState(false);
  const loads = useRef(0);
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => { alive.current = false; };
  }, []);

  // Only the newest load may show its answer.
  const load = async () => {
    const turn = ++loads.current;
    const next = await call("bots_ai_models", {}).then(subscriptionGroups, () => []);
    if (alive.current && turn === loads.current) setGroups(next);
  };
  useEffect(() => { void load(); }, [mode, call]);

  const checkAgain = async () => {
    setChecking(true);
    await call("bots_agents_status", { refresh: true }).catch(() => null);
    await load();
    if (alive.current) setChecking(false);
  };

  if (groups.length === 0) return null;
  return (
    <section className="ai-subs" aria-label="Your AI subscriptions">
      <LabelRow label={<>Your AI subscriptions <InfoTip text={ORDER_TIP} /></>}>
        <LinkButton disabled={checking} onClick={() => void checkAgain()}>{checking ? "Checking…" : "Check again"}</LinkButton>
      </LabelRow>
      <div className="ai-sub-tiles">
        {groups.map((g) => <Tile key={g.ai} group={g} isDefault={g.ai === mode} reload={() => void load()} />)}
      </div>
      <p className="b-hint">{connectedSentence(groups)}</p>
      {groups.some((g) => g.ai === "grok") && (
        <p className="b-hint">
          Grok runs through the Grok command-line tool, signed in with your account on Grok's website. The Grok Bot app is
          separate: see Grok Bot under "Your memory in other AIs".
        </p>
      )}
    </section>
  );
}
