// Private AI: finds a local AI engine already running, or sets one up, in
// the background or by hand with the local AI manager.
import { useEffect, useState } from "react";
import { api } from "../../api";
import { LocalModelsCard } from "../../models/LocalModelsCard";
import { IconCheck, SkeletonLine } from "../../ui";
import { text } from "../frame/answers";
import { OnboardingStepFrame } from "../frame/OnboardingStepFrame";
import { ignore, useAlive } from "../../ui/useAlive";

type Props = { next: () => void; setBrain: (brain: string) => void; back?: () => void };
type Found = { engine: string; chat: string; embed: string };
type View = { kind: "detecting" } | { kind: "ready"; found: Found } | { kind: "setup"; installable: boolean } | { kind: "started" };

export function engineName(status: any): string {
  const provider = status?.effective?.chatProvider;
  if (provider === "lmstudio") return "LM Studio";
  if (provider === "ollama") return "Ollama";
  return status?.lmstudio?.running && !status?.ollama?.running ? "LM Studio" : "Ollama";
}

export function PrivateAiStep({ next, setBrain, back }: Props) {
  const alive = useAlive();
  const [view, setView] = useState<View>({ kind: "detecting" });
  // The manager polls the local servers, so it is mounted only while shown.
  const [managing, setManaging] = useState(false);

  useEffect(() => {
    api.localModelsStatus().then((status) => {
      if (!alive.current) return;
      const chat = text(status?.effective?.chatModel) || text(status?.settings?.chatModel);
      const running = status?.ollama?.running === true || status?.lmstudio?.running === true;
      if (chat && running) {
        setBrain("ready");
        const embed = text(status?.effective?.embedModel) || text(status?.settings?.embedModel);
        return setView({ kind: "ready", found: { engine: engineName(status), chat, embed } });
      }
      setView({ kind: "setup", installable: status?.ollama?.install?.installed !== false });
    }, () => alive.current && setView({ kind: "setup", installable: true }));
  }, [alive]);

  useEffect(() => {
    if (view.kind !== "started") return;
    const timer = setTimeout(next, 1600);
    return () => clearTimeout(timer);
  }, [view.kind]);

  const startSetup = () => {
    setBrain("downloading");
    api.brainDownloadStart().catch(ignore);
    setView({ kind: "started" });
  };

  if (view.kind === "detecting") {
    return (
      <OnboardingStepFrame back={back} kicker="Private AI" title="Turn on your private brain"
        sub="Checking this computer for a local AI engine...">
        <SkeletonLine width="70%" />
        <SkeletonLine width="50%" />
      </OnboardingStepFrame>
    );
  }
  if (view.kind === "started") {
    return (
      <OnboardingStepFrame kicker="Private AI" title="Turn on your private brain">
        <div className="card ob-card ob-pulse" role="status">
          <p><strong>Setting up in the background</strong></p>
          <p className="muted ob-small">Starting your local engine and pulling a small model. The status lives in the corner of the app.</p>
        </div>
      </OnboardingStepFrame>
    );
  }
  if (view.kind === "ready") {
    const { engine, chat, embed } = view.found;
    return (
      <OnboardingStepFrame back={back} kicker="Private AI" title="Your private AI is ready"
        sub="Tavro found a local AI engine already running on this computer, so there is nothing to install. Your memories are built right here, and nothing ever leaves your device."
        footer={<button type="button" className="btn btn-primary" onClick={next}>Continue</button>}>
        <div className="card ob-card">
          <p><IconCheck size={14} />{` ${engine} detected and running`}</p>
          <p className="muted ob-small">
            {`Using ${chat} for chat${embed ? ` and ${embed} for recall` : ""}. Tavro builds and recalls your memories with these, fully on your device.`}
          </p>
        </div>
        <details className="ob-details" onToggle={(e) => setManaging(e.currentTarget.open)}>
          <summary>Change the model or manage local AI</summary>
          {managing && <LocalModelsCard />}
        </details>
      </OnboardingStepFrame>
    );
  }
  return (
    <OnboardingStepFrame back={back} kicker="Private AI" title="Set up your private AI"
      sub="Tavro runs AI fully on your device through Ollama, a free local engine. Get it running below, then continue. Nothing ever leaves this computer."
      footer={
        <>
          <button type="button" className="btn btn-link" onClick={next}>I'll finish this later</button>
          {view.installable && <button type="button" className="btn btn-primary" onClick={startSetup}>Set up automatically</button>}
        </>
      }>
      <LocalModelsCard />
    </OnboardingStepFrame>
  );
}
