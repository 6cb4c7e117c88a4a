// The General tab: where the AI runs, then the program's own sections from
// first run to appearance.
import { useState } from "react";
import type { AiMode, Theme } from "../../api/preferences";
import { AiModePicker, CloudKeyCard, LocalModelsCard, ReembedLine, SubscriptionLinkCard } from "../../models";
import { SectionLabel } from "../../ui/Skeletons";
import { platformKind } from "../../ui/platformWording";
import { AppearanceSection, DiskAccessStatus, MemoryRebuildSection, SupportSection, UpdatesSection } from "./GeneralSections";
import { MemoryLocationsSection } from "./MemoryLocationsSection";

export type GeneralTabProps = {
  theme: Theme;
  setTheme: (theme: Theme) => void;
  aiMode: AiMode;
  setAiMode: (mode: AiMode) => void;
  replayOnboarding: () => void;
};

function ModePanel({ mode }: { mode: AiMode }) {
  if (mode === "cloud") return <CloudKeyCard />;
  if (mode === "subscription") return <SubscriptionLinkCard />;
  return <LocalModelsCard />;
}

export function GeneralTab({ theme, setTheme, aiMode, setAiMode, replayOnboarding }: GeneralTabProps) {
  const [reindexNotice, setReindexNotice] = useState(false);
  const [reindexBump, setReindexBump] = useState(0);
  const pick = (mode: AiMode) => {
    if (mode !== aiMode) {
      setReindexNotice(true);
      setReindexBump((n) => n + 1);
    }
    setAiMode(mode);
  };
  return (
    <div className="cl-general">
      <SectionLabel>AI mode</SectionLabel>
      <p className="muted">Choose where Tavro's AI runs. You can switch any time.</p>
      <AiModePicker mode={aiMode} onPick={pick} />
      {reindexNotice && (
        <div className="cl-card cl-notice" role="status">
          Re-indexing your notes for the new mode so search stays sharp. This can take a little while depending on how many
          files you have. You can keep using Tavro while it finishes.
        </div>
      )}
      <ReembedLine restart={reindexBump} idleText="" />
      <ModePanel mode={aiMode} />
      {platformKind() === "mac" && (
        <>
          <SectionLabel>File access (macOS)</SectionLabel>
          <DiskAccessStatus />
        </>
      )}
      <SectionLabel>First run</SectionLabel>
      <button type="button" className="btn" onClick={replayOnboarding}>Replay onboarding</button>
      <UpdatesSection />
      <SupportSection />
      <MemoryLocationsSection />
      <MemoryRebuildSection />
      <AppearanceSection theme={theme} setTheme={setTheme} />
    </div>
  );
}
