// One item a local scan found: its tick box, badges, role and counts, and a
// fold-out with the start of its text and what is left behind.
import { useState } from "react";
import { type FoundItem, counted, itemCounts, previewCut, roleLine, secretsBadge, secretsRemovedText } from "./importText";

export function FoundRow({ item, ticked, toggle }: { item: FoundItem; ticked: boolean; toggle: () => void }) {
  const [open, setOpen] = useState(false);
  const secrets = (item.secrets ?? 0) > 0 ? secretsBadge(item) : null;
  const counts = itemCounts(item);
  const extra = item.extra_files ?? 0;
  return (
    <div className="imp-item">
      <label className="imp-tick">
        <input type="checkbox" checked={!item.exists && ticked} disabled={!!item.exists} onChange={toggle} />
        <span className="imp-name">{item.name}</span>
      </label>
      <span className="imp-badges">
        <span className="chip-tag">{item.kind === "skill" ? "Skill" : "Agent"}</span>
        {item.exists && <span className="chip-tag">Already here</span>}
        {item.fresh && <span className="chip-tag">Never set up</span>}
        {secrets && <span className="chip-tag imp-warn-tag" title={secrets.kinds}>{secrets.text}</span>}
      </span>
      {roleLine(item) !== "" && <p className="imp-dim">{roleLine(item)}</p>}
      {counts !== "" && <p className="imp-dim">{counts}</p>}
      <button type="button" className="btn-link" aria-expanded={open} onClick={() => setOpen((o) => !o)}>{open ? "Hide" : "Review"}</button>
      {open && (
        <div className="imp-fold">
          <div className="imp-preview">
            {item.preview ?? ""}
            {previewCut(item) && <div>...</div>}
          </div>
          {extra > 0 && <p className="imp-dim">{`${counted(extra, "extra file")} next to this skill (scripts, notes) are not copied.`}</p>}
          {secrets && <p className="imp-warn">{secretsRemovedText(item)}</p>}
        </div>
      )}
    </div>
  );
}
