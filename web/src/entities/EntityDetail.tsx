// The shown entity: its name with rename, the review actions, the merge
// panel and the four tabs.
import { type ReactNode, useEffect, useState } from "react";
import { api } from "../api";
import { EntityPicker } from "./EntityPicker";
import { EntityTabs } from "./EntityTabs";
import { offeredTypes, type Row, typeLabel } from "./entityModel";
import type { EntityBrowserState } from "./useEntityBrowser";

const APPROVE_TITLE = "Confirm this is correct. It stays in your knowledge base and won't be flagged for review again.";
const REJECT_TITLE = "Remove this guess. Your notes stay untouched, only this entity entry is deleted.";
const MERGE_TITLE = "Combine this with a duplicate entity. Folds their memories and names into one; your notes stay untouched.";
const AUTO_TITLE = "Tavro auto-resolved this at high confidence, so it is not in your review queue. You can still approve or reject it.";

export function EntityDetail({ s, onOpenSrc, keepName, setKeepName, reviewing, teamRow }: {
  s: EntityBrowserState; onOpenSrc: (path: string) => void; keepName: boolean; setKeepName: (on: boolean) => void; reviewing: boolean;
  teamRow?: ReactNode;
}) {
  const e = s.detail as (Row & Record<string, any>) | null;
  const [renaming, setRenaming] = useState<string | null>(null);
  const [armed, setArmed] = useState<"reject" | "delete" | null>(null);
  const [merging, setMerging] = useState(false);
  const [pick, setPick] = useState<Row | null>(null);

  useEffect(() => {
    setRenaming(null);
    setArmed(null);
    setMerging(false);
    setPick(null);
  }, [s.shown]);

  if (!e) return <p className="muted">Pick something on the left to see what Tavro knows about it.</p>;
  const key = s.shown.key ?? e.canonicalKey ?? "";
  const id = s.shown.id ?? null;
  const name = e.displayName ?? "";

  const saveName = async () => {
    const next = (renaming ?? "").trim();
    if (next === "") return s.setError("Give it a name first.");
    const answer = await s.runEntityAction(api.renameEntity(key, next, id));
    if (!s.succeeded(answer)) return;
    setRenaming(null);
    s.refreshAfterEdit(typeof answer.canonicalKey === "string" ? answer.canonicalKey : key);
  };

  const removeEntity = async (kind: "reject" | "delete") => {
    if (armed !== kind) return setArmed(kind);
    await s.runEntityAction(api.deleteEntity(key, id), kind === "reject" ? "Rejected." : undefined);
    setArmed(null);
    s.show(null, null);
    void s.loadList();
  };

  const approve = async () => {
    if (s.succeeded(await s.runEntityAction(api.confirmEntity(key, id), "Approved."))) s.refreshAfterEdit();
  };

  const merge = async () => {
    if (!pick) return s.setError("Pick a thing to merge with.");
    const kept = keepName ? name : pick.displayName ?? "";
    const answer = await s.runEntityAction(api.mergeEntities(key, pick.canonicalKey ?? "", kept, id, pick.id ?? null), "Merged.");
    if (!s.succeeded(answer)) return;
    setMerging(false);
    setPick(null);
    s.refreshAfterEdit();
    s.followers.current.reloadSuggestions();
  };

  const types = offeredTypes(s.listAnswer);
  const kindOf = (t?: string) => typeLabel(t ?? "", types.find((x) => x.type === t));
  return (
    <div className="eb-entity">
      <div className="eb-actions">
        {renaming === null ? (
          <>
            <h2 className="page-heading">{name}</h2>
            <button type="button" className="btn btn-small" onClick={() => setRenaming(name)}>Rename</button>
          </>
        ) : (
          <>
            <input autoFocus aria-label="New name" value={renaming} onChange={(ev) => setRenaming(ev.target.value)} />
            <button type="button" className="btn btn-small btn-primary" disabled={s.acting} onClick={() => void saveName()}>Save</button>
            <button type="button" className="btn btn-small" onClick={() => setRenaming(null)}>Cancel</button>
          </>
        )}
        {e.userConfirmed ? <span className="chip">confirmed</span> : e.autoResolved ? <span className="chip" title={AUTO_TITLE}>auto-resolved</span> : null}
      </div>
      <div className="eb-actions">
        {e.userConfirmed ? (
          <button type="button" className="btn" disabled={s.acting} onClick={() => void removeEntity("delete")}>
            {armed === "delete" ? "Click again to delete" : "Delete"}
          </button>
        ) : (
          <>
            <button type="button" className="btn" title={APPROVE_TITLE} disabled={s.acting || reviewing} onClick={() => void approve()}>✓ Approve</button>
            <button type="button" className="btn" title={REJECT_TITLE} disabled={s.acting || reviewing} onClick={() => void removeEntity("reject")}>
              {armed === "reject" ? "Tap again to reject" : "✕ Reject"}
            </button>
            <span className="eb-divider" aria-hidden="true">|</span>
          </>
        )}
        <button type="button" className="btn" title={MERGE_TITLE} onClick={() => { setMerging(!merging); setPick(null); }}>Merge…</button>
      </div>
      {merging && (
        <div className="card eb-merge">
          <p>Merge another thing into <strong>{name}</strong>:</p>
          {!pick ? (
            <EntityPicker placeholder="Find the duplicate…" excludeKey={key} onPick={setPick} />
          ) : (
            <>
              <p><span className="chip">{pick.displayName}</span> <button type="button" className="btn-link" onClick={() => setPick(null)}>change</button></p>
              <label><input type="checkbox" checked={keepName} onChange={(ev) => setKeepName(ev.target.checked)} />
                {` Keep the name "${keepName ? name : pick.displayName ?? ""}"`}</label>
              {e.type && pick.type && e.type !== pick.type && (
                <p className="banner">
                  {`These are different kinds: "${pick.displayName}" is a ${kindOf(pick.type)}, "${name}" is a ${kindOf(e.type)}. After merging, both keep the type `}
                  <strong>{kindOf(e.type)}</strong>. Merge only if they are the same real thing.
                </p>
              )}
              <button type="button" className="btn btn-primary" disabled={s.acting} onClick={() => void merge()}>Merge them</button>
            </>
          )}
          <p className="small muted">Merging folds the other thing's memories and names into this one. Your notes are untouched.</p>
        </div>
      )}
      <EntityTabs s={s} entity={e} entityKey={key} onOpenSrc={onOpenSrc} teamRow={teamRow} />
    </div>
  );
}
