// The entities screen's pieces for many entities at once: the bulk bar, the
// share panel, the possible duplicates and the shown entity's team row.
import { useEffect, useRef } from "react";
import type { Row } from "./entityModel";
import type { EntityBrowserState } from "./useEntityBrowser";
import type { EntityReviewState } from "./useEntityReview";

const entities = (n: number) => `${n} ${n === 1 ? "entity" : "entities"}`;

export function BulkBar({ s, r }: { s: EntityBrowserState; r: EntityReviewState }) {
  const box = useRef<HTMLInputElement>(null);
  const n = r.ticked.length;
  const all = r.tickable.length > 0 && r.tickable.every((row) => r.ticked.includes(row.canonicalKey ?? String(row.id ?? "")));
  useEffect(() => {
    if (box.current) box.current.indeterminate = n > 0 && !all;
  }, [n, all]);
  if (r.reviewFilter || r.tickable.length === 0) return null;
  const unreviewed = r.tickedUnreviewed.length;
  const rowsUnreviewed = r.tickable.filter((row) => !row.userConfirmed && !row.autoResolved).length;
  const words = n > 0 ? `${n} selected${r.hasTeams ? " on this page" : ""}`
    : r.hasTeams ? `Select all ${r.tickable.length} on this page` : `Select all ${rowsUnreviewed} to review on this page`;
  const reviewButtons = unreviewed > 0 && (
    <>
      <button type="button" className="btn btn-small btn-primary" disabled={r.bulk || s.acting || r.sharing} onClick={() => void r.bulkReview(true)}>
        {r.bulk ? "Working…" : `✓ Approve ${unreviewed}`}
      </button>
      <button type="button" className="btn btn-small" disabled={r.bulk || s.acting || r.sharing} onClick={() => void r.bulkReview(false)}>✕ Reject</button>
    </>
  );
  const clear = <button type="button" className="btn btn-small" disabled={r.bulk || r.sharing} onClick={r.clearTicks}>Clear</button>;
  const anyShared = r.tickedRows.some((row) => r.sharedWith(row).length > 0);
  return (
    <div className="card eb-bulk">
      <div className="eb-actions">
        <label title={r.hasTeams ? `Select the ${r.tickable.length} entities on this page. Use Next for more.` : "Select every unapproved entity on this page"}>
          <input ref={box} type="checkbox" aria-label="Select all" checked={all} onChange={r.tickAll} /> {words}
        </label>
        {!r.hasTeams && unreviewed > 0 && <>{reviewButtons}{clear}</>}
      </div>
      {r.hasTeams && (n > 0 ? (
        <div className="eb-actions">
          {reviewButtons}
          <button type="button" className="btn btn-small" disabled={r.bulk || r.sharing} onClick={() => r.openPanel("share")}>Share with team</button>
          {anyShared && <button type="button" className="btn btn-small" disabled={r.bulk || r.sharing} onClick={() => r.openPanel("stop")}>Stop sharing</button>}
          {clear}
        </div>
      ) : (
        <p className="small muted">Tick entities to share them with a team{rowsUnreviewed > 0 ? " or approve them" : ""}.</p>
      ))}
    </div>
  );
}

export function SharePanel({ r }: { r: EntityReviewState }) {
  if (r.panel.mode === null || r.ticked.length === 0) return null;
  const stop = r.panel.mode === "stop";
  const n = r.tickedRows.length;
  return (
    <div className="card eb-share">
      <p>
        {stop ? "Stop sharing" : "Share"} {entities(n)} with{" "}
        {r.teams.length > 1 ? (
          <select aria-label="Team" value={r.panel.team === null ? "" : String(r.panel.team)}
            onChange={(e) => r.setPanel({ ...r.panel, team: r.teams.find((t) => String(t.id) === e.target.value)?.id ?? null })}>
            <option value="" disabled>Choose a team…</option>
            {r.teams.map((t) => <option key={t.id} value={String(t.id)}>{t.name}</option>)}
          </select>
        ) : <strong>{r.teams[0]?.name}</strong>}
      </p>
      <p className="small muted">{stop
        ? "They come out of what you share with this team, and new memories about them stay private."
        : "Teammates see these and the memories behind them, including anything Tavro learns about them from now on, from any of your notes or chats. Anything that looks like a password or key is always held back."}</p>
      <div className="eb-actions">
        <button type="button" className="btn btn-small btn-primary" disabled={r.sharing || r.panel.team === null} onClick={() => void r.runPanel()}>
          {r.sharing ? "Working…" : `${stop ? "Stop sharing" : "Share"} ${n}`}
        </button>
        <button type="button" className="btn btn-small" onClick={() => r.setPanel({ mode: null, team: null })}>Cancel</button>
      </div>
    </div>
  );
}

export function PossibleDuplicates({ s, r }: { s: EntityBrowserState; r: EntityReviewState }) {
  if (r.visibleSuggestions.length === 0) return <p className="muted">All caught up. Nothing to review.</p>;
  return (
    <>
      {r.visibleSuggestions.map((sg) => (
        <div key={`${sg.loserKey}:${sg.survivorKey}`} className="card">
          <p>"{sg.a}" and "{sg.b}"{sg.reason ? ` (${sg.reason})` : ""}</p>
          <div className="eb-actions">
            <button type="button" className="btn btn-small btn-primary" disabled={s.acting} onClick={() => void r.mergeSuggestion(sg)}>Merge into one</button>
            <button type="button" className="btn btn-small" onClick={() => r.keepSeparate(sg)}>Keep separate</button>
          </div>
        </div>
      ))}
    </>
  );
}

export function TeamRow({ r, entity }: { r: EntityReviewState; entity: Row }) {
  const shared = r.sharedWith(entity);
  return (
    <div className="eb-field">
      <span>Team</span>
      <div>
        <div className="eb-actions">
          {r.teams.map((t) => {
            const on = shared.includes(t.id);
            return (
              <button key={t.id} type="button" className={`btn btn-small${on ? " chip-on" : ""}`} disabled={r.sharing}
                title={on ? `Stop sharing with ${t.name}` : `Share with ${t.name}`}
                onClick={() => void r.changeShare(t.id, [entity.id], !on, entity.displayName)}>
                {on ? `✓ Shared with ${t.name}` : `Share with ${t.name}`}
              </button>
            );
          })}
        </div>
        <p className="small muted">{shared.length > 0 ? "New memories about this are shared automatically."
          : "Private to you. Sharing sends what Tavro knows about this, and anything it learns later, to that team."}</p>
      </div>
    </div>
  );
}
