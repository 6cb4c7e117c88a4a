// The main interface: the bots interface, or in the internal preview with
// the classic view switched on, the classic shell.
import { useEffect, useState } from "react";
import { PAGE_EVENTS } from "../api/pageEvents";
import { isClassicView, setClassicView } from "../api/viewPreferences";
import type { BotsInterfaceProps } from "../bots/BotsInterface";
import { usePreviewMode } from "../api/previewMode";
import { OtherScreensProvider } from "../ui/otherScreens";
import { ClassicShell } from "./ClassicShell";
import { BotsInterface, OTHER_SCREENS } from "./screens";

// What the bots interface gets, but for the way to the classic shell, which
// this switch gives it.
export type InterfaceSwitchProps = Omit<BotsInterfaceProps, "openClassic">;

export function InterfaceSwitch(props: InterfaceSwitchProps) {
  const mode = usePreviewMode();
  const [classic, setClassic] = useState(isClassicView);
  const [classicStart, setClassicStart] = useState<string | null>(null);

  useEffect(() => {
    const reread = () => setClassic(isClassicView());
    window.addEventListener(PAGE_EVENTS.viewMode, reread);
    return () => window.removeEventListener(PAGE_EVENTS.viewMode, reread);
  }, []);

  return (
    <OtherScreensProvider screens={OTHER_SCREENS}>
      {mode === "internal" && classic ? (
        <ClassicShell {...props} initialView={classicStart ?? props.initialView} botsFirst
          onBackToBots={() => setClassicView(false)} />
      ) : (
        <BotsInterface {...props} openClassic={(view = "notes") => {
          setClassicStart(view);
          setClassicView(true);
        }} />
      )}
    </OtherScreensProvider>
  );
}
