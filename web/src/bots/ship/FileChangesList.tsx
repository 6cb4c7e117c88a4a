// The files one run changed, each foldable to its diff, with undo for the
// files still as the run left them; the same list without undo for the
// changes on a thread's code copy.
import { useEffect, useState } from "react";
import type { BotsCall } from "../../api/commandCall";
import type { Hunk } from "./diffRows";
import { DiffView } from "./DiffView";
import { type CodeCopy, type FileEntry, type FileRecord, type OtherEntry, otherText } from "./shipTexts";

type Changes = { files: (FileEntry & { hunks?: Hunk[]; truncated?: boolean })[]; other: OtherEntry[]; shared?: boolean };
type Props = { record: FileRecord; call: BotsCall; busy: boolean; onUndo?: (path: string) => void };
type ListProps = { files: FileEntry[]; load: () => Promise<Changes>; loadKey: string; busy: boolean; onUndo?: (path: string) => void; othersLead: string };

const OP = { created: "New", modified: "Edited", deleted: "Deleted" } as const;
const NO_UNDO: Record<string, string> = {
  changed: "Changed again since, so undo is off for this file.",
  gone: "Deleted since, so undo is off for this file.",
  back: "Exists again since, so undo is off for this file.",
};

const filesKey = (files: FileEntry[]) => files.map((f) => `${f.path}:${f.state}:${f.undone ? 1 : 0}`).join("|");

export function FileChangesList({ record, call, busy, onUndo }: Props) {
  return <ChangesList files={record.files} load={() => call("bots_changes", { run_id: record.run_id })} loadKey={record.run_id}
    busy={busy} onUndo={onUndo} othersLead="Also changed, can't be shown or undone here: " />;
}

/** The changed files of a thread's code copy, without undo. */
export function CodeChangesList({ copy, botId, call }: { copy: CodeCopy; botId: string; call: BotsCall }) {
  return <ChangesList files={copy.files} load={() => call("bots_code_changes", { id: botId, thread: copy.run_id })}
    loadKey={`${copy.run_id}:${copy.ahead}:${copy.other.map((o) => o.path).join("|")}`} busy othersLead="Also changed, not shown here: " />;
}

function ChangesList({ files: listed, load, loadKey, busy, onUndo, othersLead }: ListProps) {
  const [changes, setChanges] = useState<Changes | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [open, setOpen] = useState<string | null>(null);
  const key = filesKey(listed);
  useEffect(() => {
    let gone = false;
    setError(null);
    load().then(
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
  }, [loadKey, key]);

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
                {!onUndo ? null : f.state === "ok" ? (
                  <button type="button" className="btn" disabled={busy} onClick={() => onUndo(f.path)}>Undo this file</button>
                ) : (
                  <p className="sh-no-undo">{NO_UNDO[f.state]}</p>
                )}
              </div>
            )}
          </div>
        );
      })}
      {others.length > 0 && <p className="sh-others">{othersLead}{otherText(others)}.</p>}
    </div>
  );
}
