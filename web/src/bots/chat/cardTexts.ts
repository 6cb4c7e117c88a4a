// The texts and groupings of the chat's message cards, apart from React:
// tool step groups, the brief's main part and aside, whether an inline
// choice repeats its question, the restart marker's line, the usage-limit
// card's state and the took line.
import { toolName } from "../../ui/formatting";
import { labelName } from "../data/botTexts";

export type Step = { id?: string; name?: string; label?: string; status?: string; summary?: string };
export type StepGroup = { label: string; count: number; status: string; summary: string };

export const STEP_GROUPS_SHOWN = 6;

export function stepLabel(step: Step): string {
  const name = step.name ?? "";
  const mcp = /^mcp__(.+?)__(.+)$/.exec(name);
  if (mcp) return `${toolName(name)}: ${mcp[2].replace(/[_-]/g, " ")}`;
  return labelName(step.label || name);
}

export function stepGroups(steps: Step[]): StepGroup[] {
  const groups = new Map<string, { steps: Step[] }>();
  for (const s of steps) {
    const label = stepLabel(s);
    const g = groups.get(label) ?? { steps: [] };
    g.steps.push(s);
    groups.delete(label);
    groups.set(label, g);
  }
  return [...groups.entries()].slice(-STEP_GROUPS_SHOWN).map(([label, g]) => {
    const active = [...g.steps].reverse().find((s) => s.status === "running" || s.status === "blocked");
    return {
      label,
      count: g.steps.length,
      status: (active ?? g.steps.at(-1))?.status ?? "done",
      summary: [...g.steps].reverse().find((s) => s.summary)?.summary ?? "",
    };
  });
}

const LIST_ITEM = /^\s*([-*+]|\d+[.)])\s/;

function joinLines(lines: string[]): string {
  let out = "";
  lines.forEach((line, i) => {
    if (i > 0) out += LIST_ITEM.test(line) && LIST_ITEM.test(lines[i - 1]) ? "\n" : "\n\n";
    out += line;
  });
  return out;
}

/** The brief's main part and its "heads up" aside. */
export function briefParts(brief: string): { main: string; aside: string } {
  const lines = brief.split("\n").map((l) => l.trimEnd()).filter((l) => l.trim() !== "");
  const aside = lines.filter((l) => /^\s*\**\s*heads up/i.test(l));
  return { main: joinLines(lines.filter((l) => !aside.includes(l))), aside: joinLines(aside) };
}

const plain = (t: string) => t.toLowerCase().replace(/[^a-z0-9]+/g, " ").trim();

/** Whether the brief already asks the question, so the buttons stand without it. */
export function questionInBrief(brief: string, question: string): boolean {
  if (brief.trim().endsWith("?")) return true;
  const q = plain(question);
  return q !== "" && ` ${plain(brief)} `.includes(` ${q} `);
}

export type MarkerData = { reason?: string; how?: string; carried?: number; model?: string; tokens?: number };

export function markerText(d: MarkerData): { text: string; tip: string | null } {
  const n = d.carried ?? 0;
  const carried = n === 1 ? " I kept the last message in mind." : n > 1 ? ` I kept the last ${n} messages in mind.` : "";
  let text: string;
  if (d.reason === "moved") {
    const how =
      d.how === "handover" ? " It brought the goal, decisions and last few turns along."
        : d.how === "resume" ? " Same conversation, picked up where it was." : carried;
    text = `Moved to ${d.model || "another account"}.${how}`;
  } else if (d.reason === "model") text = `Switched to ${d.model || "another model"}.${carried}`;
  else if (d.reason === "account") text = `Continued on ${d.model || "another account"}, a fresh session on that account.${carried}`;
  else text = `Fresh start.${carried}`;
  let tip: string | null = null;
  if (d.reason === "rotated") {
    const k = typeof d.tokens === "number" ? ` (${Math.round(d.tokens / 1000)}k tokens)` : "";
    tip = `The previous session got too long${k}, so this reply started a new one with the latest messages handed over.`;
  } else if (d.reason === "lost")
    tip = "The previous session could not be reopened, so this reply started a new one with the latest messages handed over.";
  return { text, tip };
}

