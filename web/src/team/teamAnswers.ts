// How the team screens read the answers of the team commands: each answers
// the team server's data, or {ok: false, error} when it refused or could
// not be reached, and a failed body answers {unavailable: true}.
import type { Answer } from "../api/commandCall";

/** The answer's error text when the change did not go through, else null. */
export function refusal(answer: Answer, fallback: string): string | null {
  if (answer && typeof answer === "object" && answer.ok !== false && !answer.unavailable) return null;
  const error = answer && typeof answer === "object" ? answer.error : undefined;
  return typeof error === "string" && error !== "" ? error : fallback;
}

/** A list member of an answer; null when the list could not be read. */
export function listOf<T>(answer: Answer, member: string): T[] | null {
  if (!answer || typeof answer !== "object" || answer.ok === false || answer.unavailable) return null;
  return Array.isArray(answer[member]) ? (answer[member] as T[]) : null;
}

export const messageOf = (failure: unknown): string =>
  failure instanceof Error ? failure.message : typeof failure === "string" ? failure : "";

export const formatCount = (n: number): string => n.toLocaleString();

export const plural = (n: number, one: string, many: string): string => `${formatCount(n)} ${n === 1 ? one : many}`;

/** How an item type reads in an invite's preview. */
export const ITEM_TYPE_LABELS: Readonly<Record<string, string>> = {
  skill: "Skill", agent: "Agent", command: "Command", plugin: "Plugin", mcp: "MCP", "claude-md": "CLAUDE.md",
  entity: "Entity", memory: "Company knowledge", pack: "Pack", "model-policy": "AI model rules",
};

// The two names keep their letter case; every other label reads in lower case.
export function typeLabel(type: string): string {
  const label = ITEM_TYPE_LABELS[type];
  if (!label) return type.toLowerCase();
  return label === "MCP" || label === "CLAUDE.md" ? label : label.toLowerCase();
}

/** Every label in lower case, as the classic team page reads them. */
export const lowerTypeLabel = (type: string): string => (ITEM_TYPE_LABELS[type] ?? type).toLowerCase();

/** "2 skill, 1 company knowledge" over the preview's counts by type, in order. */
export function byTypeText(byType: unknown, label: (type: string) => string = typeLabel): string {
  if (!byType || typeof byType !== "object") return "";
  return Object.entries(byType as Record<string, unknown>)
    .filter(([, count]) => typeof count === "number")
    .map(([type, count]) => `${formatCount(count as number)} ${label(type)}`)
    .join(", ");
}
