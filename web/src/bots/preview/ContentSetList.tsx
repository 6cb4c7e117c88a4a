// The sets of content (posts and similar) that wait for review: one line per
// set with its bot and how many pieces wait. Draws nothing for an empty list.
import type { ShowToast } from "../useToast";

type Set = { id: string; bot?: { id?: string; name?: string } | string; name?: string; waiting?: number };

export type ContentSetListProps = {
  sets: Set[];
  settling: ReadonlySet<string>;
  done: boolean;
  reload: () => void;
  onAct: () => void;
  onOpenBot: (id: string) => void;
  toast: ShowToast;
};

export function ContentSetList({ sets, settling, done, onOpenBot }: ContentSetListProps) {
  if (sets.length === 0) return null;
  return (
    <ul className={`pv-sets${done ? " done" : ""}`}>
      {sets.map((s) => {
        const bot = typeof s.bot === "string" ? { id: s.bot, name: "" } : (s.bot ?? {});
        return (
          <li key={s.id} className={settling.has(s.id) ? "settling" : undefined}>
            <span className="pv-set-name">{s.name || "Posts"}</span>
            {bot.name && <span className="pv-set-bot"> · {bot.name}</span>}
            {(s.waiting ?? 0) > 0 && <span className="pv-set-count"> · {s.waiting} waiting</span>}
            {bot.id && <button type="button" className="btn-link" onClick={() => onOpenBot(bot.id!)}>Open chat</button>}
          </li>
        );
      })}
    </ul>
  );
}
