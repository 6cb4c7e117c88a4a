// The About you step's manual profile form.
import type { ProfileForm } from "./linkedinProfile";

const FIELDS: [keyof ProfileForm, string][] = [
  ["name", "Your name"],
  ["headline", "Headline / role"],
  ["ownProducts", "Your own companies & products (comma-separated)"],
  ["employers", "Companies you've worked at (comma-separated)"],
  ["usesTools", "Tools you use (comma-separated)"],
];

export function ProfileFields({ form, change }: { form: ProfileForm; change: (form: ProfileForm) => void }) {
  return (
    <div className="ob-form">
      {FIELDS.map(([key, label]) => (
        <label key={key} className="ob-form-field">
          <span>{label}</span>
          <input className="input" value={form[key]} onChange={(e) => change({ ...form, [key]: e.target.value })} />
        </label>
      ))}
      <label className="ob-form-field ob-form-wide">
        <span>A sentence or two about you</span>
        <textarea className="textarea" placeholder="What you do and care about." value={form.summary}
          onChange={(e) => change({ ...form, summary: e.target.value })} />
      </label>
    </div>
  );
}
