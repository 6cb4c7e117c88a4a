// The two editors of the memory tab: one memory's fact, and the bot's
// memory.md rule file.
import { useState } from "react";
import { platformWords } from "../../ui";

const errorText = (e: unknown) => (e instanceof Error && e.message ? e.message : typeof e === "string" && e ? e : "Something went wrong.");

/** One save at a time; a failure is kept as its text, and `done` runs only after a success. */
function useSave() {
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const run = async (save: () => Promise<unknown>, done: () => void) => {
    setSaving(true);
    setError(null);
    try {
      await save();
      done();
    } catch (e) {
      setError(errorText(e));
    } finally {
      setSaving(false);
    }
  };
  return { saving, error, setError, run };
}

type FactProps = { fact: string; onSave: (text: string) => Promise<unknown>; onClose: () => void };

/** A memory's text in a box: Cmd or Ctrl with Enter saves, Escape cancels; a failure keeps the box open. */
export function MemoryFactEditor({ fact, onSave, onClose }: FactProps) {
  const [text, setText] = useState(fact);
  const { saving, error, run } = useSave();
  const save = async () => {
    if (saving) return;
    if (!text.trim() || text.trim() === fact.trim()) onClose();
    else await run(() => onSave(text.trim()), onClose);
  };
  return (
    <div className="bd-mem-edit">
      <textarea rows={3} value={text} aria-label="Memory" autoFocus onChange={(e) => setText(e.target.value)} onKeyDown={(e) => {
        if (e.key === "Enter" && (e.metaKey || e.ctrlKey)) {
          e.preventDefault();
          void save();
        } else if (e.key === "Escape") onClose();
      }} />
      {error && <p className="bd-error" role="alert">{error}</p>}
      <div className="bd-buttons">
        <span className="bd-hint">{`${platformWords().modWord} Enter to save`}</span>
        <button type="button" className="btn" onClick={onClose}>Cancel</button>
        <button type="button" className="btn btn-primary" disabled={saving} onClick={() => void save()}>{saving ? "Saving…" : "Save"}</button>
      </div>
    </div>
  );
}

export const ruleCount = (text: string) => text.split("\n").filter((l) => /^\s*[-*] /.test(l)).length;

type RulesProps = { botName: string; text: string; path?: string; onSave: (text: string) => Promise<unknown> };

export function MemoryRulesFile({ botName, text, path, onSave }: RulesProps) {
  const [open, setOpen] = useState(false);
  const [draft, setDraft] = useState<string | null>(null);
  const { saving, error, setError, run } = useSave();
  const rules = ruleCount(text);
  const save = () => run(() => onSave(draft ?? ""), () => setDraft(null));
  return (
    <div className="bd-md">
      <button type="button" className="bd-fold" aria-expanded={open} onClick={() => setOpen(!open)}>
        memory.md {!open && <span className="bd-hint">{rules === 1 ? "1 rule" : `${rules} rules`}</span>}
      </button>
      {open && (draft === null ? (
        <>
          <pre>{text.trim() ? text : "Empty for now."}</pre>
          <button type="button" className="btn-link" onClick={() => setDraft(text)}>Edit</button>
        </>
      ) : (
        <>
          <textarea rows={10} className="bd-mono" value={draft} aria-label="memory.md" onChange={(e) => setDraft(e.target.value)} />
          {error && <p className="bd-error" role="alert">{error}</p>}
          <div className="bd-buttons">
            <button type="button" className="btn" onClick={() => { setDraft(null); setError(null); }}>Cancel</button>
            <button type="button" className="btn btn-primary" disabled={saving} onClick={() => void save()}>Save</button>
          </div>
        </>
      ))}
      <p className="bd-hint" title={path}>{`One rule per line, starting with "- ". ${botName} reads this file before every chat and scheduled task.`}</p>
    </div>
  );
}
