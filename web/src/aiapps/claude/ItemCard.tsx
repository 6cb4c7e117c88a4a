// One item of the user's setup: name, chips, description and, for the
// user's own files, "View" and the switch that hides it from Tavro.
import type { Actions } from "./screenActions";
import { type Artifact, isBroken, isHidden, unusedDays } from "./setupModel";
import { ScopeChip } from "./cardParts";

export function ItemCard({ item, actions, installed }: { item: Artifact; actions: Actions; installed?: boolean }) {
  const hidden = isHidden(item, actions.ignore);
  const days = unusedDays(item, actions.inventory, actions.now);
  const busy = Boolean(item.path) && actions.busyPath === item.path;
  const own = !installed && item.type !== "mcp-config";
  return (
    <div className={`card cs-item${isBroken(item) ? " cs-broken" : ""}${hidden ? " cs-hidden" : ""}`}>
      <div className="cs-line cs-wrap">
        <strong className="cs-item-name">{item.name ?? item.id}</strong>
        {!installed && <ScopeChip scope={item.scope} />}
        {isBroken(item) && <span className="chip cs-chip cs-error">broken</span>}
        {days !== null && (
          <span className="chip cs-chip cs-warn"
            title="No sign of it in this computer's Claude Code history. Runs in the cloud or on another machine do not show here.">
            not used here in {days} days
          </span>
        )}
        {hidden && <span className="chip cs-chip">hidden from Tavro</span>}
      </div>
      {item.description && <div className="small muted cs-clamp">{item.description}</div>}
      <div className="cs-line">
        {busy && <span className="muted small">working…</span>}
        <span className="cs-grow" />
        {own && item.path && (
          <>
            <button type="button" className="btn btn-small" disabled={busy} onClick={() => actions.openFile(item.path ?? "")}>View</button>
            {hidden
              ? <button type="button" className="btn btn-small" disabled={busy} onClick={() => void actions.setHidden(item, false)}>Show in Tavro</button>
              : (
                <button type="button" className="btn btn-small" disabled={busy} onClick={() => void actions.setHidden(item, true)}
                  title="Hides it from Tavro's view only. The file stays where it is and Claude keeps using it.">
                  Exclude from Tavro
                </button>
              )}
          </>
        )}
      </div>
    </div>
  );
}
