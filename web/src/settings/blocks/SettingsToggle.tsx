// The small parts every settings page is drawn with. The class names are the
// ones the settings search looks for when it scrolls to a setting.
import type { ReactNode } from "react";

export function SettingsToggle({ on, onChange, label, disabled = false }: {
  on: boolean;
  onChange: (on: boolean) => void;
  label: string;
  disabled?: boolean;
}) {
  return (
    <button type="button" role="switch" aria-checked={on} aria-label={label} disabled={disabled}
      className={on ? "b-toggle on" : "b-toggle"} onClick={() => onChange(!on)}>
      <span className="b-toggle-knob" aria-hidden="true" />
    </button>
  );
}

export function BlockLabel({ children }: { children: ReactNode }) {
  return <div className="b-label">{children}</div>;
}

export function SettingsRow({ title, line, children }: { title: ReactNode; line?: ReactNode; children?: ReactNode }) {
  return (
    <div className="b-row">
      <div className="b-row-text">
        <div className="b-row-title">{title}</div>
        {line !== undefined && line !== null && line !== "" && <div className="b-row-line">{line}</div>}
      </div>
      {children !== undefined && <div className="b-row-end">{children}</div>}
    </div>
  );
}

export type SegmentOption<T extends string> = { value: T; label: string };

/** A row of radio buttons drawn as one segmented control. */
export function Segmented<T extends string>({ label, value, options, onChoose, disabled = false }: {
  label: string;
  value: T | null;
  options: SegmentOption<T>[];
  onChoose: (value: T) => void;
  disabled?: boolean;
}) {
  return (
    <div className="b-seg" role="radiogroup" aria-label={label}>
      {options.map((o) => (
        <button key={o.value} type="button" role="radio" aria-checked={o.value === value} disabled={disabled}
          className={o.value === value ? "on" : ""} onClick={() => onChoose(o.value)}>
          {o.label}
        </button>
      ))}
    </div>
  );
}

/** A radio choice with a title and a description, as a list of them reads. */
export function SettingsChoice({ title, badge, line, chosen, onChoose, name, disabled = false }: {
  title: string;
  badge?: string;
  line: string;
  chosen: boolean;
  onChoose: () => void;
  name: string;
  disabled?: boolean;
}) {
  return (
    <label className={chosen ? "b-choice on" : "b-choice"}>
      <input type="radio" name={name} checked={chosen} disabled={disabled} onChange={onChoose} />
      <span className="b-choice-text">
        <span className="t">{title}{badge && <span className="b-tag">{badge}</span>}</span>
        <span className="d">{line}</span>
      </span>
    </label>
  );
}

export function SettingsPage({ title, lede, children }: { title: string; lede?: string; children: ReactNode }) {
  return (
    <div className="b-page">
      <h2>{title}</h2>
      {lede && <p className="b-lede">{lede}</p>}
      {children}
    </div>
  );
}
