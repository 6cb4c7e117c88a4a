// One pack: its fork (a stance to pick), its playbook file and its memories.
// A rejected call leaves the pack as it was and says why; an answer that
// shows the brain was not running says that nothing was saved yet.
import { useEffect, useState } from "react";
import { api } from "../api";
import {
  addButtonLabel, afterPickLine, beforePickLine, fileHome, NOTHING_SAVED_MEMORIES, NOTHING_SAVED_PICK, obj, type Obj,
  PACK_DISCLAIMER, text,
} from "./packText";

const hasId = (m: Obj) => m.id !== undefined && m.id !== null && m.id !== "";
const reasonOf = (error: unknown) => (error instanceof Error ? error.message : typeof error === "string" ? error : "");
const refusedLine = (what: string, error: unknown) => `${what}${reasonOf(error) ? ` ${reasonOf(error)}` : ""}`;

export function PackDetail({ id, onBack }: { id: string; onBack: () => void }) {
  const [pack, setPack] = useState<Obj | null>(null);
  const [selection, setSelection] = useState<Record<string, boolean>>({});
  const [busy, setBusy] = useState(false);
  const [notice, setNotice] = useState("");

  useEffect(() => {
    let alive = true;
    setPack(null);
    setSelection({});
    setNotice("");
    api.getPack(id).then((answer: Obj) => {
      if (alive && answer?.pack) setPack(obj(answer.pack));
    }, () => {});
    return () => {
      alive = false;
    };
  }, [id]);

  if (!pack) return <p className="pk-dim">Loading…</p>;

  const fork = obj(pack.fork);
  const memories = Array.isArray(pack.memories) ? (pack.memories as unknown[]).map(obj) : null;
  const file = pack.file === undefined || pack.file === null ? null : obj(pack.file);
  const answer = typeof fork.answered === "string" && fork.answered !== "" ? fork.answered : null;
  const unlocks = Number(fork.unlocks ?? 0) || 0;
  const selectedIds = (memories ?? []).filter((m) => hasId(m) && selection[text(m.id)]).map((m) => text(m.id));
  const selectable = (memories ?? []).filter((m) => hasId(m) && m.added !== true);
  const allSelected = selectable.length > 0 && selectable.every((m) => selection[text(m.id)]);

  const pick = async (which: "a" | "b") => {
    try {
      const answered = await api.answerFork(text(pack.id), which);
      if (!answered) return;
      const next = obj(answered.pack);
      setPack(next);
      setNotice(obj(next.fork).queued === true ? NOTHING_SAVED_PICK : "");
    } catch (error) {
      setNotice(refusedLine("Your pick was not saved.", error));
    }
  };

  const toggleAll = () => {
    if (allSelected) setSelection({});
    else setSelection(Object.fromEntries(selectable.map((m) => [text(m.id), true])));
  };

  const addSelected = async () => {
    if (selectedIds.length === 0 || busy) return;
    setBusy(true);
    try {
      const added = await api.packAddMemories(text(pack.id), selectedIds);
      const fresh = await api.getPack(text(pack.id));
      setPack(obj(fresh?.pack));
      setSelection({});
      setNotice(obj(added).unavailable === true ? NOTHING_SAVED_MEMORIES : "");
    } catch (error) {
      setNotice(refusedLine("The memories were not added.", error));
    } finally {
      setBusy(false);
    }
  };

  const installFile = async () => {
    if (busy || !file || !hasId(file)) return;
    setBusy(true);
    try {
      let folder = "Playbooks";
      try {
        const roots = await api.roots();
        if (roots?.home) folder = `${roots.home}/Playbooks`;
      } catch {
        // without the home folder the file goes to the bare folder name
      }
      await api.packInstallFile(text(pack.id), text(file.id), folder);
      const fresh = await api.getPack(text(pack.id));
      setPack(obj(fresh?.pack));
      setNotice("");
    } catch (error) {
      setNotice(refusedLine("The playbook was not added to your notes.", error));
    } finally {
      setBusy(false);
    }
  };

  return (
    <>
      <div>
        <button type="button" className="btn btn-link" onClick={onBack}>← Library</button>
      </div>
      <h1 className="pk-title">{text(pack.name)}</h1>
      <p className="pk-dim">{text(pack.desc)}</p>
      <div className="pk-prov">{text(pack.by)}</div>
      <p className="pk-dim pk-small">{PACK_DISCLAIMER}</p>
      {notice && <p className="pk-notice" role="status">{notice}</p>}

      {typeof fork.q === "string" && fork.q !== "" && (
        <section className="pk-card">
          <div className="pk-label">A school of thought - pick yours</div>
          <h2 className="pk-question">{fork.q}</h2>
          {answer === null && <p className="pk-dim">{beforePickLine(unlocks)}</p>}
          <div className="pk-choices">
            {(["a", "b"] as const).map((letter) => (
              <button type="button" key={letter} aria-pressed={answer === letter}
                className={`btn pk-choice${answer === letter ? " pk-choice-on" : ""}`} onClick={() => void pick(letter)}>
                {text(fork[letter])}
              </button>
            ))}
          </div>
          {answer !== null && (
            <p className="pk-dim"><b className="pk-saved">Saved.</b>{afterPickLine(text(fork[answer]), unlocks)}</p>
          )}
        </section>
      )}

      {file && (
        <>
          <div className="pk-label">Playbook file · the full playbook as one note</div>
          <div className="pk-card pk-file">
            <div>
              <b>{text(file.name)}</b>
              <div className="pk-dim pk-small">
                {file.installed === true ? `lives in ${fileHome(file.where)}` : "The full playbook, as a note you own."}
              </div>
            </div>
            <span style={{ marginLeft: "auto" }}>
              {file.installed === true ? (
                <span className="chip pk-installed">✓ in your notes</span>
              ) : (
                <button type="button" className="btn" disabled={busy} onClick={() => void installFile()}>
                  {busy ? "Saving…" : "Add to my notes…"}
                </button>
              )}
            </span>
          </div>
        </>
      )}

      <div className="pk-row">
        <span className="pk-label">{`Memories · ${text(pack.added)} of ${text(pack.total)} added`}</span>
        {selectable.length > 0 && (
          <button type="button" className="btn btn-small" style={{ marginLeft: "auto" }} onClick={toggleAll}>
            <input type="checkbox" readOnly checked={allSelected} tabIndex={-1} aria-hidden="true" />{" "}
            {allSelected ? "Clear selection" : `Select all ${selectable.length}`}
          </button>
        )}
      </div>
      {(memories ?? []).map((m, i) => {
        const key = text(m.id);
        const added = m.added === true;
        const on = hasId(m) && selection[key] === true;
        return (
          <button type="button" key={key || i} disabled={added} data-memory={key}
            className={`pk-card pk-memory${on ? " pk-memory-on" : ""}`}
            onClick={() => setSelection((s) => ({ ...s, [key]: !s[key] }))}>
            <input type="checkbox" readOnly checked={added || on} tabIndex={-1} aria-hidden="true" />
            <span style={{ flex: 1 }}>{text(m.text)}</span>
            <span className="chip">{text(m.kind)}</span>
            {added && <span className="pk-prov">in your memories</span>}
          </button>
        );
      })}
      <div className="pk-row">
        <button type="button" className="btn btn-primary pk-add" disabled={selectedIds.length === 0 || busy}
          onClick={() => void addSelected()}>
          {busy ? "Adding…" : addButtonLabel(selectedIds.length)}
        </button>
        <span className="pk-dim pk-small">They're yours now: searchable, recallable, forgettable, with provenance to this playbook.</span>
      </div>
    </>
  );
}
