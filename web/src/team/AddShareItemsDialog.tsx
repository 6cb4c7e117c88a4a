// The dialog that offers the user's own items of one category that are not
// shared yet, seven to a page, and shares the picked ones.
import { useState } from "react";
import type { Candidate } from "./shareCandidates";
import { keyAfterType, type LeftOut } from "./shareModel";
import { messageOf } from "./teamAnswers";

export const PAGE_SIZE = 7;

/** The page count and the candidates of the shown page, the index capped at the last page. */
export function pageOf<T>(items: readonly T[], index: number): { pages: number; page: number; shown: T[] } {
  const pages = Math.max(1, Math.ceil(items.length / PAGE_SIZE));
  const page = Math.min(index, pages - 1);
  return { pages, page, shown: items.slice(page * PAGE_SIZE, page * PAGE_SIZE + PAGE_SIZE) };
}

export const CANDIDATES_FAILED = "Could not read your items just now. Try Refresh.";

export type AddShareItemsDialogProps = {
  label: string;
  // null while loading, "failed" when the source could not be read.
  candidates: Candidate[] | null | "failed";
  onClose: () => void;
  // Answers the picked items that were not shared, with why; the parent
  // closes the dialog when every one was.
  onConfirm: (keys: string[]) => Promise<LeftOut[] | void>;
  onRefresh?: () => Promise<void>;
};

export function AddShareItemsDialog({ label, candidates, onClose, onConfirm, onRefresh }: AddShareItemsDialogProps) {
  const [picked, setPicked] = useState<string[]>([]);
  const [adding, setAdding] = useState(false);
  const [error, setError] = useState("");
  const [leftOut, setLeftOut] = useState<LeftOut[]>([]);
  const [refreshing, setRefreshing] = useState(false);
  const [index, setIndex] = useState(0);
  const loading = candidates === null;
  const list = Array.isArray(candidates) ? candidates : [];
  const { pages, page, shown } = pageOf(list, index);
  const lower = label.toLowerCase();

  const toggle = (key: string) => setPicked((now) => (now.includes(key) ? now.filter((k) => k !== key) : [...now, key]));
  const add = async () => {
    if (picked.length === 0 || adding) return;
    setAdding(true);
    setError("");
    setLeftOut([]);
    try {
      const left = (await onConfirm(picked)) ?? [];
      if (left.length > 0) {
        setLeftOut(left);
        setPicked(picked.filter((key) => left.some((item) => item.key === keyAfterType(key))));
        setAdding(false);
      }
    } catch (failure) {
      setError(messageOf(failure) || "Could not add those items. Try again.");
      setAdding(false);
    }
  };
  const refresh = async () => {
    if (refreshing || !onRefresh) return;
    setRefreshing(true);
    setPicked([]);
    setIndex(0);
    try {
      await onRefresh();
    } finally {
      setRefreshing(false);
    }
  };

  return (
    <div className="overlay team-modal" onClick={onClose}>
      <div className="overlay-card team-add-card" role="dialog" aria-modal="true" aria-label={`Add ${label}`}
        onClick={(e) => e.stopPropagation()}>
        <div className="team-add-head">
          <h3>Add {label}</h3>
          <button type="button" className="btn btn-small" disabled={refreshing || loading} onClick={() => void refresh()}>
            {refreshing ? "Refreshing..." : "Refresh"}
          </button>
          <button type="button" className="btn btn-small" aria-label="Close" onClick={onClose}>✕</button>
        </div>
        <div className="team-add-list">
          {loading ? (
            <p className="muted">Loading your {lower}...</p>
          ) : candidates === "failed" ? (
            <div className="b-warn" role="alert">{CANDIDATES_FAILED}</div>
          ) : list.length === 0 ? (
            <p className="muted">Nothing left to add. Every {lower} item you have is already shared with this team.</p>
          ) : (
            shown.map((c) => (
              <label key={c.key} className={picked.includes(c.key) ? "team-pick on" : "team-pick"}>
                <input type="checkbox" checked={picked.includes(c.key)} onChange={() => toggle(c.key)} />
                <span className="team-pick-text">
                  <strong className="team-row-name">{c.name}</strong>
                  {c.description && <span className="team-row-line">{c.description}</span>}
                </span>
              </label>
            ))
          )}
        </div>
        {error && <div className="b-warn" role="alert">{error}</div>}
        {leftOut.length > 0 && (
          <div className="b-warn" role="alert">
            <ul className="team-left-out">{leftOut.map((item) => <li key={item.key}>{item.text}</li>)}</ul>
          </div>
        )}
        <div className="team-add-foot">
          {pages > 1 && (
            <span className="team-pager">
              <button type="button" className="btn btn-small" aria-label="Previous page" disabled={page === 0}
                onClick={() => setIndex(page - 1)}>‹</button>
              <span>Page {page + 1} of {pages}</span>
              <button type="button" className="btn btn-small" aria-label="Next page" disabled={page === pages - 1}
                onClick={() => setIndex(page + 1)}>›</button>
            </span>
          )}
          <button type="button" className="btn btn-primary" disabled={picked.length === 0 || adding} onClick={() => void add()}>
            {adding ? "Adding..." : `Add ${picked.length} selected`}
          </button>
        </div>
      </div>
    </div>
  );
}
