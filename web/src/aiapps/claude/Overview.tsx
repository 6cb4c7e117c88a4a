// The Overview tab: the undo offer, the three counters, the fixes, the
// plugins and the user's own items by type.
import { FixesSection } from "./FixesSection";
import { ItemCard } from "./ItemCard";
import { PluginsSection } from "./PluginsSection";
import { costLine, pluginsCounter, type UndoOffer, undoLine } from "./pluginsModel";
import type { Actions } from "./screenActions";
import { type Artifact, ITEM_TYPES, firstRunItem, groupTokenSum, itemType, kTokens, list, tokenFormat } from "./setupModel";

type Props = {
  actions: Actions; ownItems: Artifact[]; undo: UndoOffer | null; setUndo: (offer: UndoOffer | null) => void;
  openTab: (tab: string) => void; rescan: React.ReactNode;
};

export function Overview({ actions, ownItems, undo, setUndo, openTab, rescan }: Props) {
  const inventory = actions.inventory;
  const plugins = pluginsCounter(list(inventory.plugins));
  const fixes = list(inventory.actions).length;
  const undoSwitch = async (offer: UndoOffer) => {
    if (await actions.switchPlugins(offer.keys, !offer.on)) setUndo(null);
  };
  return (
    <div className="cs-overview">
      {undo && (
        <div className="card cs-line cs-undo">
          <span className="cs-grow">{undoLine(undo)}</span>
          <button type="button" className="btn btn-small" disabled={actions.busyPlugin !== null} onClick={() => void undoSwitch(undo)}>Undo</button>
          <button type="button" className="btn btn-small" aria-label="Close" onClick={() => setUndo(null)}>✕</button>
        </div>
      )}
      <div className="cs-counters">
        <Counter value={`~${tokenFormat(inventory.cost?.total ?? 0)}`} label="tokens before you type" line={costLine(inventory.cost)} />
        <Counter value={plugins.value.toLocaleString()} label={plugins.label} line={plugins.line} />
        <Counter value={fixes.toLocaleString()} label={fixes === 1 ? "thing worth fixing" : "things worth fixing"}
          line={fixes > 0 ? "Biggest wins first, below." : "Your setup looks lean."} />
      </div>
      <FixesSection actions={actions} onGroupSwitched={setUndo} />
      <PluginsSection actions={actions} />
      <section className="cs-section">
        <h3>Your setup</h3>
        <p className="muted small">Everything you made yourself. Open a card to browse it.</p>
        {ownItems.length <= 1 ? <FirstRun item={firstRunItem(ownItems)} actions={actions} rescan={rescan} /> : (
          <div className="cs-type-grid">
            {ITEM_TYPES.map((t) => {
              const items = ownItems.filter((a) => a.type === t.type);
              if (items.length === 0) return null;
              const sum = groupTokenSum(t.type, items);
              return (
                <button key={t.type} type="button" className="card cs-type-card" onClick={() => openTab(t.type)}>
                  <span className="cs-type-icon" aria-hidden="true">{t.icon}</span>
                  <strong>{t.label}</strong> <span className="muted">{items.length.toLocaleString()}</span>
                  <span className="small muted">{t.blurb}</span>
                  {sum > 0 && <span className="small">~{kTokens(sum)} tok{t.type === "memory" ? ", each in its own project" : " every session"}</span>}
                </button>
              );
            })}
            {otherTypes(ownItems).map((type) => (
              <div key={type} className="card cs-type-card">
                <span className="cs-type-icon" aria-hidden="true">•</span>
                <strong>{type}</strong> <span className="muted">{ownItems.filter((a) => a.type === type).length.toLocaleString()}</span>
              </div>
            ))}
          </div>
        )}
      </section>
    </div>
  );
}

// Types the screen has no tab for still get a card, so nothing found goes unshown.
function otherTypes(items: Artifact[]): string[] {
  return [...new Set(items.map((a) => a.type ?? "").filter((type) => type && !itemType(type)))];
}

function Counter({ value, label, line }: { value: string; label: string; line: string }) {
  return (
    <div className="card cs-counter">
      <strong className="cs-counter-value">{value}</strong>
      <div>{label}</div>
      <div className="small muted">{line}</div>
    </div>
  );
}

function FirstRun({ item, actions, rescan }: { item: Artifact | undefined; actions: Actions; rescan: React.ReactNode }) {
  return (
    <div className="card cs-first-run">
      <strong>This is where your Claude setup comes to life</strong>
      <p className="small muted">
        Your own agents, commands, memory files and connectors show up here, ahead of anything you installed. Add some in Claude, then rescan to see them.
      </p>
      {item && (
        <>
          <div className="section-label">The one thing we found</div>
          <ItemCard item={item} actions={actions} />
        </>
      )}
      {rescan}
    </div>
  );
}
