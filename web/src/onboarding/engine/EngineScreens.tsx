// What the onboarding shows when Tavro's AI could not be switched on: the
// failure screen and the warning bar over the other steps.
import { Spinner } from "../../ui";
import { OnboardingStepFrame } from "../frame/OnboardingStepFrame";

type Engine = { message: string | null; busy: boolean; retry: () => void };

const RETRY_LABEL = (busy: boolean) => (busy ? <><Spinner /> Trying...</> : "Try again");

type FailureProps = Engine & { pickEngine: () => void; skip: () => void };

export function EngineFailureStep({ message, busy, retry, pickEngine, skip }: FailureProps) {
  return (
    <OnboardingStepFrame kicker="Memory engine" title="Tavro has not switched its AI on"
      sub={message ?? "Tavro could not reach your account, so it has not switched its AI on yet."}
      footer={
        <>
          {/* Without a way past this screen, a user whose engine cannot be switched on could never reach the app. */}
          <button type="button" className="btn btn-link" onClick={skip}>Skip, I'll pick one in Settings</button>
          <button type="button" className="btn" onClick={pickEngine}>Pick an engine myself</button>
          <button type="button" className="btn btn-primary" disabled={busy} onClick={retry}>{RETRY_LABEL(busy)}</button>
        </>
      }>
      <div className="card ob-card">
        <h3>What this means</h3>
        <p>Everything you connected is saved and nothing has been lost. What has not happened is the reading: until an
          engine is on, your files and notes stay on this machine untouched and no memories are made from them.</p>
        <p>Tavro has NOT quietly put you on a local model. If you would rather not wait, you can pick an engine yourself,
          but Tavro's own AI is the one that makes the best memories, so trying again is usually the better move.</p>
      </div>
    </OnboardingStepFrame>
  );
}

export function EngineWarningBar({ message, busy, retry }: Engine) {
  return (
    <div className="ob-warning" role="status">
      <span aria-hidden="true">⚠️</span>
      <span>
        {message ?? "Tavro has not switched its AI on yet, so nothing is building memories."}
        {" Carry on setting up: your files and connections are saved either way."}
      </span>
      <button type="button" className="btn btn-small" disabled={busy} onClick={retry}>{RETRY_LABEL(busy)}</button>
    </div>
  );
}
