// The texts every source card derives from a connector's status.
import { platformKind } from "../ui";

export type Status = Record<string, any>;
export type DotState = "on" | "warn" | "off";

/** "this Mac", "this PC" or "this device". */
export function platformWord(): string {
  const kind = platformKind();
  return kind === "mac" ? "this Mac" : kind === "windows" ? "this PC" : "this device";
}

export function dateText(value: unknown): string {
  if (value === null || value === undefined || value === "") return "never";
  const date = new Date(value as string | number);
  return Number.isNaN(date.getTime()) ? "never" : date.toLocaleString();
}

const whole = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);

export function memoryCount(status: Status | null | undefined): number {
  if (typeof status?.memoryCount === "number") return status.memoryCount;
  return whole(status?.stats?.memoriesInserted);
}

/** A count from a status, 0 when missing. */
export const num = whole;

/**
 * " N are waiting in your inbox to review." after a read that sent N items
 * there, else nothing: a read that sent none says nothing about the inbox.
 */
export function inboxSentence(count: unknown): string {
  const n = whole(count);
  return n > 0 ? ` ${n} are waiting in your inbox to review.` : "";
}

export function plural(count: number, one: string, many: string): string {
  return count === 1 ? one : many;
}

/** A rejected call becomes the given stand-in record. */
export function settled<T>(call: () => Promise<T>, standIn: T): Promise<T> {
  return Promise.resolve()
    .then(call)
    .then(
      (answer) => answer ?? standIn,
      () => standIn,
    );
}

export function failureText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

const SERVICE_DOWN = "Tavro's background service is not running. Try again in a moment.";

/**
 * What a failed "Stop auto-reading" (or another switch-off, named by
 * `doing`) tells the user, or null when the source is now off; it may
 * already have been.
 */
export function stopFailure(answer: Status | null | undefined, doing = "stop auto-reading"): string | null {
  if (!answer || answer.ok !== false || answer.error === "not_connected") return null;
  if (answer.error === "already_syncing") return `Could not ${doing} while a read is running. Try again when it has finished.`;
  if (answer.error === "brain_offline") return `Could not ${doing}: ${SERVICE_DOWN}`;
  return `Could not ${doing}: ${String(answer.error ?? "unknown error")}`;
}

/** The reason a refused connect gives, in the user's words. */
export function connectFailure(error: unknown, reasons: Record<string, string> = {}): string {
  const code = String(error ?? "unknown error");
  if (code === "brain_offline") return SERVICE_DOWN;
  return reasons[code] ?? code;
}
