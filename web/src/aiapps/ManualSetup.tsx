// The manual setup: one entry per app, the text to paste and a copy button.
import { useState } from "react";
import { type McpSetup, onWindows, setupEntries } from "./manualSetup";
import { useCopied } from "./useCopied";

export function ManualSetup(props: McpSetup) {
  const entries = setupEntries(props, onWindows());
  const [selected, setSelected] = useState(entries[0].id);
  const [copied, copy] = useCopied(1200);
  const entry = entries.find((e) => e.id === selected) ?? entries[0];
  return (
    <div className="manual-setup">
      <div className="choice-grid">
        {entries.map((e) => (
          <button key={e.id} type="button" className="btn" aria-pressed={e.id === entry.id} onClick={() => setSelected(e.id)}>{e.name}</button>
        ))}
      </div>
      <div className="row">
        <strong>{entry.name}</strong> <span className="mono small">{entry.kind}</span>
        <button type="button" className="btn" onClick={() => copy(entry.id, entry.text)}>{copied === entry.id ? "Copied" : "Copy setup"}</button>
      </div>
      <pre className="mono setup-text" style={{ maxHeight: 170, overflow: "auto" }}>{entry.text || "Connect setup unavailable."}</pre>
      {entry.hint && <p className="muted small">{entry.hint}</p>}
    </div>
  );
}
