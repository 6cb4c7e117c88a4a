// The bots interface, the main screen of the app; its own issue builds it.
import { Placeholder } from "../Placeholder";
import type { AiMode, Theme } from "../preferences";

export type BotsInterfaceProps = {
  theme: Theme;
  setTheme: (theme: Theme) => void;
  aiMode: AiMode;
  setAiMode: (mode: AiMode) => void;
  brain?: string;
  setBrain?: (brain: string) => void;
  replayOnboarding: () => void;
  initialView: string | null;
  openClassic: (view?: string) => void;
};

export function BotsInterface(_props: BotsInterfaceProps) {
  return <Placeholder label="Bots" />;
}
