// One action of the bridge plan: preview it, copy it into Codex, see samples.
import { useState } from "react";
import { api } from "../api";
import { PathActions } from "../ui/PathActions";
import { type BridgeResult, failedLine, resultEntries, resultSummary, valueLabel } from "./bridgeModel";

export type BridgeActionInfo = {
  id?: string; confidence?: string; direction?: string; targetSurface?: string; title?: string; detail?: string;
  targetRoot?: string; operation?: unknown; items?: { name?: string; type?: string; path?: string }[]; count?: number;
};

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function BridgeAction({ action, afterCopy, onOpen }: { action: BridgeActionInfo; afterCopy: () => void; onOpen?: (path: string) => void }) {
  const [running, setRunning] = useState<"preview" | "apply" | null>(null);
  const [result, setResult] = useState<BridgeResult | null>(null);
  const [samples, setSamples] = useState(false);
  const [confidence, tone] = valueLabel(action.confidence);
  const items = Array.isArray(action.items) ? action.items : [];
  const runnable = action.operation !== undefined && action.operation !== null && action.direction === "claude-to-codex";

  const run = async (step: "preview" | "apply") => {
    if (running) return;
    setRunning(step);
    let answer: BridgeResult;
    try {
      answer = ((await api.openaimodeApplyBridge(action.operation, step === "preview")) as BridgeResult | null) ?? { ok: false };
    } catch (error) {
      answer = { ok: false, error: messageOf(error) };
    }
    setResult(answer);
    setRunning(null);
    if (step === "apply" && answer.ok === true) afterCopy();
  };

  const failed = result ? failedLine(result) : null;
  return (
    <div className={`card bridge-action tone-${tone}`}>
      <div className="row">
        <span className={`chip ${tone}`}>{confidence}</span>
        <span className="chip">{valueLabel(action.direction)[0]}</span>
        {action.targetSurface && <span className="chip">{action.targetSurface}</span>}
      </div>
      <strong>{action.title}</strong>
      <p className="muted small">{action.detail}</p>
      <p className="mono small">target: {action.targetRoot}</p>
      {runnable && (
        <div className="row">
          <button type="button" className="btn" disabled={running !== null} onClick={() => void run("preview")}>{running === "preview" ? "Previewing..." : "Preview"}</button>
          <button type="button" className="btn btn-primary" disabled={running !== null} onClick={() => void run("apply")}>{running === "apply" ? "Copying..." : "Copy to Codex"}</button>
        </div>
      )}
      {result && (
        <div className="bridge-result small">
          {result.error ? <div className="error">{result.error}</div> : <div>{resultSummary(result)}</div>}
          {result.targetRoot && <div className="mono">target: {result.targetRoot}</div>}
          {resultEntries(result).map((entry, i) => <div key={i} className="mono">{entry.name} → {entry.target}</div>)}
          {failed && <div className="error">{failed}</div>}
        </div>
      )}
      {items.length > 0 && (
        <button type="button" className="btn btn-link" onClick={() => setSamples(!samples)}>
          {samples ? "Hide samples" : `Show ${Math.min(items.length, 10)} samples`}
        </button>
      )}
      {samples && (
        <div className="bridge-samples">
          {items.map((item, i) => (
            <div key={i} className="row small">
              <strong>{item.name}</strong> <span className="chip">{item.type}</span> <span className="mono">{item.path}</span>
              <PathActions path={item.path} onOpen={onOpen} />
            </div>
          ))}
          {(action.count ?? 0) > items.length && <p className="muted small">Showing samples only. The bridge plan includes {action.count} items.</p>}
        </div>
      )}
    </div>
  );
}
