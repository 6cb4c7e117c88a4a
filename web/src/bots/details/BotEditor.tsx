// The editor of a bot's name, role, permission level and instructions.
import { useState } from "react";
import { BotPermissionLevels, type Level, levelOf, type Permissions } from "./detailsModel";

export type Edited = { name: string; role: string; level: Level; instructions: string };
type Props = {
  bot: { name: string; role?: string; permissions?: Permissions; instructions?: string };
  instructions: string | undefined;
  onPreview: (e: Edited) => void;
  onCancel: () => void;
  onSave: (e: Edited) => void;
};

export function BotEditor({ bot, instructions, onPreview, onCancel, onSave }: Props) {
  const [e, setE] = useState<Edited>({
    name: bot.name, role: bot.role ?? "", level: levelOf(bot.permissions).key, instructions: instructions ?? bot.instructions ?? "",
  });
  const change = (patch: Partial<Edited>) => {
    const next = { ...e, ...patch };
    setE(next);
    onPreview(next);
  };
  const level = BotPermissionLevels.find((l) => l.key === e.level)!;
  return (
    <form className="bd-editor" onSubmit={(ev) => { ev.preventDefault(); onSave(e); }}>
      <label>Name <input value={e.name} maxLength={40} onChange={(ev) => change({ name: ev.target.value })} /></label>
      <label>What it does <input value={e.role} maxLength={120} onChange={(ev) => change({ role: ev.target.value })} /></label>
      <p className="bd-hint">The mark is made from the team (its shape) and the job (the cut-out), so it updates when you rename the bot.</p>
      <fieldset className="bd-levels">
        <legend>What it may do</legend>
        <div className="bd-segments" role="radiogroup" aria-label="What it may do">
          {BotPermissionLevels.map((l) => (
            <button key={l.key} type="button" role="radio" aria-checked={e.level === l.key} className={e.level === l.key ? "on" : ""}
              onClick={() => change({ level: l.key })}>{l.name}</button>
          ))}
        </div>
        <p className="bd-hint">{level.description}</p>
      </fieldset>
      <label>Instructions <textarea rows={8} value={e.instructions} onChange={(ev) => change({ instructions: ev.target.value })} /></label>
      <div className="bd-buttons">
        <button type="button" className="btn" onClick={onCancel}>Cancel</button>
        <button type="submit" className="btn btn-primary">Save</button>
      </div>
    </form>
  );
}
