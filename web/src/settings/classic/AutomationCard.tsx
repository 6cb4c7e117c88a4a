// One automation: its name and description, its control, an optional hint,
// why its last change failed, and when it last ran.
import { type ReactNode, useEffect, useState } from "react";
import { commitCadence, relativeAgo } from "./automations";

export function AutomationCard({ name, description, control, hint, failure, lastRun }: {
  name: string;
  description: string;
  control: ReactNode;
  hint?: string | null;
  failure?: string | null;
  lastRun?: unknown;
}) {
  return (
    <div className="cl-card au-card" aria-label={name} role="group">
      <div className="au-head">
        <div className="au-text">
          <strong>{name}</strong>
          <span className="muted">{description}</span>
        </div>
        <div className="au-control">{control}</div>
      </div>
      {hint && <p className="muted au-hint">{hint}</p>}
      {failure && <p className="au-failure" role="alert">{failure}</p>}
      <p className="muted au-last">{`Last run: ${relativeAgo(lastRun) ?? "not yet"}`}</p>
    </div>
  );
}

export function AutomationSwitch({ on, label, disabled, onChange }: {
  on: boolean;
  label: string;
  disabled: boolean;
  onChange: () => void;
}) {
  return (
    <button type="button" role="switch" aria-checked={on} aria-label={label} title={label} disabled={disabled}
      className="switch" data-on={on ? "true" : "false"} onClick={onChange} />
  );
}

export function ConnectedChip({ connected }: { connected: boolean }) {
  return <span className={connected ? "chip chip-on" : "chip"}>{connected ? "Connected" : "Not connected"}</span>;
}

/** "Every [n] days": typing changes only the field; leaving it or Enter commits a changed value. */
export function CadenceField({ label, days, fallback, max, disabled, onCommit }: {
  label: string;
  days: number;
  fallback: number;
  max?: number;
  disabled: boolean;
  onCommit: (days: number) => void;
}) {
  const [typed, setTyped] = useState(String(days));
  useEffect(() => setTyped(String(days)), [days]);
  // Enter commits, and the blur that may follow then finds nothing new to send.
  const commit = () => {
    if (typed === String(days)) return;
    const next = commitCadence(typed, fallback);
    setTyped(String(next));
    onCommit(next);
  };
  return (
    <label className="au-cadence">
      Every
      <input type="number" min={1} max={max} aria-label={label} value={typed} disabled={disabled}
        onChange={(e) => setTyped(e.target.value)} onBlur={commit}
        onKeyDown={(e) => e.key === "Enter" && commit()} />
      days
    </label>
  );
}
