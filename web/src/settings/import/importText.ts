// The words and records of the Import bots page: the sources it offers, the
// messages its flows show, and readers that turn route answers into the few
// members the page uses.
import IMPORT_LIMITS from "../../../../zelko/bots/imports/limits.json";
import type { BotsCall } from "../../api/commandCall";
import { homePathDisplay, platformKind, type PlatformKind } from "../../ui";
import { GROK_BOT_URL } from "../elsewhere/sharingText";

export type SourceId = "claude" | "claude_app" | "codex" | "hermes" | "openclaw" | "chatgpt" | "grok_bot" | "paste_one";
export type Flow = "local" | "paste" | "single" | "grok";
export type ImportSource = { id: SourceId; logo: string; title: string; line: string; how: string };

export const SOURCES: readonly ImportSource[] = [
  { id: "claude", logo: "claude_code", title: "Claude Code", line: "Skills, agents and memory on this computer", how: "One click" },
  { id: "claude_app", logo: "claude", title: "Claude Desktop or web", line: "A project or assistant you set up there", how: "Needs one paste" },
  { id: "codex", logo: "codex", title: "Codex", line: "Skills and memory on this computer", how: "One click" },
  { id: "hermes", logo: "hermes", title: "Hermes Agent", line: "Agents, memory, skills and scheduled jobs", how: "One click" },
  { id: "openclaw", logo: "openclaw", title: "OpenClaw", line: "Agents, memory, skills and scheduled jobs", how: "One click" },
  { id: "chatgpt", logo: "chatgpt", title: "ChatGPT or a custom GPT", line: "Instructions, memory, scheduled tasks", how: "Needs one paste" },
  { id: "grok_bot", logo: "grok", title: "Grok Bot", line: "Your agents, plus Get full setup", how: "Reads the app, then one paste" },
  { id: "paste_one", logo: "claude", title: "Paste one bot's instructions", line: "From any AI app", how: "Needs one paste" },
];

const ROW_TITLES: Partial<Record<SourceId, string>> = { claude: "Turn Claude skills into bots", grok_bot: "Import from Grok Bot" };

export const rowTitle = (source: ImportSource) => ROW_TITLES[source.id] ?? source.title;
export const rowLine = (source: ImportSource) => `${source.line}. ${source.how}.`;

export function flowOf(id: SourceId): Flow {
  if (id === "grok_bot") return "grok";
  if (id === "paste_one") return "single";
  return id === "claude_app" || id === "chatgpt" ? "paste" : "local";
}

/** A count and its word, the word taking an "s" unless the count is 1. */
export const counted = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;

const SOURCE_NAMES: Record<string, string> = { claude: "Claude", codex: "Codex", hermes: "Hermes", openclaw: "OpenClaw" };
export const sourceName = (source: string) => SOURCE_NAMES[source] ?? "Claude";

const SCANNED_FOLDERS: Record<string, string[]> = {
  claude: [".claude/skills", ".claude/agents"], codex: [".codex/skills"], hermes: [".hermes"], openclaw: [".openclaw"],
};

/** The folders a local scan looks in, as the user's profile folder shows them. */
export function scannedFolders(source: string, kind: PlatformKind = platformKind()): string {
  return (SCANNED_FOLDERS[source] ?? SCANNED_FOLDERS.claude).map((path) => homePathDisplay(path, kind)).join(" and ");
}

export type PasteTexts = { where: string; second: string; step2: string; step3: string };

const PASTE_TEXTS: Record<string, Omit<PasteTexts, "second"> & { second?: string }> = {
  claude_code: {
    where: "Claude Code", second: "Same result, by hand. Nothing in Claude Code is changed.",
    step2: "Open Claude Code and paste the request below.", step3: "Copy its reply and paste it here.",
  },
  codex: {
    where: "Codex", second: "Same result, by hand. Nothing in Codex is changed.",
    step2: "Open Codex and paste the request below.", step3: "Copy its reply and paste it here.",
  },
  claude_app: {
    where: "Claude Desktop or Claude on the web",
    step2: "Open the project or chat you want to bring over and paste the request below.", step3: "Copy Claude's reply and paste it here.",
  },
  chatgpt: {
    where: "ChatGPT",
    step2: "Open the chat or custom GPT you want to bring over and paste the request below. For a custom GPT you can also paste its Instructions box as they are.",
    step3: "Copy the reply and paste it here.",
  },
};

export function pasteTexts(kind: string): PasteTexts {
  const texts = PASTE_TEXTS[kind] ?? PASTE_TEXTS.claude_app;
  return {
    ...texts,
    second: texts.second ?? `Tavro cannot look inside ${texts.where}, so this takes one paste. Nothing there is changed.`,
  };
}

