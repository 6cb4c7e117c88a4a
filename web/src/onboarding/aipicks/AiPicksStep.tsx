// The first step of a fresh start: which AIs the user works with, then the
// bots and connected apps found in them and whether each AI is ready.
import { callBotsRoute, setStartOn, startOn } from "../../api";
import { GrokAgentsPaste } from "../../settings/import/GrokAgentsPaste";
import { AiLogo, Spinner } from "../../ui";
import { AGENT_APPS, type Ai, botsSubLine, botsTitle, MAIN_AIS, thingsToBringIn } from "./aiPicks";
import { BotListPicker } from "./BotListPicker";
import { ConnectedAppsList } from "./ConnectedAppsList";
import { EngineFixPanel } from "./EngineFixPanel";
import { OnboardingStepFrame } from "../frame/OnboardingStepFrame";
import { useAiPicks } from "./useAiPicks";

type Props = { done: (ready: string[]) => Promise<void> | void };
type Step = ReturnType<typeof useAiPicks>;

export function AiPicksStep({ done }: Props) {
  const step = useAiPicks(done);
  return step.sub === "pick" ? <PickView step={step} /> : <BotsView step={step} />;
}

function AiCard({ ai, on, badge, toggle }: { ai: Ai; on: boolean; badge: string | null; toggle: () => void }) {
  return (
    <button type="button" role="checkbox" aria-checked={on} className={on ? "ob-toggle ob-toggle-on" : "ob-toggle"}
      onClick={toggle}>
      <AiLogo ai={ai.id} size={22} />
      <span className="ob-toggle-name">{ai.name}</span>
      {badge && <span className="chip">{badge}</span>}
      <span className="muted ob-small">{ai.blurb}</span>
    </button>
  );
}

function PickView({ step }: { step: Step }) {
  const { detected, picks, toggle } = step;
  const mainBadge = (id: string) => {
    if (!detected) return null;
    const found = id === "grok" ? detected.grok_itself : detected[id];
    if (found) return "Found on this computer";
    return id === "grok" && detected.grok_bot ? "Grok Bot found" : null;
  };
  const agents = AGENT_APPS.filter((app) => detected?.[app.id]);
  return (
    <OnboardingStepFrame kicker="Step 1 of 2" title="Which AIs do you use?"
      sub="Your bots run on the plans you already pay for. Pick all that apply."
      footer={
        <>
          <button type="button" className="btn btn-link" onClick={step.skip}>I use something else, skip</button>
          <button type="button" className="btn btn-primary" disabled={step.tickedMain.length === 0}
            onClick={step.toPickedBots}>Continue</button>
        </>
      }>
      {!detected ? (
        <p className="muted">Looking for AI apps on this computer…</p>
      ) : (
        <>
          <div className="ob-cards" role="group" aria-label="Which AIs do you use?">
            {MAIN_AIS.map((ai) => (
              <AiCard key={ai.id} ai={ai} on={!!picks[ai.id]} badge={mainBadge(ai.id)} toggle={() => toggle(ai.id)} />
            ))}
          </div>
          {agents.length > 0 && (
            <>
              <h3 className="ob-heading">Also bring over from</h3>
              <div className="ob-cards">
                {agents.map((app) => (
                  <AiCard key={app.id} ai={app} on={!!picks[app.id]} badge="Found on this computer"
                    toggle={() => toggle(app.id)} />
                ))}
              </div>
            </>
          )}
        </>
      )}
      <StartOnChoice />
    </OnboardingStepFrame>
  );
}

function StartOnChoice() {
  const choice = startOn();
  const options = [["bots", "Run bots that do work"], ["memory", "Give my AI apps a memory"]] as const;
  return (
    <fieldset className="ob-radios">
      <legend>What brings you to Tavro?</legend>
      {options.map(([value, label]) => (
        <label key={value}>
          <input type="radio" name="ob-start-on" value={value} defaultChecked={choice === value}
            onChange={() => setStartOn(value)} />
          {label}
        </label>
      ))}
    </fieldset>
  );
}

