// The new-user walk-through of the demo mode: every command is answered
// inside the page, so nothing is saved or sent.
import { useEffect, useState } from "react";
import { type AiMode, readStored, THEME, type Theme } from "../api/preferences";
import { resetDemo } from "../demo/demoWorld";
import { setPreviewMode } from "../api/previewMode";
import { ErrorBoundary } from "../ui/ErrorBoundary";
import { useDocumentTheme } from "./AppRoot";
import { InterfaceSwitch } from "./InterfaceSwitch";
import { OnboardingRoot } from "./screens";
import { TitleBar } from "./TitleBar";

type Stage = "onboarding" | "app";

export function DemoShell() {
  const [restarts, setRestarts] = useState(0);
  const [stage, setStage] = useState<Stage>("onboarding");
  const [theme, setTheme] = useState<Theme>(() => (readStored(THEME.key) === "dark" ? "dark" : "light"));
  const [brain, setBrain] = useState("off");
  const [aiMode, setAiMode] = useState<AiMode>("local");

  useEffect(() => resetDemo(), []);
  useDocumentTheme(theme, false);

  const startOver = () => {
    resetDemo();
    setStage("onboarding");
    setBrain("off");
    setAiMode("local");
    setRestarts((n) => n + 1);
  };

  return (
    <div className="app-root">
      <TitleBar />
      <div className="demo-bar" role="status" aria-live="polite">
        <span className="demo-dot" />
        <span>
          <b>New user demo</b> Nothing here is saved or sent.
        </span>
        <span className="demo-steps">
          <span className={stage === "onboarding" ? "demo-step-on" : ""} aria-current={stage === "onboarding" ? "step" : undefined}>
            Onboarding
          </span>
          <span className={stage === "app" ? "demo-step-on" : ""} aria-current={stage === "app" ? "step" : undefined}>
            First open
          </span>
        </span>
        <button type="button" className="btn btn-small" onClick={startOver}>Start over</button>
        <button type="button" className="btn btn-small" onClick={() => setPreviewMode("internal")}>Exit demo</button>
      </div>
      <div className="app-content">
        <ErrorBoundary label="Tavro demo" fill resetKeys={[restarts, stage]}>
          {stage === "onboarding" ? (
            <OnboardingRoot key={restarts} initialStep={0} brain={brain} setBrain={setBrain} aiMode={aiMode} setAiMode={setAiMode}
              onFinish={(next) => { setBrain(next); setStage("app"); }} />
          ) : (
            <InterfaceSwitch theme={theme} setTheme={setTheme} aiMode={aiMode} setAiMode={setAiMode} brain={brain}
              setBrain={setBrain} replayOnboarding={() => setStage("onboarding")} initialView={null} />
          )}
        </ErrorBoundary>
      </div>
    </div>
  );
}
