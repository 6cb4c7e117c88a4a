// The bots scanned in one AI app, with tick boxes for the new ones.
import { useState } from "react";
import type { BotItem } from "./aiPicks";

type Props = { label: string; items: BotItem[]; ticked: string[]; disabled: boolean; toggle: (id: string) => void };

export function BotListPicker({ label, items, ticked, disabled, toggle }: Props) {
  const [open, setOpen] = useState(false);
  const fresh = items.filter((i) => !i.exists);
  return (
    <div className="ob-picker">
      <div className="ob-row ob-spread">
        <span>{`${fresh.filter((i) => ticked.includes(i.id)).length} of ${fresh.length} ${label} ticked`}</span>
        <button type="button" className="btn btn-link" onClick={() => setOpen((o) => !o)}>{open ? "Done" : "Review"}</button>
      </div>
      {open && (
        <div role="group" aria-label={label} className="ob-list">
          {items.map((item) => (
            <label key={item.id} className="ob-list-row">
              <input type="checkbox" disabled={disabled || !!item.exists} checked={!item.exists && ticked.includes(item.id)}
                onChange={() => toggle(item.id)} />
              <span className={item.exists ? "muted" : undefined}>{item.name ?? item.id}</span>
              {item.exists && <span className="chip">already in Tavro</span>}
            </label>
          ))}
        </div>
      )}
    </div>
  );
}
