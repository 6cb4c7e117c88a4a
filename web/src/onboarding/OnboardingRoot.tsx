// The onboarding of a new user: its steps and history, the stage reports,
// the memory engine asked for when none was chosen yet, and the hand-over to
// the main interface.
import { useEffect, useRef, useState } from "react";
import { api, callBotsRoute, sendSourceReport } from "../api";
import type { AiMode } from "../api/preferences";
import { writeStored } from "../api/preferences";
import { isDemoMode } from "../api/previewMode";
import { AboutYouStep } from "./profile/AboutYouStep";
import { AiPicksStep } from "./aipicks/AiPicksStep";
import { CompanyStep } from "./profile/CompanyStep";
import { ConnectAiStep } from "./engine/ConnectAiStep";
import { FilesStep } from "./files/FilesStep";
import { MemoryEngineStep } from "./engine/MemoryEngineStep";
import "./onboarding.css";
import { OnboardingStepBar } from "./OnboardingStepBar";
import { PrivateAiStep } from "./engine/PrivateAiStep";
import { initialHistory, LAST_POSITION, nextReached, positionOf, startPosition, STEPS } from "./steps";
import { ignore, useAlive } from "../ui/useAlive";

export type OnboardingOptions = { botsFirst?: boolean };

export type OnboardingRootProps = {
  onFinish: (brain: string, options: OnboardingOptions) => void;
  brain: string;
  setBrain: (brain: string) => void;
  aiMode: AiMode;
  setAiMode: (mode: AiMode) => void;
  initialStep?: number;
};

export function OnboardingRoot({ onFinish, brain, setBrain, aiMode, setAiMode, initialStep = 0 }: OnboardingRootProps) {
  const [start] = useState(() => startPosition(initialStep));
  const [history, setHistory] = useState(() => initialHistory(start));
  const [reached, setReached] = useState(0);
  // The brain state as last set, for a finish that follows a change at once.
  const brainNow = useRef(brain);
  brainNow.current = brain;
  const changeBrain = (next: string) => {
    brainNow.current = next;
    setBrain(next);
  };
  const alive = useAlive();
  const position = history[history.length - 1];
  const stepId = STEPS[position].id;
  const reportedStep = useRef<string | null>(null);

  useEffect(() => {
    setReached((r) => nextReached(r, position));
    if (reportedStep.current === stepId) return;
    reportedStep.current = stepId;
    api.reportOnboardingStage(stepId).catch(ignore);
  }, [position, stepId]);

  const push = (to: number) => setHistory((h) => (h[h.length - 1] === to ? h : [...h, to]));
  const go = (id: string) => push(positionOf(id));
  const next = () => push(Math.min(position + 1, LAST_POSITION));
  const back = history.length > 1 ? () => setHistory((h) => h.slice(0, -1)) : undefined;

  const finish = () => {
    api.reportOnboardingStage("completed").catch(ignore);
    void sendSourceReport();
    onFinish(brainNow.current, { botsFirst: true });
  };
  // Nothing builds memories until an engine is chosen, so the last step leads
  // to the engine chooser first unless the settings hold a choice already.
  const engineChosen = () => api.localModelsStatus().then((status) => status?.settings?.engineChosen === true, () => false);
  const finishOrChooseEngine = (chosen: boolean) => (chosen ? finish() : go("mode"));

  const afterAccess = async () => {
    const chosen = await engineChosen();
    if (alive.current) finishOrChooseEngine(chosen);
  };

  const afterAiPicks = async () => {
    const [answer, chosen] = await Promise.all([callBotsRoute("bots_ensure_standard", {}).catch(() => null), engineChosen()]);
    const id = answer?.id ?? answer?.bot?.id;
    if (id !== undefined && id !== null && id !== "" && !isDemoMode()) writeStored("tavro-bots-active", String(id));
    if (alive.current) finishOrChooseEngine(chosen);
  };

  const screen = () => {
    switch (stepId) {
      case "connect":
        return <ConnectAiStep next={next} back={back} />;
      case "linkedin":
        return <AboutYouStep next={next} back={back} researched={() => api.linkedinImportNow().catch(ignore)} />;
      case "website":
        return <CompanyStep next={next} back={back} />;
      case "access":
        return <FilesStep next={() => void afterAccess()} back={back} />;
      case "mode":
        return <MemoryEngineStep aiMode={aiMode} setAiMode={setAiMode} setBrain={changeBrain} done={finish}
          goPrivate={() => go("brain")} back={back} />;
      case "brain":
        return <PrivateAiStep next={finish} setBrain={changeBrain} back={back} />;
      case "ai":
        return <AiPicksStep done={afterAiPicks} />;
    }
  };

  return (
    <div className="ob-root" data-step={stepId}>
      {start !== 0 && <OnboardingStepBar position={position} reached={reached} go={go} />}
      <div className="ob-scroll">
        <div className="ob-center" key={`${history.length}:${position}`}>{screen()}</div>
      </div>
    </div>
  );
}