export type LimitData = {
  error?: { message?: string; hint?: string; failover?: { from?: string; to?: string } };
  retry_at?: number;
  retry_known?: boolean;
  retry_cancelled?: boolean;
  retried?: boolean;
  resumed_at?: number;
};

export type LimitView =
  | { form: "done"; line: string }
  | { form: "card"; retrying: boolean; line: string };

export function limitView(d: LimitData, retryTime: (at: number) => string, clock: (at: number) => string): LimitView {
  const retrying = Boolean(d.retry_at) && !d.retry_cancelled && !d.retried;
  const failover = d.error?.failover;
  if (d.retried || (failover && retrying)) {
    const line = failover
      ? `${failover.from} hit its plan limit. Continued on ${failover.to}.`
      : `Hit the plan limit, picked it up again${d.resumed_at ? ` at ${clock(d.resumed_at)}` : ""}.`;
    return { form: "done", line };
  }
  const when = d.retry_at ? retryTime(d.retry_at) : "";
  const line = retrying
    ? d.retry_known === false
      ? `Reset time unknown. I'll try again at ${when}, and keep trying.`
      : `Paused until ${when}, I'll pick it up then.`
    : d.retry_cancelled ? "Won't resume by itself. Try again when you're ready." : (d.error?.hint ?? "");
  return { form: "card", retrying, line };
}

const AI_NAMES: Record<string, string> = {
  codex: "ChatGPT", grok: "Grok", grok_acp: "Grok", antigravity: "Antigravity", gemini_cli: "Gemini CLI",
};

/** milliseconds -> "12s", "3m 5s", "2h 10m" or "2h". */
export function formatDuration(ms: unknown): string {
  if (typeof ms !== "number" || !Number.isFinite(ms)) return "";
  const s = Math.round(ms / 1000);
  if (s < 60) return `${s}s`;
  if (s < 3600) return `${Math.floor(s / 60)}m ${s % 60}s`;
  const m = Math.floor((s % 3600) / 60);
  return m ? `${Math.floor(s / 3600)}h ${m}m` : `${Math.floor(s / 3600)}h`;
}

export function tookLine(d: { took_ms?: number; ai?: string; account?: { label?: string } }): { text: string; tip: string } | null {
  const label = [AI_NAMES[d.ai ?? ""], d.account?.label].filter(Boolean).join(" · ");
  const took = typeof d.took_ms === "number" && d.took_ms >= 1000 ? `took ${formatDuration(d.took_ms)}` : "";
  if (!took && !label) return null;
  return {
    text: [took, label ? `on ${label}` : ""].filter(Boolean).join(" · "),
    tip: label ? `Answered by ${label}` : "From start to finished reply",
  };
}

/** "Thought for 12s" or "Thought for 1m 5s". */
export function thoughtFor(ms: unknown): string {
  const s = Math.max(1, Math.round((typeof ms === "number" && Number.isFinite(ms) ? ms : 0) / 1000));
  return s < 60 ? `Thought for ${s}s` : `Thought for ${Math.floor(s / 60)}m ${s % 60}s`;
}

const TITLE_MARK = /\[\[\s*title\s*:[^\]]*\]\]\s*/gi;
export const copyText = (text: string) => text.replace(TITLE_MARK, "").trim();

const MEDIA_PATH = /(^|[\s(])((?:~|\/)[^\s)]*\.(?:mp4|mov|m4v|webm|png|jpe?g|gif|webp))\b/gi;
/** Local media paths in a finished reply read as their file name in bold, as the tiles show the file. */
export const boldMediaPaths = (text: string) =>
  text.replace(MEDIA_PATH, (_all, lead: string, path: string) => `${lead}**${path.split("/").pop()}**`);
