// Lenient reads of command answers, as the onboarding screens take them.
import type { Answer } from "../../api/commandCall";

/** A save that did not happen: an answer with `ok` false, or one the program could not serve. */
export function saveFailed(answer: Answer): boolean {
  return answer === null || typeof answer !== "object" || answer.ok === false || answer.unavailable === true;
}

export function list<T = Answer>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

export function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

export function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

export function errorText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message !== "" ? error.message : fallback;
}

/** A number, the space and the noun, with an "s" unless the number is 1. */
export function counted(n: number, noun: string): string {
  return `${n} ${noun}${n === 1 ? "" : "s"}`;
}