function BotsView({ step }: { step: Step }) {
  const { checks, scans, busy, looking } = step;
  const bringIn = thingsToBringIn(step.botsToBringIn, step.appsToBringIn);
  const unchecked = step.tickedMain.filter((ai) => !checks[ai.id]);
  const stepLeft = step.tickedMain.some((ai) => checks[ai.id] && !checks[ai.id].ready);
  const summary = { looking, bots: step.botsToBringIn, apps: step.appsToBringIn, stepLeft };
  const sourceScan = (ai: Ai) => (ai.source ? scans[ai.source] : undefined);
  const hasItems = (ai: Ai) => {
    const scan = sourceScan(ai);
    return !!scan && !scan.loading && (scan.items.length > 0 || !!scan.error);
  };
  const mainSections = step.tickedMain.filter((ai) => hasItems(ai) || checks[ai.id]);
  const agentSections = step.tickedAgents.filter(hasItems);
  const grokTicked = !!step.picks.grok;
  const empty = !looking && mainSections.every((ai) => !hasItems(ai) && checks[ai.id]?.ready !== false) &&
    agentSections.length === 0 && step.servers.length === 0 && !step.grokOpen;
  const uncheckedWithoutItems = unchecked.filter((ai) => !hasItems(ai));
  const primary = busy === "import" ? `Bringing in ${bringIn}…`
    : busy === "check" ? (unchecked.length > 0 ? "Checking your AI…" : "Opening Tavro…")
      : bringIn ? `Bring in ${bringIn} and continue` : "Continue";
  const fromLabels = [...new Set(step.servers.map((s) => s.from_label).filter(Boolean))].join(", ");

  const picker = (ai: Ai) => {
    const scan = sourceScan(ai);
    if (!ai.source || !scan || scan.loading) return null;
    if (scan.error) {
      return (
        <p className="ob-error">{scan.error}{" "}
          <button type="button" className="btn btn-link" onClick={() => step.scanBots(ai.source!)}>Try again</button>
        </p>
      );
    }
    return scan.items.length > 0 && (
      <BotListPicker label={`${ai.name} bots`} items={scan.items} ticked={step.botTicks[ai.source] ?? []}
        disabled={busy !== null} toggle={(id) => step.toggleBot(ai.source!, id)} />
    );
  };

  return (
    <OnboardingStepFrame kicker="Step 2 of 2" width={600} stickyFooter back={() => step.setSub("pick")}
      title={botsTitle(summary)} sub={botsSubLine(summary)}
      footer={
        <>
          {stepLeft && busy === null && <span className="muted ob-small">You can finish these later in Settings.</span>}
          <button type="button" className="btn btn-primary" disabled={busy !== null || looking || (grokTicked && step.grokPlan.reading)}
            onClick={step.finishBots}>
            {primary}
          </button>
        </>
      }>
      {looking && <p className="ob-looking"><span className="ob-robot" aria-hidden="true">🤖</span> Looking through your AI apps…</p>}
      {mainSections.map((ai) => {
        const check = checks[ai.id];
        return (
          <section key={ai.id} className="card ob-card ob-section">
            <div className="ob-row ob-spread">
              <span className="ob-row"><AiLogo ai={ai.id} size={20} /><strong>{ai.name}</strong></span>
              {!check ? <span className="muted"><Spinner /> Checking</span>
                : check.ready ? <span className="ob-good">Ready</span> : <span className="ob-warn">One step left</span>}
            </div>
            {check?.summary && <p className="muted ob-small">{check.summary}</p>}
            {picker(ai)}
            {check && !check.ready && (
              <EngineFixPanel ai={ai.id} result={check} demo={step.demo}
                recheck={() => step.checkEngine(ai.id, { refresh: true })}
                test={() => step.checkEngine(ai.id, { live: true })} armRecheck={() => step.arm(ai.id)} />
            )}
          </section>
        );
      })}
      {agentSections.map((app) => (
        <section key={app.id} className="card ob-card ob-section">
          <strong>{app.name}</strong>
          <p className="muted ob-small">Agents, memory and schedules. They run on your AI above.</p>
          {picker(app)}
        </section>
      ))}
      {step.servers.length > 0 && (
        <section className="card ob-card ob-section">
          <strong>Connected apps</strong>
          <p className="muted ob-small">{`Found in ${fromLabels}. Keys and passwords are not copied: you add them again in Settings, Apps and tools.`}</p>
          <ConnectedAppsList servers={step.servers} ticked={step.appTicks} busy={busy !== null} toggle={step.toggleApp} />
        </section>
      )}
      {grokTicked && (step.grokOpen ? (
        <section className="card ob-card ob-section">
          <strong>Your Grok Bot agents</strong>
          <p className="muted ob-small">They live on Grok's servers, so Tavro can't fetch them. Three quick steps bring them all
            over, and nothing in Grok Bot changes.</p>
          <GrokAgentsPaste call={callBotsRoute} onPlan={step.setGrokPlan} disabled={busy !== null} />
        </section>
      ) : (
        <button type="button" className="btn btn-link" onClick={() => step.setGrokOpen(true)}>
          Have agents in Grok Bot? Bring them over →
        </button>
      ))}
      {empty && (
        <p className="ob-looking"><span className="ob-robot" aria-hidden="true">🤖</span> No bots to bring over from here.
          Your starter bot is all set, and you can add more any time from the Bots page.</p>
      )}
      {!looking && uncheckedWithoutItems.length > 0 && (
        <p className="muted"><Spinner /> {`Checking ${uncheckedWithoutItems.map((ai) => ai.name).join(" and ")}…`}</p>
      )}
      {step.error && (
        <p className="ob-alert" role="alert">{`${step.error} Press the button to try again. Anything already added stays added.`}</p>
      )}
    </OnboardingStepFrame>
  );
}
