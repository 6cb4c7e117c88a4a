// Setup step "Connect your AI": offers the memory to the user's AI apps.
import { useEffect, useState } from "react";
import { api } from "../../api";
import { type AppsStatus, ConnectAiApps } from "../../aiapps/ConnectAiApps";
import { text } from "../frame/answers";
import { OnboardingStepFrame } from "../frame/OnboardingStepFrame";
import { useAlive } from "../../ui/useAlive";

type Props = { next: () => void; back?: () => void };
type Setup = { config: unknown; configText: string; instructions: string };

export function ConnectAiStep({ next, back }: Props) {
  const alive = useAlive();
  const [setup, setSetup] = useState<Setup | null>(null);
  const [apps, setApps] = useState<AppsStatus>({ loading: true, connectedCount: 0, connectableCount: 0 });

  useEffect(() => {
    api.claudeModeConfig().catch(() => null).then((answer) => {
      if (alive.current) setSetup({ config: answer?.config ?? null, configText: text(answer?.configText), instructions: text(answer?.instructions) });
    });
  }, [alive]);

  const connected = apps.connectedCount > 0;
  return (
    <OnboardingStepFrame wide back={back} kicker="Connect your AI" title="Connect Tavro to your AI"
      sub="This is the big one. Once connected, Claude, ChatGPT and your other AI apps can recall everything Tavro learns about you, as it learns it. One click each, no copy-paste."
      footer={
        <>
          {!connected && <button type="button" className="btn btn-link" onClick={next}>Skip for now</button>}
          <button type="button" className="btn btn-primary" disabled={!connected} onClick={next}>Continue</button>
        </>
      }>
      {setup && (
        <ConnectAiApps config={setup.config} configText={setup.configText} instructions={setup.instructions} includeOpenClaw compact
          onStatus={setApps} />
      )}
      {!apps.loading && !connected && (
        <p className="muted ob-small">
          Set one up by hand? Press <strong>Recheck</strong> once the file is saved and Tavro will pick it up. Still not
          showing as connected? Choose <strong>Skip for now</strong>. Nothing is lost, and you can connect it any time in
          Settings.
        </p>
      )}
    </OnboardingStepFrame>
  );
}
