// The work a run handed to other bots: each delegation's state, its line
// and the group's summary.
import { stepLabel } from "./cardTexts";

export type Delegation = {
  run_id?: string;
  bot?: { id?: string; name?: string; [k: string]: unknown };
  ask?: string;
  answer?: string;
  status?: string;
  approvals?: { id: string; title?: string }[];
  step?: { name?: string; label?: string } | null;
  error?: string | null;
  started_at?: number | null;
  ended_at?: number | null;
};

export type DelegationState = "needs" | "working" | "queued" | "done" | "failed" | "paused" | "stopped";

export const STATE_LABELS: Record<DelegationState, string> = {
  queued: "Queued", working: "Working", needs: "Needs you", done: "Done", failed: "Failed", stopped: "Stopped", paused: "Paused",
};

export function delegationState(d: Delegation): DelegationState {
  if (d.approvals?.length) return "needs";
  switch (d.status) {
    case "working": return "working";
    case "queued": return "queued";
    case "done": return "done";
    case "error": return "failed";
    case "waiting_limit": return "paused";
    default: return "stopped";
  }
}

const firstLine = (text: string) => text.split("\n").map((l) => l.trim()).find(Boolean) ?? "";
const plainLine = (text: string) =>
  firstLine(text.replace(/\[\[[^\]]*\]\]/g, "")).replace(/\[([^\]]*)\]\([^)]*\)/g, "$1").replace(/[*_`#>]+/g, "").trim();

export function delegationLine(d: Delegation): string {
  const state = delegationState(d);
  if (state === "needs") {
    const list = d.approvals ?? [];
    return list.length === 1 ? `Wants your OK: ${list[0].title ?? ""}` : `${list.length} things need your OK`;
  }
  if (state === "working") return d.step ? stepLabel(d.step) : "On it";
  if (state === "queued") return "Waiting to start";
  if (state === "done") return plainLine(d.answer ?? "") || "Finished, with no written answer";
  if (state === "failed") return d.error ? `Did not finish: ${firstLine(d.error)}` : "Did not finish";
  if (state === "paused") return "Paused at a usage limit";
  return "Stopped before it finished";
}

const COUNTS: [DelegationState[], (n: number) => string][] = [
  [["needs"], (n) => `${n} ${n === 1 ? "needs" : "need"} you`],
  [["working"], (n) => `${n} working`],
  [["queued"], (n) => `${n} queued`],
  [["done"], (n) => `${n} done`],
  [["failed"], (n) => `${n} did not finish`],
  [["stopped", "paused"], (n) => `${n} stopped`],
];

export function groupSummary(list: Delegation[]): string {
  const states = list.map(delegationState);
  return COUNTS.map(([kinds, text]) => {
    const n = states.filter((s) => kinds.includes(s)).length;
    return n ? text(n) : "";
  }).filter(Boolean).join(", ");
}

export const isActive = (d: Delegation) => ["needs", "working", "queued"].includes(delegationState(d));
