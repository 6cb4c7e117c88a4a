// Brings in a setup zip picked in the open dialog: what would change, a choice
// per item, the import with its backup, and the restore of that backup.
import { useRef, useState } from "react";
import { api } from "../../api";
import {
  decidable, type Decision, type DecisionGroup, FAILED, fileKey, type ImportDecisions, type ImportPreview, type ImportResult,
  importResultLine, leftOutLine, listOf, mcpKey, mcpRuns, noDecisions, type RestoreResult, restoreLine, runStep, shownDecision,
  summaryLine, withDecision,
} from "./transferModel";
import { StatusChip } from "./StatusChip";
import { chooseZipSource, useZipDialog } from "./zipDialogs";

function DecisionChips({ shown, set }: { shown: string; set: (d: Decision) => void }) {
  const theirs = shown === "take-theirs";
  return (
    <span className="transfer-decision">
      <button type="button" className={`chip${theirs ? " chip-on" : ""}`} aria-pressed={theirs} onClick={() => set("take-theirs")}>theirs</button>
      <button type="button" className={`chip${theirs ? "" : " chip-on"}`} aria-pressed={!theirs} onClick={() => set("keep-mine")}>mine</button>
    </span>
  );
}

export function ImportPanel() {
  const [zipPath, setZipPath] = useState<string | null>(null);
  const [preview, setPreview] = useState<ImportPreview | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [decisions, setDecisions] = useState<ImportDecisions>(noDecisions);
  const [result, setResult] = useState<ImportResult | null>(null);
  const [restoring, setRestoring] = useState(false);
  const [restored, setRestored] = useState<RestoreResult | null>(null);
  // Bumped by each choice of a zip, so a restore answering after it stays out of the new round.
  const round = useRef(0);

  const chooseSource = useZipDialog(chooseZipSource);

  const choose = async () => {
    const picked = chooseSource();
    if (picked === null) return;
    round.current += 1;
    setError("");
    setPreview(null);
    setResult(null);
    const path = await picked;
    if (path === null) return;
    setZipPath(path);
    setBusy(true);
    const done = await runStep<ImportPreview>(() => api.claudeImportPreview(path), FAILED.preview);
    if ("ok" in done) setPreview(done.ok);
    else setError(done.error);
    setBusy(false);
  };

  const apply = async () => {
    setBusy(true);
    setError("");
    const done = await runStep<ImportResult>(() => api.claudeImportApply(zipPath, decisions), FAILED.apply);
    if ("ok" in done) {
      setResult(done.ok);
      setRestored(null);
    } else {
      setError(done.error);
    }
    setBusy(false);
  };

  const restore = async () => {
    const backupDir = result?.backupDir;
    if (!backupDir) return;
    const started = round.current;
    setRestoring(true);
    setError("");
    const done = await runStep<RestoreResult>(() => api.claudeImportUndo(backupDir), FAILED.restore);
    setRestoring(false);
    if (round.current !== started) return;
    if ("ok" in done) setRestored(done.ok);
    else setError(done.error);
  };

  const decide = (group: DecisionGroup, key: string) => (d: Decision) => setDecisions((old) => withDecision(old, group, key, d));
  const choices = (group: DecisionGroup, key: string, status: unknown) =>
    decidable(status) && <DecisionChips shown={shownDecision(decisions, group, key, status)} set={decide(group, key)} />;
  const files = listOf(preview?.files);
  const servers = listOf(preview?.mcp);

  return (
    <div className="transfer-panel">
      <h3>Import a setup</h3>
      <p className="muted small">
        Bring in a setup zip from another machine. You see exactly what will change before anything is written, and we back up anything we would overwrite.
      </p>
      <div>
        <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void choose()}>
          {busy && !result ? "Reading…" : "Choose a zip…"}
        </button>
      </div>
      {error && <div className="card warn-card">{error}</div>}
      {preview?.summary && !result && (
        <div className="transfer-preview">
          <p className="small">{summaryLine(preview.summary)}</p>
          {files.map((entry) => (
            <div key={fileKey(entry)} className="transfer-row">
              <span className="transfer-type mono">{entry.type}</span>
              <span className="transfer-name" title={entry.name}>{entry.name}</span>
              <StatusChip status={entry.status} />
              {choices("files", fileKey(entry), entry.status)}
            </div>
          ))}
          {servers.length > 0 && <div className="section-label">MCP servers</div>}
          {servers.map((entry) => {
            const leftOut = leftOutLine(entry.secretsLeftOut);
            return (
              <div key={`${entry.target}:${mcpKey(entry)}`} className="transfer-mcp">
                <div className="transfer-row">
                  <span className="transfer-name" title={entry.name}>{entry.name}</span>
                  <span className="chip">{entry.target === "desktop" ? "Claude Desktop" : "Claude Code"}</span>
                  <StatusChip status={entry.status} />
                  {choices("mcp", mcpKey(entry), entry.status)}
                </div>
                {mcpRuns(entry) && <div className="mono small transfer-path">{mcpRuns(entry)}</div>}
                {leftOut && <div className="muted small">{leftOut}</div>}
              </div>
            );
          })}
          <div>
            <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void apply()}>
              {busy ? "Applying…" : "Apply import"}
            </button>
          </div>
        </div>
      )}
      {result && (
        <div className="card transfer-result">
          <div>{importResultLine(result)}</div>
          {result.backupDir && !restored && (
            <div className="row">
              <span className="mono small transfer-path">{`backup: ${result.backupDir}`}</span>
              <button type="button" className="btn btn-small" disabled={restoring} onClick={() => void restore()}>
                {restoring ? "Restoring…" : "Restore"}
              </button>
            </div>
          )}
          {restored && <div>{restoreLine(restored)}</div>}
        </div>
      )}
    </div>
  );
}
