// Packs the user's Claude setup into a zip and brings one in on another
// machine: the "Export" and "Import" tabs of "Move your setup".
import { useState } from "react";
import { ExportPanel } from "./ExportPanel";
import { ImportPanel } from "./ImportPanel";
import type { SetupArtifact, SetupMcpServer } from "./transferModel";
import "./transfer.css";

export type { SetupArtifact, SetupMcpServer };

const TABS = [["export", "Export"], ["import", "Import"]] as const;

export function SetupTransferCard({ artifacts = [], mcpServers = [] }: { artifacts?: SetupArtifact[]; mcpServers?: SetupMcpServer[] }) {
  const [tab, setTab] = useState<"export" | "import">("export");
  return (
    <div className="card setup-transfer">
      <div className="row transfer-tabs">
        {TABS.map(([id, label]) => (
          <button key={id} type="button" className={`chip${tab === id ? " chip-on" : ""}`} aria-pressed={tab === id} onClick={() => setTab(id)}>
            {label}
          </button>
        ))}
        <span className="muted small transfer-promise">Nothing leaves your machine.</span>
      </div>
      {tab === "export" ? <ExportPanel artifacts={artifacts} mcpServers={mcpServers} /> : <ImportPanel />}
    </div>
  );
}
