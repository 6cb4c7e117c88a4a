// What the Automations tab reads from each status, the cadence a typed value
// commits to, and the relative time of a last run.
import { isNumber, isObject } from "./answers";

export type BuildState = { phase: string; currentFile?: unknown; done?: unknown; total?: unknown };
export type DictationSource = { found?: unknown; label?: unknown };

export const PHASE_LABELS: Record<string, string> = {
  running: "Running", paused: "Paused", error: "Stopped", done: "Up to date",
};
export const phaseLabel = (phase: string) => PHASE_LABELS[phase] ?? "Idle";

/** A cadence in days from a status: the number, or the card's default when it is 0 or unreadable. */
export function cadenceFrom(value: unknown, fallback: number): number {
  const days = Number(value);
  return Number.isFinite(days) && days !== 0 ? days : fallback;
}

/** The days a typed cadence commits to: rounded, the default for 0 or no number, and at least 1. */
export function commitCadence(typed: unknown, fallback: number): number {
  const text = typeof typed === "string" ? typed.trim() : typed;
  const value = text === "" || text === null || text === undefined ? NaN : Number(text);
  const days = Number.isFinite(value) && Math.round(value) !== 0 ? Math.round(value) : fallback;
  return Math.max(1, days);
}

export function buildHint(build: BuildState): string | null {
  if (build.phase !== "running") return null;
  if (typeof build.currentFile === "string" && build.currentFile !== "") return `Reading ${build.currentFile}…`;
  const count = (v: unknown) => (isNumber(v) ? v : 0);
  return `${count(build.done)} of ${count(build.total)} files`;
}

export function dictationHint(sources: unknown): string {
  const found = isObject(sources)
    ? Object.entries(sources as Record<string, DictationSource>)
      .filter(([, s]) => isObject(s) && s.found === true)
      .map(([id, s]) => (typeof s.label === "string" && s.label !== "" ? s.label : id))
    : [];
  if (found.length === 0) return "No dictation app detected yet (Wispr Flow or Willow Voice). Connect one in Connections.";
  return `Detected: ${found.join(", ")}.`;
}

export const everyDays = (days: number) => (days === 1 ? "day" : `${days} days`);

const unit = (count: number, name: string) => `${count} ${name}${count === 1 ? "" : "s"} ago`;

/** "just now", "5 minutes ago" and so on; none for no time, 0, or anything but a finite number. */
export function relativeAgo(value: unknown, now: number = Date.now()): string | null {
  if (!isNumber(value) || value === 0) return null;
  const age = now - value;
  const seconds = Math.round(age / 1000);
  if (age < 0 || seconds < 45) return "just now";
  const minutes = Math.round(seconds / 60);
  if (minutes < 60) return unit(minutes, "minute");
  const hours = Math.round(minutes / 60);
  if (hours < 24) return unit(hours, "hour");
  const days = Math.round(hours / 24);
  if (days < 30) return unit(days, "day");
  const months = Math.round(days / 30);
  if (months < 12) return unit(months, "month");
  return unit(Math.round(months / 12), "year");
}

/** Why a change did not go through, from its failure answer. */
export function changeFailure(answer: unknown): string {
  const error = isObject(answer) && typeof answer.error === "string" ? answer.error : "";
  if (error === "brain_offline" || (isObject(answer) && answer.unavailable === true && !error)) {
    return "Tavro's engine is not running right now, so this was not changed. Try again in a moment.";
  }
  return error ? `This was not changed: ${error}` : "This was not changed. Try again.";
}
