// What the Security log shows of an audit entry, and the filters its chips,
// counters and folded routine runs ask the audit log with.
import chips from "../../../../data/audit_chips.json";
export type AuditEvent = {
  id?: number | string; ts?: number | string; action?: string; category?: string; severity?: string; result?: string;
  actorType?: string; actorName?: string; targetType?: string; targetLabel?: string; source?: string;
  detail?: Record<string, unknown> | string | null;
};
export type AuditFilter = Record<string, unknown>;

export const RUN_ACTIONS = ["bot.run.started", "bot.run.finished"];
export const PURGE_ACTION = "system.log_purged";
export const DAY_MS = 86_400_000;

// The chips are data our server's tests read too, so each action its acting
// site records is checked to show under the chip meant for it.
export const CHIPS: { id: string; label: string; filter: AuditFilter }[] = chips;
export const READ_ACTIONS: string[] = chips.find((c) => c.id === "reads")!.filter.actions!;

export type LogChoice = { chip: string; actor: string | null; showRuns: boolean; search: string; limit: number };

/** The filter of the list as the page's controls stand. */
export function listFilter({ chip, actor, showRuns, search, limit }: LogChoice): AuditFilter {
  const filter: AuditFilter = { ...(CHIPS.find((c) => c.id === chip) ?? CHIPS[0]).filter, limit };
  if (chip === "all" && showRuns) filter.excludeActions = [...READ_ACTIONS, PURGE_ACTION];
  if (actor) filter.actorName = actor;
  if (search.trim() !== "") filter.q = search.trim();
  return filter;
}

/** Whether routine runs are folded into one line a day. */
export const foldsRuns = ({ chip, showRuns }: Pick<LogChoice, "chip" | "showRuns">) => chip === "all" && !showRuns;

const TITLES: Record<string, string> = {
  "memory.forget": "Memory forgotten",
  "memory.source_ignored": "Source hidden, its memories removed",
  "memory.bulk_export": "Memories exported",
  "memory.bulk_import": "Memories imported",
  "memory.bulk_added": "Memories added in bulk",
  "memory.entity_deleted": "Entity deleted",
  "memory.entity_renamed": "Entity renamed",
  "memory.entity_retyped": "Entity re-typed",
  "memory.entity_merged": "Entities merged",
  "memory.entity_auto_resolved": "Entities matched up",
  "memory.created": "Memory added",
  "sharing.brain_published": "Company Brain published",
  "sharing.brain_subscribed": "Joined a Company Brain",
  "sharing.brain_updated": "Company Brain update applied",
  "sharing.brain_unsubscribed": "Left a Company Brain",
  "sharing.brain_update_available": "Company Brain update available",
  "sharing.role_changed": "Role changed",
  "sharing.brain_visibility_widened": "Brain shared more widely",
  "access.agent_read": "An AI app read Tavro",
  "access.agent_denied": "An AI app was refused",
  "bot.tool.called": "Bot opened a file or app",
  "bot.run.started": "Routine started",
  "bot.run.finished": "Routine finished",
  "credential.issued": "Agent key made",
  "credential.rotated": "Agent key changed",
  "credential.revoked": "Agent key turned off",
  "credential.revoke_confirmed": "Key turn-off confirmed",
  "credential.last_used": "Agent key used",
  "member.invited": "Member invited",
  "member.joined": "Member joined",
  "member.removed": "Member removed",
  "member.role_changed": "Member role changed",
  "system.log_exported": "Audit log exported",
  "system.log_purged": "Old log entries cleared (retention)",
};

export function actionTitle(action: string | undefined): string {
  const text = action ?? "";
  if (TITLES[text]) return TITLES[text];
  const point = text.indexOf(".");
  const rest = (point >= 0 ? text.slice(point + 1) : "").replace(/[._]/g, " ").trim();
  if (rest === "") return text || "Activity";
  return rest.charAt(0).toUpperCase() + rest.slice(1);
}

export function whoDidIt(event: AuditEvent): string {
  if (event.actorType === "agent") return event.actorName || (event.targetType === "bot" ? event.targetLabel : "") || "A bot";
  if (event.actorType === "system") return "Tavro";
  return event.actorName || "You";
}

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null && !Array.isArray(value);

export function detailLine(event: AuditEvent): string {
  const detail = event.detail;
  if (event.action === "bot.tool.called" && isObject(detail)) {
    return [detail.tool, detail.summary].filter((part) => part !== undefined && part !== null && part !== "").join(": ");
  }
  if (event.action === "access.agent_read" && isObject(detail) && detail.tool) return `Used ${String(detail.tool).replace(/_/g, " ")}`;
  if (event.action === "bot.run.finished" && detail) return isObject(detail) && detail.status === "error" ? "Didn't finish" : "Done";
  if (event.targetLabel && event.targetType !== "bot") return event.targetLabel;
  return typeof detail === "string" ? detail : "";
}

export type IconKind = "bin" | "key" | "people" | "arrow" | "bot" | "door" | "tick";

export function iconOf(event: AuditEvent): IconKind {
  const action = event.action ?? "";
  if (["memory.forget", "memory.entity_deleted", "member.removed"].includes(action)) return "bin";
  if (event.category === "credential") return "key";
  if (event.category === "sharing" || event.category === "member") return "people";
  if (action.includes("export") || action.includes("import")) return "arrow";
  if (event.category === "bots") return "bot";
  if (event.category === "access") return "door";
  return "tick";
}

export const startOfDay = (time: number) => {
  const day = new Date(time);
  day.setHours(0, 0, 0, 0);
  return day.getTime();
};

export type Day = { start: number; events: AuditEvent[] };

/** The events by local calendar day, newest day first; today leads when asked for, even empty. */
export function groupByDay(events: AuditEvent[], now: number, withToday: boolean): Day[] {
  const days = new Map<number, AuditEvent[]>();
  if (withToday) days.set(startOfDay(now), []);
  for (const event of events) {
    const start = startOfDay(new Date(event.ts ?? 0).getTime());
    days.set(start, [...(days.get(start) ?? []), event]);
  }
  return [...days.entries()].sort((a, b) => b[0] - a[0]).map(([start, list]) => ({ start, events: list }));
}

export function dayTitle(start: number, now: number): string {
  const today = startOfDay(now);
  if (start === today) return "Today";
  if (start === startOfDay(today - DAY_MS / 2)) return "Yesterday";
  return new Date(start).toLocaleDateString(undefined, { weekday: "long", day: "numeric", month: "long" });
}

export const foldedRunsFilter = (start: number, actor: string | null): AuditFilter => ({
  action: "bot.run.finished", since: start, until: start + DAY_MS - 1, limit: 1, ...(actor ? { actorName: actor } : {}),
});

export const runsLine = (count: number) => `${count.toLocaleString()} routine run${count === 1 ? "" : "s"}`;
