// The main interface: the bots interface, or in the internal preview with
// the classic view switched on, the classic shell.
import { useEffect, useState } from "react";
import { BotsInterface } from "./bots/BotsInterface";
import { ClassicShell } from "./ClassicShell";
import { PAGE_EVENTS } from "./pageEvents";
import type { AiMode, Theme } from "./preferences";
import { usePreviewMode } from "./previewMode";
import { isClassicView, setClassicView } from "./viewPreferences";

export type InterfaceSwitchProps = {
  theme: Theme;
  setTheme: (theme: Theme) => void;
  aiMode: AiMode;
  setAiMode: (mode: AiMode) => void;
  brain?: string;
  setBrain?: (brain: string) => void;
  replayOnboarding: () => void;
  initialView: string | null;
};

export function InterfaceSwitch(props: InterfaceSwitchProps) {
  const mode = usePreviewMode();
  const [classic, setClassic] = useState(isClassicView);
  const [classicStart, setClassicStart] = useState<string | null>(null);

  useEffect(() => {
    const reread = () => setClassic(isClassicView());
    window.addEventListener(PAGE_EVENTS.viewMode, reread);
    return () => window.removeEventListener(PAGE_EVENTS.viewMode, reread);
  }, []);

  if (mode === "internal" && classic) {
    return (
      <ClassicShell {...props} initialView={classicStart ?? props.initialView} botsFirst
        onBackToBots={() => setClassicView(false)} />
    );
  }
  return (
    <BotsInterface {...props} openClassic={(view = "notes") => {
      setClassicStart(view);
      setClassicView(true);
    }} />
  );
}
