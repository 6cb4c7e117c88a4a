// The files one run changed, each foldable to its diff, with undo for the
// files still as the run left them.
import { useEffect, useState } from "react";
import type { BotsCall } from "../threadActions";
import type { Hunk } from "./diffRows";
import { DiffView } from "./DiffView";
import { type FileEntry, type FileRecord, type OtherEntry, otherText } from "./shipTexts";

type Changes = { files: (FileEntry & { hunks?: Hunk[]; truncated?: boolean })[]; other: OtherEntry[]; shared?: boolean };
type Props = { record: FileRecord; call: BotsCall; busy: boolean; onUndo?: (path: string) => void };

const OP = { created: "New", modified: "Edited", deleted: "Deleted" } as const;
const NO_UNDO: Record<string, string> = {
  changed: "Changed again since, so undo is off for this file.",
  gone: "Deleted since, so undo is off for this file.",
  back: "Exists again since, so undo is off for this file.",
};

export function FileChangesList({ record, call, busy, onUndo }: Props) {
  const [changes, setChanges] = useState<Changes | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [open, setOpen] = useState<string | null>(null);
  const key = record.files.map((f) => `${f.path}:${f.state}:${f.undone ? 1 : 0}`).join("|");
  useEffect(() => {
    let gone = false;
    setError(null);
    call("bots_changes", { run_id: record.run_id }).then(
      (a: Changes) => {
        if (gone) return;
        setChanges(a);
        setOpen((o) => o ?? a?.files?.find((f) => !f.undone)?.path ?? null);
      },
      (e) => !gone && setError(e instanceof Error ? e.message : String(e)),
    );
    return () => {
      gone = true;
    };
  }, [record.run_id, key, call]);

  if (error) return <p className="sh-note alert">Could not load the changes: {error}</p>;
  if (!changes) return <p className="sh-loading">Loading the changes</p>;
  const files = (changes.files ?? []).filter((f) => !f.undone);
  const others = changes.other ?? [];
  return (
    <div className="sh-files">
      {changes.shared && <p className="sh-shared">Another thread worked in this folder at the same time, so some of these edits may be from it.</p>}
      {files.map((f) => {
        const cut = f.path.lastIndexOf("/") + 1;
        const isOpen = open === f.path;
        return (
          <div key={f.path} className={`sh-file${isOpen ? " open" : ""}`}>
            <button type="button" className="sh-file-head" aria-expanded={isOpen} onClick={() => setOpen(isOpen ? null : f.path)}>
              <span className={`sh-op ${f.op}`}>{OP[f.op] ?? f.op}</span>
              <span className="sh-path"><span className="sh-dir">{f.path.slice(0, cut)}</span>{f.path.slice(cut)}</span>
              <span className="sh-plus">+{f.added}</span>
              <span className="sh-minus">−{f.removed}</span>
            </button>
            {isOpen && (
              <div className="sh-file-body">
                <DiffView path={f.path} op={f.op} hunks={f.hunks} truncated={f.truncated} />
                {f.state === "ok" ? (
                  onUndo && <button type="button" className="btn" disabled={busy} onClick={() => onUndo(f.path)}>Undo this file</button>
                ) : (
                  <p className="sh-no-undo">{NO_UNDO[f.state]}</p>
                )}
              </div>
            )}
          </div>
        );
      })}
      {others.length > 0 && <p className="sh-others">Also changed, can't be shown or undone here: {otherText(others)}.</p>}
    </div>
  );
}
