// The "OpenAI" view of the classic shell: the Claude ⇄ Codex bridge, which
// turns Claude setup items into Codex-ready definitions.
import { useEffect, useState } from "react";
import { api } from "../api";
import { SkeletonRows } from "../ui";
import type { ViewProps } from "../ui/classicViews";
import { BridgeAction, type BridgeActionInfo } from "./BridgeAction";
import { BridgeInventory, type InventoryDetail } from "./BridgeInventory";
import { updatedAt } from "./bridgeModel";
import "./aiapps.css";

type Surface = { name?: string; status?: string; copy?: string; claude?: number; openai?: number };
type Inventory = InventoryDetail & {
  unavailable?: boolean;
  bridge?: { summary?: Record<string, number | undefined>; surfaces?: Surface[]; actions?: BridgeActionInfo[] };
};
const UNAVAILABLE: Inventory & Record<string, unknown> = {
  unavailable: true, artifactList: [], findings: [], artifacts: { total: 0, broken: 0, byType: {}, bySyncClass: {} },
};
const COUNTERS: [string, string][] = [["Ready to import", "ready"], ["Already aligned", "overlap"], ["Claude items", "claudeTotal"], ["Codex items", "openaiTotal"]];
const list = <T,>(value: T[] | undefined) => (Array.isArray(value) ? value : []);

export function OpenAiSetupView({ onOpenSrc }: ViewProps & { onOpenSrc?: (path: string) => void }) {
  const [inventory, setInventory] = useState<Inventory | null>(null);
  const [busy, setBusy] = useState(false);
  const [status, setStatus] = useState("");
  const [error, setError] = useState("");
  const [technical, setTechnical] = useState(false);

  const scan = async (force: boolean) => {
    setBusy(true);
    setError("");
    if (force) setStatus("Scanning...");
    try {
      setInventory(((await api.openaimodeInventory(force)) as Inventory | null) ?? UNAVAILABLE);
      setStatus(force ? updatedAt(new Date()) : "");
    } catch (e) {
      setError((e instanceof Error ? e.message : "") || "OpenAI bridge scan failed.");
      setInventory((old) => old ?? UNAVAILABLE);
    }
    setBusy(false);
  };
  useEffect(() => { void scan(false); }, []);

  if (!inventory && busy) return <div className="bridge-page"><SkeletonRows count={8} /></div>;
  const summary = inventory?.bridge?.summary ?? {};
  const actions = list(inventory?.bridge?.actions);
  return (
    <div className="bridge-page">
      <div className="section-label">OpenAI setup audit</div>
      <h1>Claude ⇄ Codex bridge</h1>
      <p className="muted">Tavro turns your Claude setup into Codex-ready definitions. The bridge only scans things it can preview, copy, convert, or compare.</p>
      <button type="button" className="btn" disabled={busy} onClick={() => void scan(true)}>{busy ? "Scanning..." : "Rescan"}</button>
      {status && <p className="muted small">{status}</p>}
      {inventory?.unavailable && <div className="card warn-card">The local brain is unavailable, so Tavro cannot scan OpenAI setup right now.</div>}
      {error && <div className="card error-line">{error}</div>}
      <div className="bridge-counters">
        {COUNTERS.map(([label, key]) => <div key={key} className="card"><strong>{summary[key] ?? 0}</strong><div className="muted small">{label}</div></div>)}
      </div>
      <div className="bridge-surfaces">
        {list(inventory?.bridge?.surfaces).map((surface, i) => (
          <div key={i} className="card">
            <strong>{surface.name}</strong> <span className={`chip ${surface.status === "same-shape" ? "good" : "warn"}`}>{surface.status}</span>
            <p className="muted small">{surface.copy}</p>
            <div className="small">Claude {surface.claude ?? 0} · Codex {surface.openai ?? 0}</div>
          </div>
        ))}
      </div>
      <div className="section-label">Recommended Actions</div>
      <p className="muted small">Preview first, then copy into Codex's imported-from-Claude namespace. Existing files are skipped, not overwritten.</p>
      {actions.length === 0 ? <div className="card">No bridge opportunities found yet. Rescan after adding Claude or Codex setup items.</div>
        : actions.map((action, i) => <BridgeAction key={action.id ?? i} action={action} afterCopy={() => void scan(true)} onOpen={onOpenSrc} />)}
      <button type="button" className="btn btn-link" aria-expanded={technical} onClick={() => setTechnical(!technical)}>
        {technical ? "Hide technical inventory" : "Show technical inventory"}
      </button>
      {technical && inventory && <BridgeInventory inventory={inventory} onOpen={onOpenSrc} />}
    </div>
  );
}
