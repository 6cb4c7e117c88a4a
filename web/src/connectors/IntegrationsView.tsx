// The Connections page: a tile per source and for the AI apps, the chosen
// one's card below the tiles, and how many are live.
import { useEffect, useState } from "react";
import { AiAccessPanel } from "../aiapps/AiAccessPanel";
import { sendSourceReport } from "../api/sourceReport";
import type { ViewProps } from "../ui/classicViews";
import { platformWord } from "./cardText";
import { SectionBox, SectionHeading, SourceTile, TitledSection } from "./pieces";
import { SourceCard } from "./SourceCard";
import { tileRecord, useSourcesOverview, type SourceId } from "./sourcesOverview";

const SECTION_TEXTS: Record<SourceId, [title: string, description: string]> = {
  files: ["", "Tavro indexes your markdown notes and PDFs on this device and turns the durable parts into memories. There is nothing to connect: it starts during setup and keeps up on its own."],
  notion: ["Notion pages", "The Notion pages you share with your integration become durable memories. Read through Notion's API, read-only."],
  murmio: ["Murmio voice notes", "Your dictated notes become durable memories in the local brain. Nothing leaves your machine."],
  wisprflow: ["Wispr Flow", "Tavro reads your Wispr Flow dictation history on this device and turns the durable parts into memories."],
  willow: ["Willow Voice", "Tavro reads your Willow Voice transcripts on this device and turns the durable parts into memories."],
  linkedin: ["LinkedIn posts", "Tavro imports your own public posts through the team proxy, then stores the memories locally."],
  gmail: ["Gmail", "Tavro turns your email into memories on this computer. You can do it in two ways: Basic & Advanced."],
  gdrive: ["Google Drive", "Tavro reads your Google Drive files and saves the important parts as memories. It never changes your Drive."],
  website: ["Website scan", "Tavro reads your own company website and turns it into memories about your business: what you sell, who it is for, pricing, competitors and proof. Stored locally."],
};

const APPS_TILE = {
  title: "AI apps",
  label: "MCP",
  description: "Claude, ChatGPT, Cursor, OpenClaw and others query Tavro through your rules.",
};

export function IntegrationsView({ go }: ViewProps) {
  const { state, tiles } = useSourcesOverview();
  const [chosen, setChosen] = useState<SourceId | "apps" | null>(null);
  const apps = tileRecord("apps", APPS_TILE, state.apps);
  const live = [...tiles, apps].filter((tile) => tile.statusState === "on" && !tile.statusLoading).length;
  const choose = (id: SourceId | "apps") => setChosen((current) => (current === id ? null : id));

  useEffect(() => () => void sendSourceReport(), []);

  const section = chosen !== null && chosen !== "apps" ? SECTION_TEXTS[chosen] : null;
  return (
    <div className="connections-page">
      <header className="connections-head">
        <div>
          <div className="kicker">Local connections</div>
          <h1>Connections</h1>
          <p>Connect data sources that feed Tavro, and AI apps that can use those memories through MCP.</p>
        </div>
        <span className="live-chip">{live} live today</span>
      </header>
      <SectionBox title="Data sources">
        <div className="source-grid">
          {tiles.map((tile) => (
            <SourceTile key={tile.id} {...tile} chosen={chosen === tile.id} onChoose={() => choose(tile.id)} />
          ))}
        </div>
        {section && chosen !== null && chosen !== "apps" && (
          <TitledSection title={chosen === "files" ? `Files on ${platformWord()}` : section[0]} description={section[1]}>
            <SourceCard id={chosen} go={go} />
          </TitledSection>
        )}
      </SectionBox>
      <SectionBox title="AI apps">
        <div className="source-grid">
          <SourceTile {...apps} chosen={chosen === "apps"} onChoose={() => choose("apps")} />
        </div>
        {chosen === "apps" && (
          <section aria-label="Connected AI apps">
            <SectionHeading
              title="Connected AI apps"
              description="One-click connect Claude, ChatGPT, Cursor, OpenClaw and others. What each app can see is set under Settings, AI access."
            />
            <AiAccessPanel showIntro={false} showPolicy={false} showApps showOpenClaw />
          </section>
        )}
      </SectionBox>
    </div>
  );
}