export const FULL_SETUP_REQUEST = "Write out your complete setup so I can copy it into another app: your full instructions, your skills, what you remember, your routines with their schedules. Do not change anything.";
export const MIN_REPLY = IMPORT_LIMITS.shortestReply;
export const NAME_MAX = IMPORT_LIMITS.longestName;

export const longEnough = (text: string) => text.trim().length >= MIN_REPLY;

/** Cuts by characters, never through a character made of two code units. */
export const cutName = (name: string) => Array.from(name).slice(0, NAME_MAX).join("");
export const fullSetupName = (agentName: string) => cutName(`${agentName} full`);

export const grokAgentUrl = (grokId: string) => `${GROK_BOT_URL}/bot/agent/${encodeURIComponent(grokId)}`;

export const messageOf = (e: unknown, fallback: string) => (e instanceof Error && e.message ? e.message : fallback);

// Records read from the route answers.

export type FoundItem = {
  id: string; name: string; kind?: string; exists?: boolean; fresh?: boolean; thin?: boolean; secrets?: number;
  secret_kinds?: Record<string, unknown>; role?: string; origin?: string; memory?: number; routines?: number;
  preview?: string; chars?: number; extra_files?: number; grok_id?: string;
};
export type Routine = { id: string; name: string; when: string; enabled: boolean };
export type ImportResult = { created: { name: string }[]; skipped: { name?: string; id?: string; reason?: string }[]; rules: number; routines: Routine[] };
export type PlanRoutine = { name: string; understood: boolean; said_as: string };
export type PlanPreview = {
  ok: boolean; error?: string; structured: boolean; warnings: string[];
  plan: { instructions: string; skills: { name: string; what: string }[]; memory: string[]; routines: PlanRoutine[] };
};
export type PlanPick = { skills: number[]; memory: number[]; routines: number[] };

const listOf = (value: unknown): any[] => (Array.isArray(value) ? value : []);
const textOf = (value: unknown) => (typeof value === "string" ? value : "");
const countOf = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);

export function readItems(answer: unknown, member: "items" | "agents" = "items"): FoundItem[] {
  return listOf((answer as Record<string, unknown> | null)?.[member])
    .filter((item) => item && typeof item === "object" && item.id !== undefined && item.id !== null)
    .map((item) => ({ ...item, id: String(item.id), name: textOf(item.name) || String(item.id) }));
}

export const newIds = (items: FoundItem[]) => items.filter((i) => !i.exists).map((i) => i.id);

export function readResult(answer: unknown): ImportResult {
  const a = (answer ?? {}) as Record<string, unknown>;
  return {
    created: listOf(a.created).map((c) => ({ name: textOf(c?.name) })),
    skipped: listOf(a.skipped).filter((s) => s && typeof s === "object"),
    rules: countOf(a.rules),
    routines: listOf(a.routines).filter((r) => r && typeof r === "object").map((r) => ({
      id: String(r.id ?? ""), name: textOf(r.name), when: textOf(r.when), enabled: r.enabled === true,
    })),
  };
}

export function readPreview(answer: unknown): PlanPreview {
  const a = (answer ?? {}) as Record<string, any>;
  const plan = (a.plan ?? {}) as Record<string, unknown>;
  return {
    ok: a.ok === true, error: textOf(a.error) || undefined, structured: a.structured === true,
    warnings: listOf(a.warnings).map(textOf).filter(Boolean),
    plan: {
      instructions: textOf(plan.instructions),
      skills: listOf(plan.skills).map((s) => ({ name: textOf(s?.name), what: textOf(s?.what) })),
      memory: listOf(plan.memory).map(textOf),
      routines: listOf(plan.routines).map((r) => ({ name: textOf(r?.name), understood: r?.understood === true, said_as: textOf(r?.said_as) })),
    },
  };
}

/** Model settings that keep imports from other AI apps switched off. */
export function importSwitchedOff(answer: unknown): boolean {
  const policy = ((answer as { policy?: Record<string, unknown> } | null)?.policy ?? {}) as Record<string, unknown>;
  return Boolean(policy.locked || policy.own_servers_only || policy.in_region_only);
}

// Messages.

/** Only skips the server marks as already here are said to be in Tavro. */
const alreadyHere = (result: ImportResult) => result.skipped.filter((s) => s.reason === "already_in_tavro").length;

