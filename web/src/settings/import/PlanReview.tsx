// The review of a plan read from another app's reply: what it found, the
// start of its instructions, and tick lists of its skills, memory lines and
// understood routines. Confirming hands the ticked entries to the host.
import { useState } from "react";
import { NAME_MAX, type PlanPick, type PlanPreview, planSummary } from "./importText";

type List = keyof PlanPick;
const INSTRUCTIONS_SHOWN = 700;

type Props = {
  preview: PlanPreview;
  busy: boolean;
  name: string;
  setName?: (name: string) => void;
  onConfirm: (pick: PlanPick) => void;
  onBack: () => void;
};

export function PlanReview({ preview, busy, name, setName, onConfirm, onBack }: Props) {
  const [unticked, setUnticked] = useState<Record<List, number[]>>({ skills: [], memory: [], routines: [] });
  const { instructions, skills, memory, routines } = preview.plan;
  const offeredRoutines = routines.map((r, i) => ({ ...r, i })).filter((r) => r.understood);
  const flip = (list: List, i: number) => setUnticked((u) => ({
    ...u, [list]: u[list].includes(i) ? u[list].filter((x) => x !== i) : [...u[list], i],
  }));
  const ticked = (list: List, i: number) => !unticked[list].includes(i);
  const pick = (): PlanPick => ({
    skills: skills.map((_, i) => i).filter((i) => ticked("skills", i)),
    memory: memory.map((_, i) => i).filter((i) => ticked("memory", i)),
    routines: offeredRoutines.map((r) => r.i).filter((i) => ticked("routines", i)),
  });
  const box = (list: List, i: number, label: string, second?: string) => (
    <label key={i} className="imp-tick">
      <input type="checkbox" checked={ticked(list, i)} disabled={busy} onChange={() => flip(list, i)} />
      <span><span>{label}</span>{second && <span className="imp-dim imp-second">{second}</span>}</span>
    </label>
  );
  return (
    <div className="imp-review">
      <p>{planSummary(preview, true)}</p>
      {setName && (
        <input className="input" value={name} maxLength={NAME_MAX} placeholder="Name for the bot in Tavro"
          onChange={(e) => setName(e.target.value)} />
      )}
      {instructions !== "" && (
        <div className="imp-instructions">
          {instructions.slice(0, INSTRUCTIONS_SHOWN)}
          {instructions.length > INSTRUCTIONS_SHOWN && <div>...</div>}
        </div>
      )}
      {skills.length > 0 && (
        <fieldset className="imp-ticks"><legend>Skills</legend>{skills.map((s, i) => box("skills", i, s.name, s.what))}</fieldset>
      )}
      {memory.length > 0 && (
        <fieldset className="imp-ticks"><legend>Memory</legend>{memory.map((line, i) => box("memory", i, line))}</fieldset>
      )}
      {offeredRoutines.length > 0 && (
        <fieldset className="imp-ticks"><legend>Routines, off until you turn them on</legend>
          {offeredRoutines.map((r) => box("routines", r.i, r.name, `${r.said_as}. Saved switched off.`))}
        </fieldset>
      )}
      {preview.warnings.map((w) => <p key={w} className="imp-warn">{w}</p>)}
      <div className="imp-actions">
        <button type="button" className="btn btn-primary" disabled={busy || name.trim() === ""} onClick={() => onConfirm(pick())}>
          Confirm and add to Tavro
        </button>
        <button type="button" className="btn" onClick={onBack}>Back</button>
      </div>
    </div>
  );
}
