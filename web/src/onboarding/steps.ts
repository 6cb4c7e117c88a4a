// The onboarding's steps in their fixed order: the position is what the
// initial step and the "next" move count in.
export const STEPS = [
  { id: "connect", bar: "Connect your AI" },
  { id: "linkedin", bar: "About you" },
  { id: "website", bar: "Your company" },
  { id: "access", bar: "Your files" },
  { id: "mode", bar: null },
  { id: "brain", bar: null },
  { id: "ai", bar: null },
] as const;

export type StepId = (typeof STEPS)[number]["id"];

export const LAST_POSITION = STEPS.length - 1;
export const AI_PICKS_POSITION = 6;
export const BAR_STEPS = STEPS.filter((s) => s.bar !== null);
export const LAST_BAR_INDEX = BAR_STEPS.length - 1;

/** The position of a step; an id not in the list counts as position 0. */
export function positionOf(id: string): number {
  const at = STEPS.findIndex((s) => s.id === id);
  return at < 0 ? 0 : at;
}

/** The initial step as a position; anything that names no step is a fresh start (0). */
export function startPosition(initialStep: unknown): number {
  const n = Number(initialStep);
  return Number.isInteger(n) && n > 0 && n <= LAST_POSITION ? n : 0;
}

/** The first history: a fresh start opens on the AI picks, any other start on its position. */
export function initialHistory(start: number): number[] {
  return [start === 0 ? AI_PICKS_POSITION : start];
}

export function barIndexOf(position: number): number | null {
  return STEPS[position]?.bar ? position : null;
}

/** The highest bar index reached once `position` is the current step. */
export function nextReached(reached: number, position: number): number {
  const index = barIndexOf(position);
  return index === null ? LAST_BAR_INDEX : Math.max(reached, index);
}
