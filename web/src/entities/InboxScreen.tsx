// The inbox: memory candidates to save or drop and questions to answer, one
// card each; every decision goes to inbox_resolve and the inbox reloads.
import { useCallback, useEffect, useMemo, useState } from "react";
import { api } from "../api";
import { SkeletonList } from "../ui";
import { type Busy, InboxCandidateCard, InboxQuestionCard } from "./InboxCards";
import { candidateModel, filterCandidates, filterQuestions, questionModel, sortItems } from "./inboxModel";
import "./entities.css";

type Inbox = { approvals: unknown[]; questions: unknown[]; counts: { approvals: number; questions: number } };
type Tab = "approvals" | "questions";

const EMPTY: Inbox = { approvals: [], questions: [], counts: { approvals: 0, questions: 0 } };
const count = (v: unknown): number => (typeof v === "number" && Number.isFinite(v) ? v : 0);

function readInbox(answer: unknown): Inbox {
  const a = (answer && typeof answer === "object" ? answer : {}) as Record<string, unknown>;
  const counts = (a.counts && typeof a.counts === "object" ? a.counts : {}) as Record<string, unknown>;
  return {
    approvals: Array.isArray(a.approvals) ? a.approvals : [],
    questions: Array.isArray(a.questions) ? a.questions : [],
    counts: { approvals: count(counts.approvals), questions: count(counts.questions) },
  };
}

const FILTERS: Record<Tab, [string, string][]> = {
  approvals: [["all", "All"], ["low", "Needs review"], ["unknown", "Profile facts"]],
  questions: [["all", "All"], ["profile", "Profile facts"], ["notes", "Notes"]],
};
const SORTS: Record<Tab, [string, string][]> = {
  approvals: [["needs_review", "Review first"], ["newest", "Newest first"], ["source", "Source"]],
  questions: [["newest", "Newest first"], ["profile", "Profile first"], ["source", "Source"]],
};

const failureText = (e: unknown): string => (e instanceof Error && e.message ? e.message : "That did not work.");

export function InboxScreen({ now = Date.now }: { now?: () => number }) {
  const [tab, setTab] = useState<Tab>("approvals");
  const [inbox, setInbox] = useState<Inbox>(EMPTY);
  const [answers, setAnswers] = useState<Record<string, string>>({});
  const [loading, setLoading] = useState(true);
  const [filter, setFilter] = useState("all");
  const [sort, setSort] = useState("needs_review");
  const [busy, setBusy] = useState<Busy>(null);
  const [error, setError] = useState("");

  const load = useCallback(async () => {
    setLoading(true);
    try {
      setInbox(readInbox(await api.inboxList()));
    } catch {
      // The inbox shown before stays.
    }
    setLoading(false);
  }, []);
  useEffect(() => void load(), [load]);

  // A failed resolve keeps the typed answer and says why, instead of
  // silently dropping what the user wrote.
  const resolve = useCallback(async (id: string, action: string, answer?: string) => {
    if (!id) return;
    setBusy({ id, action });
    setError("");
    const trimmed = answer === undefined ? "" : answer.trim();
    let failure = "";
    try {
      const reply = (await api.inboxResolve(id, action, trimmed === "" ? null : trimmed)) as Record<string, unknown> | null;
      // The program answers ok false while the brain is down, and a failed body as unavailable.
      if (reply && (reply.ok === false || reply.unavailable === true))
        failure = typeof reply.error === "string" && reply.error ? reply.error : "That did not work.";
    } catch (e) {
      failure = failureText(e);
    }
    if (failure) setError(failure);
    else setAnswers((all) => Object.fromEntries(Object.entries(all).filter(([key]) => key !== id)));
    setBusy(null);
    await load();
  }, [load]);

  const switchTab = (next: Tab) => {
    setTab(next);
    setFilter("all");
    setSort(next === "approvals" ? "needs_review" : "newest");
  };

  const candidates = useMemo(() => inbox.approvals.map(candidateModel), [inbox]);
  const questions = useMemo(() => inbox.questions.map(questionModel), [inbox]);
  const all = tab === "approvals" ? candidates : questions;
  const shownCandidates = sortItems(filterCandidates(candidates, filter), sort);
  const shownQuestions = sortItems(filterQuestions(questions, filter), sort);
  const shownCount = tab === "approvals" ? shownCandidates.length : shownQuestions.length;
  const at = now();

  return (
    <div className="inbox-screen">
      <h1 className="page-heading">Inbox</h1>
      <p className="muted">Review memory candidates and answer only the facts that make future recall cleaner.</p>
      <div className="inbox-tabs" role="tablist">
        {(["approvals", "questions"] as Tab[]).map((t) => {
          const n = t === "approvals" ? inbox.counts.approvals : inbox.counts.questions;
          const label = t === "approvals" ? "Candidates" : "Questions";
          return (
            <button key={t} type="button" role="tab" aria-selected={tab === t} className={`chip${tab === t ? " chip-on" : ""}`}
              onClick={() => switchTab(t)}>{n !== 0 ? `${label} · ${n}` : label}</button>
          );
        })}
      </div>
      {error && <div className="banner banner-error" role="alert">{error}</div>}
      {!loading && all.length > 0 && (
        <div className="inbox-filters">
          {FILTERS[tab].map(([key, label]) => (
            <button key={key} type="button" className={`chip${filter === key ? " chip-on" : ""}`} aria-pressed={filter === key}
              onClick={() => setFilter(key)}>{label}</button>
          ))}
          <select aria-label="Order" value={sort} onChange={(e) => setSort(e.target.value)}>
            {SORTS[tab].map(([key, label]) => <option key={key} value={key}>{label}</option>)}
          </select>
        </div>
      )}
      {loading ? <SkeletonList count={3} lines={2} />
        : all.length === 0 ? (
          <div className="inbox-empty">
            <p>{tab === "approvals" ? "No memory candidates to review." : "No questions need your input."}</p>
            <p className="muted">Quiet means Tavro has nothing uncertain to ask you about right now.</p>
          </div>
        ) : shownCount === 0 ? (
          <div className="card">
            <p>No items match this view.</p>
            <p className="muted">Switch filters to see the rest of the inbox.</p>
            <button type="button" className="btn" onClick={() => setFilter("all")}>Clear filters</button>
          </div>
        ) : tab === "approvals" ? (
          shownCandidates.map((m) => (
            <InboxCandidateCard key={m.id} model={m} busy={busy} onResolve={resolve} now={at} />
          ))
        ) : (
          shownQuestions.map((m) => (
            <InboxQuestionCard key={m.id} model={m} busy={busy} answer={answers[m.id] ?? ""} onResolve={resolve}
              setAnswer={(value) => setAnswers((a) => ({ ...a, [m.id]: value }))} />
          ))
        )}
    </div>
  );
}
