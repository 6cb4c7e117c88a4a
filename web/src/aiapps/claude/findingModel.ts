// How a finding is drawn: the card form and label its kind gives, the age of
// a shadowed copy against the loaded one, and the times and shares it shows.
import type { Artifact, Finding } from "./setupModel";

export type CardForm = "shadowed" | "drifted" | "broken" | "cost" | "broad" | "overlap" | "contradiction" | "plain";
export type Tone = "warn" | "muted" | "line";
export type CardShape = { form: CardForm; label: string; severity: string; tone?: Tone };

export const findingKind = (finding: Finding) => finding.kind ?? finding.type ?? "";

export function cardShape(finding: Finding): CardShape {
  const warn = finding.severity === "warn";
  const own = finding.severity ?? "";
  switch (findingKind(finding)) {
    case "shadowed": return { form: "shadowed", label: warn ? "Shadowed · edits ignored" : "Shadowed · harmless duplicate", severity: own };
    case "drift": return { form: "drifted", label: "Drifted copy · differs here", severity: finding.severity ?? "warn" };
    case "broken": return { form: "broken", label: warn ? "Broken · not loading" : "Broken · cosmetic", severity: own };
    case "bloat": return { form: "cost", label: "Always loaded · token cost", severity: "low" };
    case "overbroad": return { form: "broad", label: "Too broad · triggers wrong", severity: "low" };
    case "overlap": return { form: "overlap", label: "Overlap · you decide", severity: "low" };
    case "contradiction": return { form: "contradiction", label: "Contradiction · your call", severity: finding.severity ?? "warn" };
    case "memory-overflow": return { form: "plain", label: "Memory cut off", severity: own, tone: "warn" };
    case "heavy-descriptions": return { form: "plain", label: "Long descriptions", severity: own, tone: "muted" };
    default: return { form: "plain", label: findingKind(finding), severity: own, tone: "line" };
  }
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

export function relativeTime(at: number | null | undefined, now: number): string {
  if (!at) return "";
  const age = now - at;
  if (age < 90_000) return "just now";
  if (age < HOUR) return `${Math.floor(age / MINUTE)}m ago`;
  if (age < DAY) return `${Math.floor(age / HOUR)}h ago`;
  if (age < 30 * DAY) return `${Math.floor(age / DAY)}d ago`;
  if (age < 360 * DAY) return `${Math.floor(age / (30 * DAY))}mo ago`;
  return `${Math.floor(age / (360 * DAY))}y ago`;
}

export function passNote(passAt: number | undefined, now: number): string {
  return passAt ? `Found in the last local pass, ${relativeTime(passAt, now)}.` : "Found in a previous local pass.";
}

export function shareText(pct: number): string {
  return pct < 1 ? "<1%" : `${pct.toFixed(1)}%`;
}

// The copy that loads sets the clock the other copies are measured against.
export function loadedCopyTime(rows: Artifact[]): number | undefined {
  return (rows.find((r) => r.isWinner) ?? rows[0])?.mtime;
}

export type AgeNote = { text: string; newer: boolean };

export function ageNote(mtime: number | undefined, loaded: number | undefined): AgeNote | null {
  if (typeof mtime !== "number" || typeof loaded !== "number") return null;
  const days = Math.round((mtime - loaded) / DAY);
  if (days === 0) return null;
  const n = Math.abs(days);
  const span = `${n} ${n === 1 ? "day" : "days"}`;
  return days > 0 ? { text: `⚠ ${span} newer than the loaded copy`, newer: true } : { text: `${span} older than the loaded copy`, newer: false };
}
