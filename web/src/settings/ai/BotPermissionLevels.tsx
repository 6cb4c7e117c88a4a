// What one bot may do: three levels, kept in the bot's permissions.level.
// The other members of the permissions object belong to other settings and
// travel along unchanged with every level change.
import { useState } from "react";
import type { BotsCall } from "../../bots/threadActions";
import { Segmented } from "../SettingsToggle";
import { messageOf } from "./aiFormats";

export const PERMISSION_LEVELS = [
  { value: "read_only", label: "Look only", line: "Reads files and apps. Never changes anything." },
  { value: "standard", label: "Standard", line: "Reads, and writes files in its own folder. Asks before anything else." },
  { value: "trusted", label: "Trusted", line: "Can also run commands on this computer. Still asks before sending anything." },
] as const;

export type PermissionLevel = (typeof PERMISSION_LEVELS)[number]["value"];
type Permissions = { level?: unknown; [member: string]: unknown } | null | undefined;

/** The level a bot is shown and edited with: standard unless it names one of the three. */
export function permissionLevel(permissions: Permissions): PermissionLevel {
  const level = permissions?.level;
  return PERMISSION_LEVELS.some((l) => l.value === level) ? (level as PermissionLevel) : "standard";
}

export function levelPatch(permissions: Permissions, level: PermissionLevel) {
  return { permissions: { ...(permissions ?? {}), level } };
}

export function BotPermissionLevels({ bot, call, onChanged }: {
  bot: { id: string; permissions?: Permissions };
  call: BotsCall;
  onChanged?: () => void;
}) {
  const [level, setLevel] = useState<PermissionLevel>(permissionLevel(bot.permissions));
  const [error, setError] = useState<string | null>(null);
  const [shownFor, setShownFor] = useState(bot);
  if (shownFor !== bot) {
    setShownFor(bot);
    setLevel(permissionLevel(bot.permissions));
  }
  const choose = async (next: PermissionLevel) => {
    const before = level;
    setError(null);
    setLevel(next);
    try {
      const answer = await call("bots_update", { id: bot.id, patch: levelPatch(bot.permissions, next) });
      // Only a bot that comes back with the new level has it.
      if (answer?.bot?.permissions?.level !== next) {
        setLevel(before);
        setError("The new level was not saved.");
        return;
      }
      onChanged?.();
    } catch (e) {
      setLevel(before);
      setError(messageOf(e));
    }
  };
  return (
    <div className="ai-levels">
      <h4>What it may do</h4>
      <Segmented label="What it may do" value={level} options={[...PERMISSION_LEVELS]} onChoose={(v) => void choose(v)} />
      <p className="b-hint">{PERMISSION_LEVELS.find((l) => l.value === level)?.line}</p>
      {error && <p className="b-error" role="alert">{error}</p>}
    </div>
  );
}
