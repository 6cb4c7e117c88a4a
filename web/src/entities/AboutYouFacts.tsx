// The facts the memory holds about the user: correct one, drop it from the
// list, or forget the memory behind it for good.
import { useCallback, useEffect, useState } from "react";
import { api } from "../api";
import { SkeletonList } from "../ui";

type Fact = { id: string | number; fact: string };
type Confirmed = { key: string; label: string; section: string; value: string };
type Answer = Record<string, any> | null;

const messageOf = (e: unknown): string => (e instanceof Error ? e.message : "");
const TOPIC_LIMIT = 200;

/** The forgetting command's topic for a fact: its first 200 characters, trimmed. */
export function forgetTopic(fact: string): string {
  return fact.trim().slice(0, TOPIC_LIMIT) || "forgotten fact";
}

export function AboutYouFacts({ onChanged }: { onChanged?: () => void }) {
  const [facts, setFacts] = useState<Fact[] | null>(null);
  const [editing, setEditing] = useState<Fact["id"] | null>(null);
  const [editText, setEditText] = useState("");
  const [confirming, setConfirming] = useState<Fact["id"] | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [confirmed, setConfirmed] = useState<Confirmed[]>([]);

  const load = useCallback(async () => {
    try {
      const answer = (await api.aboutYouList()) as Answer;
      setFacts(Array.isArray(answer?.facts) ? answer.facts : []);
      setConfirmed(Array.isArray(answer?.confirmed) ? answer.confirmed : []);
    } catch {
      setFacts([]);
    }
  }, []);
  useEffect(() => void load(), [load]);

  // One road for every change: a refused answer closes the card with its
  // error, a failed call leaves the card open with the reason.
  const change = async (call: () => Promise<Answer>, failure: string) => {
    setBusy(true);
    setError("");
    let answer: Answer;
    try {
      answer = await call();
    } catch (e) {
      setBusy(false);
      setError(messageOf(e) || failure);
      return;
    }
    setBusy(false);
    setEditing(null);
    setConfirming(null);
    if (answer && answer.ok === false) {
      setError(typeof answer.error === "string" && answer.error ? answer.error : "That did not work.");
      return;
    }
    void load();
    onChanged?.();
  };

  const save = (fact: Fact) => {
    const text = editText.trim();
    if (text === "") return setError("Give it some text first.");
    void change(() => api.aboutYouEdit(fact.id, text), "Could not save.");
  };

  // The memory counts as forgotten only when the forgetting says it applied;
  // an unavailable memory leaves the fact where it was, and says so.
  const forget = (fact: Fact) => void change(async () => {
    const answer = (await api.forgetApply(forgetTopic(fact.fact), "forget", [{ id: fact.id, action: "delete" }], [])) as Answer;
    if (answer?.applied !== true) throw new Error(typeof answer?.error === "string" && answer.error ? answer.error : "Could not forget.");
    return { ok: true };
  }, "Could not forget.");

  return (
    <div className="ay">
      <h2 className="page-heading">About you</h2>
      <p className="muted">The highest-signal things Tavro knows about you, pulled from your own notes. Fix or remove anything that is off. Removing keeps the memory but drops it from here; Forget deletes it for good.</p>
      {error && <div className="banner banner-error" role="alert">{error}</div>}
      {confirmed.length > 0 && (
        <section className="card ay-confirmed" aria-label="What you confirmed">
          <h3>What you confirmed</h3>
          <dl>
            {confirmed.map((c) => (
              <div key={c.key} className="ay-confirmed-row"><dt>{c.label}</dt><dd>{c.value}</dd></div>
            ))}
          </dl>
        </section>
      )}
      {facts === null ? <SkeletonList count={3} lines={1} /> : facts.length === 0 ? (
        <p className="muted">Nothing here yet. As you write notes, Tavro lifts the most defining facts about you into About you.</p>
      ) : facts.map((f) => (
        <div key={f.id} className="card ay-fact">
          {editing === f.id ? (
            <>
              <textarea autoFocus rows={2} style={{ resize: "vertical", width: "100%" }} aria-label="Edit this fact" value={editText}
                onChange={(e) => setEditText(e.target.value)} />
              <div className="eb-actions">
                <button type="button" className="btn btn-small btn-primary" disabled={busy} onClick={() => save(f)}>{busy ? "Saving…" : "Save"}</button>
                <button type="button" className="btn btn-small" disabled={busy} onClick={() => setEditing(null)}>Cancel</button>
              </div>
            </>
          ) : (
            <div className="eb-actions">
              <span className="eb-spacer">{f.fact}</span>
              {confirming !== f.id && (
                <>
                  <button type="button" className="btn btn-small" disabled={busy}
                    onClick={() => { setEditing(f.id); setEditText(f.fact); setError(""); }}>Edit</button>
                  <button type="button" className="btn btn-small" disabled={busy} onClick={() => { setConfirming(f.id); setError(""); }}>Remove</button>
                </>
              )}
            </div>
          )}
          {confirming === f.id && (
            <div className="eb-actions">
              <span>Remove from About you?</span>
              <button type="button" className="btn btn-small" title="Keeps the memory, just drops it from About you" disabled={busy}
                onClick={() => void change(() => api.aboutYouRemove(f.id), "Could not remove.")}>{busy ? "…" : "Remove"}</button>
              <button type="button" className="btn btn-small" style={{ color: "var(--warn-ink)" }} title="Delete this memory everywhere" disabled={busy}
                onClick={() => forget(f)}>Forget entirely</button>
              <button type="button" className="btn btn-small" disabled={busy} onClick={() => setConfirming(null)}>Cancel</button>
            </div>
          )}
        </div>
      ))}
    </div>
  );
}
