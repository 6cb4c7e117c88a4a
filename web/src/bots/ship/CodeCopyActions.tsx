// One thread's copy of a code project in the ship card: its changed files,
// a commit message, and commit, merge, pull request or throw it away.
import { useState } from "react";
import { api } from "../../api";
import type { BotsCall } from "../../api/commandCall";
import { type CodeAction, codeRowTitle, type CodeOutcome, runCodeAction, throwAwayText } from "./codeActions";
import { CodeChangesList } from "./FileChangesList";
import type { CodeCopy, Shipped } from "./shipTexts";

type Props = {
  copy: CodeCopy;
  botId: string;
  call: BotsCall;
  open: boolean;
  onToggle: () => void;
  reload: () => void;
  onDid: (did: Partial<Shipped>) => void;
  openUrl?: (url: string) => void;
};

const RUNNING: Record<CodeAction, string> = { undo: "Undoing", commit: "Committing", merge: "Merging", pr: "Pushing" };

export function CodeCopyActions({ copy, botId, call, open, onToggle, reload, onDid, openUrl = (url) => void api.openExternal(url) }: Props) {
  const [typed, setTyped] = useState<string | null>(null);
  const [busy, setBusy] = useState<CodeAction | null>(null);
  const [result, setResult] = useState<CodeOutcome | null>(null);
  const [confirm, setConfirm] = useState<number | null>(null);
  const message = typed ?? copy.suggest ?? "";

  const run = async (action: CodeAction, confirmed = false) => {
    setBusy(action);
    setConfirm(null);
    try {
      const outcome = await runCodeAction(call, botId, copy, action, message, confirmed);
      if (outcome.confirm !== undefined) {
        setConfirm(outcome.confirm);
        return;
      }
      setResult(outcome);
      if (Object.keys(outcome.did).length) onDid(outcome.did);
      if (outcome.url) openUrl(outcome.url);
    } finally {
      setBusy(null);
      reload();
    }
  };
  const button = (action: CodeAction, label: string, primary = false) => (
    <button type="button" className={`btn${primary ? " btn-primary" : ""}`} disabled={busy !== null} onClick={() => void run(action)}>
      {busy === action ? RUNNING[action] : label}
    </button>
  );

  return (
    <div className={`sh-row sh-code${open ? " open" : ""}`}>
      <button type="button" className="sh-row-head" aria-expanded={open} onClick={onToggle}>
        <span className="sh-row-title">{codeRowTitle(copy)}</span>
        <span className="sh-row-meta">+{copy.added ?? 0} −{copy.removed ?? 0}</span>
      </button>
      <div className="sh-row-body">
        {open && <CodeChangesList copy={copy} botId={botId} call={call} />}
        <label className="sh-commit">
          <span>Commit message</span>
          <input type="text" value={message} maxLength={300} placeholder="Say what changed" onChange={(e) => setTyped(e.target.value)} />
        </label>
        <div className="sh-code-buttons">
          {button("undo", "Undo")}
          {copy.dirty && button("commit", "Commit")}
          {button("merge", `Merge into ${copy.base}`, !copy.remote)}
          {copy.remote && button("pr", "Open pull request", true)}
        </div>
        {confirm !== null && (
          <div className="sh-confirm" role="alertdialog" aria-label="Throw away this copy?">
            <p>{throwAwayText(confirm)}</p>
            <button type="button" className="btn" onClick={() => setConfirm(null)}>Keep</button>
            <button type="button" className="btn btn-danger" onClick={() => void run("undo", true)}>Throw away</button>
          </div>
        )}
        {result?.text && <p className={`sh-note${result.ok ? "" : " alert"}`} role={result.ok ? "status" : "alert"}>{result.text}</p>}
      </div>
    </div>
  );
}
