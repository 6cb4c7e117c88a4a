// The connected apps (MCP servers) found in the user's AI apps, with a tick
// box for each new one.
import { useState } from "react";
import type { Server } from "./aiPicks";
import { counted, list } from "../frame/answers";

type Props = { servers: Server[]; ticked: string[]; busy: boolean; toggle: (id: string) => void };

export function ConnectedAppsList({ servers, ticked, busy, toggle }: Props) {
  const [open, setOpen] = useState(false);
  const fresh = servers.filter((s) => !s.exists);
  const tickedCount = fresh.filter((s) => ticked.includes(s.id)).length;
  return (
    <div className="ob-apps">
      <div className="ob-row ob-spread">
        <span>
          {fresh.length > 0
            ? `${tickedCount} of ${counted(fresh.length, "app")} ticked`
            : `${counted(servers.length, "app")} already in Tavro`}
        </span>
        <button type="button" className="btn btn-link" onClick={() => setOpen((o) => !o)}>{open ? "Done" : "Review"}</button>
      </div>
      {open && (
        <div role="group" aria-label="Connected apps" className="ob-list">
          {servers.map((s) => {
            const needs = list(s.needs).length;
            return (
              <label key={s.id} className="ob-list-row">
                <input type="checkbox" disabled={!!s.exists || busy} checked={!s.exists && ticked.includes(s.id)}
                  onChange={() => toggle(s.id)} />
                <span className={s.exists ? "muted" : undefined}>{s.name ?? s.id}</span>
                <span className="chip">{s.from_label}{s.where ? `, ${s.where}` : ""}</span>
                {s.exists && <span className="chip">already in Tavro</span>}
                {s.disabled && <span className="chip">turned off there</span>}
                {needs > 0 && <span className="chip ob-warn">{counted(needs, "key")} to add again</span>}
                {s.from === "claude_code" && (
                  <span className="muted ob-small">Already works for bots on Claude Code. Bring it in for bots on Codex.</span>
                )}
              </label>
            );
          })}
        </div>
      )}
    </div>
  );
}