export function addedBotsText(result: ImportResult): string {
  const k = alreadyHere(result);
  return `Added ${counted(result.created.length, "bot")}.${k > 0 ? ` ${k} already in Tavro.` : ""}`;
}

export function localRunText(result: ImportResult, source: string): string {
  const m = result.routines.length;
  return [addedBotsText(result), m > 0 ? `${counted(m, "routine")} added, switched off.` : "", `Nothing was changed in ${sourceName(source)}.`]
    .filter(Boolean).join(" ");
}

export const memoryLinesText = (rules: number) => (rules !== 0 ? ` ${counted(rules, "memory line")} saved.` : "");

/** "Added <name>." for the one bot a plan made, with the memory lines it saved. */
export const addedOneText = (result: ImportResult, typed: string) =>
  `Added ${result.created[0]?.name || typed}.${memoryLinesText(result.rules)}`;

export function agentsAddedText(result: ImportResult): string {
  const skipped = result.skipped;
  const names = skipped.map((s) => s.name || s.id || "").join(", ");
  const why = skipped.every((s) => s.reason === "already_in_tavro") ? ", already in Tavro" : "";
  const m = result.routines.length;
  return `Added ${counted(result.created.length, "bot")}.`
    + (skipped.length > 0 ? ` Skipped ${names}${why}.` : "")
    + (m > 0 ? ` ${counted(m, "routine")} saved switched off.` : "");
}

export const understoodRoutines = (preview: PlanPreview) => preview.plan.routines.filter((r) => r.understood);

export function planSummary(preview: PlanPreview, untick: boolean): string {
  if (!preview.structured) return "Added as instructions only.";
  const { skills, memory } = preview.plan;
  const found = `Found ${counted(skills.length, "skill")}, ${counted(memory.length, "memory line")} and ${counted(understoodRoutines(preview).length, "routine")}.`;
  return untick ? `${found} Untick anything you don't want.` : found;
}

export const routineWhen = (r: Routine) => (r.enabled ? `${r.when}. On.` : `${r.when}. Off until you turn it on.`);

export const secretsFoundText = (n: number) =>
  `${n} ${n === 1 ? "secret was" : "secrets were"} found in your files and stripped before import. The originals are untouched.`;

const secretKinds = (item: FoundItem) => Object.keys(item.secret_kinds ?? {}).join(", ");
export const secretsBadge = (item: FoundItem) => ({ text: `${counted(countOf(item.secrets), "secret")} removed`, kinds: secretKinds(item) });
export const secretsRemovedText = (item: FoundItem) =>
  `Removed ${counted(countOf(item.secrets), "secret")} (${secretKinds(item)}). Add a fresh key by hand where it is needed.`;

const showsOrigin = (origin: string) => origin.startsWith("Project") || origin.includes(" profile ") || origin.includes(" agent ");
export const roleLine = (item: FoundItem) =>
  `${item.role ?? ""}${item.origin && showsOrigin(item.origin) ? ` (${item.origin})` : ""}`;

/** An item's memory notes and routines, each part shown only when there are some. */
export function itemCountParts(item: FoundItem, routineWord = "switched off"): string[] {
  const memory = countOf(item.memory);
  const routines = countOf(item.routines);
  return [memory > 0 ? counted(memory, "memory note") : "", routines > 0 ? `${counted(routines, "routine")}, ${routineWord}` : ""]
    .filter(Boolean);
}
export const itemCounts = (item: FoundItem) => itemCountParts(item).join(", ");

export const previewCut = (item: FoundItem) => countOf(item.chars) > (item.preview ?? "").length;

export function localAddHint(source: string): string {
  return source === "hermes" || source === "openclaw"
    ? "Comes with its instructions and memory. Scheduled jobs come in as routines that stay off until you turn them on. It runs on your Tavro default."
    : "Comes with its name, instructions and tool limits. Routines are never created here. It runs on your Tavro default.";
}

export type ListHead = { k: number; n: number; all: boolean; none: boolean };
/** The agent list's head: how many new agents are ticked, of how many. */
export function listHead(agents: FoundItem[], ticked: string[]): ListHead {
  const fresh = agents.filter((a) => !a.exists);
  const k = fresh.filter((a) => ticked.includes(a.id)).length;
  return fresh.length === 0 ? { k: 0, n: agents.length, all: false, none: true } : { k, n: fresh.length, all: k === fresh.length, none: false };
}

export const MAX_CHIPS = 8;

/** What a flow gets from the import card: the route call, the card's status line and its list of routines made. */
export type FlowHost = { call: BotsCall; say: (text: string) => void; showRoutines: (routines: Routine[]) => void; onDone?: () => void };
