// What the bots memory page derives from memories, entities and sources.
import SOURCE_KIND_RULE from "../../../zelko/bots/memory_page/source_kinds.json";
import type { MemoryItem } from "./memoryModel";

export const ROW_KIND_LABELS: Record<string, string> = {
  fact: "Fact", preference: "Preference", decision: "Decision", insight: "Insight", event: "Event", goal: "Goal",
  rule: "Rule", opinion: "Opinion", relationship: "Relationship",
};
export const KIND_CHIPS: [string | null, string][] = [
  [null, "All"], ["fact", "Facts"], ["preference", "Preferences"], ["decision", "Decisions"], ["insight", "Insights"], ["event", "Events"],
];
export const COMPOSER_KINDS = ["fact", "preference", "decision", "insight", "event"];

const TYPE_LABELS: Record<string, string> = {
  person: "Person", company: "Company", org: "Company", organization: "Company", product: "Product", project: "Project",
  tool: "Tool", place: "Place", topic: "Topic", service: "Service", event: "Event",
};
export const TYPE_CHIPS: [string, string][] = [
  ["all", "All"], ["person", "People"], ["company", "Companies"], ["product", "Products"], ["tool", "Tools"], ["topic", "Topics"],
];

type SourceInfo = { title: string; desc: string; setup: string | null; hue: number };
const SOURCES: Record<string, SourceInfo> = {
  files: { title: "Files and folders", desc: "Markdown notes, Obsidian vaults and PDFs in the folders Tavro reads on this device.", setup: "files", hue: 210 },
  linkedin: { title: "LinkedIn", desc: "Your own LinkedIn posts.", setup: "linkedin", hue: 205 },
  murmio: { title: "Murmio", desc: "Your Murmio voice notes.", setup: "murmio", hue: 25 },
  chats: { title: "Chats", desc: "What you told Tavro or your bots in a chat.", setup: null, hue: 150 },
  website: { title: "Website", desc: "Pages from your company website.", setup: "website", hue: 265 },
  notion: { title: "Notion", desc: "Your Notion pages.", setup: "notion", hue: 0 },
  willow: { title: "Willow Voice", desc: "Your Willow Voice transcripts.", setup: "willow", hue: 330 },
  wisprflow: { title: "Wispr Flow", desc: "Your Wispr Flow dictations.", setup: "wisprflow", hue: 290 },
  gmail: { title: "Gmail", desc: "Your email.", setup: "gmail", hue: 5 },
  gdrive: { title: "Google Drive", desc: "Files in your Google Drive.", setup: "gdrive", hue: 140 },
  cloud: { title: "Cloud sync", desc: "Memories synced to this device from your Tavro account.", setup: null, hue: 190 },
  "company-brain": { title: "Company Brain", desc: "Shared with you by your team.", setup: null, hue: 45 },
};

const capitalFirst = (t: string) => t.charAt(0).toUpperCase() + t.slice(1);

export function sourceInfo(kind: string): SourceInfo {
  return SOURCES[kind] ?? { title: kind ? capitalFirst(kind) : "Other", desc: "", setup: null, hue: 220 };
}

export const rowKindLabel = (kind: unknown) => ROW_KIND_LABELS[typeof kind === "string" ? kind : ""] ?? "Fact";
export const typeLabel = (type: unknown) =>
  typeof type === "string" && type ? TYPE_LABELS[type] ?? capitalFirst(type) : "";
export const typeFamily = (type: unknown) => (type === "org" || type === "organization" ? "company" : typeof type === "string" && type ? type : "other");

export function initials(name: string): string {
  const parts = name.split(/[\s/.-]+/).filter(Boolean);
  return parts.slice(0, 2).map((p) => p.charAt(0)).join("").toUpperCase() || "?";
}

export const wording = (m: MemoryItem) => m.text || m.fact || "";

export function memoryDate(m: MemoryItem): number | null {
  const t = Number(m.createdAt || m.updatedAt || 0);
  if (t > 0) return t;
  if (m.noteDate) {
    const d = Date.parse(m.noteDate);
    if (Number.isFinite(d)) return d;
  }
  return null;
}

const FILE_PATTERNS = SOURCE_KIND_RULE.filePatterns.map((pattern) => new RegExp(pattern));
const KEY_PATTERN = new RegExp(SOURCE_KIND_RULE.keyPattern);

// Where a memory came from, by the rule our server counts its sources with.
export function sourceKind(path: unknown): string {
  const p = typeof path === "string" ? path : "";
  if (p === "") return SOURCE_KIND_RULE.emptyKind;
  if (FILE_PATTERNS.some((pattern) => pattern.test(p))) return SOURCE_KIND_RULE.fileKind;
  const key = KEY_PATTERN.exec(p);
  return key ? key[1].toLowerCase() : SOURCE_KIND_RULE.otherKind;
}

export function fileTitle(path: string): string {
  return (path.split(/[/\\]/).pop() ?? path).replace(/\.(md|markdown|txt|pdf)$/i, "");
}

// A memory's own title without the source's name in front of it.
export function stripSourceTitle(title: string, sourceTitle: string): string {
  const escaped = sourceTitle.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  return title.replace(new RegExp(`^${escaped}\\s*[:·-]\\s*`, "i"), "");
}

export function dayLabel(t: number | null, now: Date): string {
  if (t === null) return "Earlier";
  const day = new Date(t);
  const start = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
  const back = Math.round((start(now) - start(day)) / 86_400_000);
  if (back <= 0) return "Today";
  if (back === 1) return "Yesterday";
  if (back <= 6) return day.toLocaleDateString(undefined, { weekday: "long" });
  return day.toLocaleDateString(undefined, day.getFullYear() === now.getFullYear()
    ? { month: "long", day: "numeric" } : { month: "long", day: "numeric", year: "numeric" });
}

export type Entity = { id?: unknown; canonicalKey: string; displayName: string; type?: string; memoryCount?: number };

// The entity a typed name means: an exact name first, else the first that begins with it.
export function entityForName(text: string, entities: Entity[]): Entity | null {
  const wanted = text.trim().toLowerCase();
  if (wanted === "") return null;
  return entities.find((e) => e.displayName.toLowerCase() === wanted)
    ?? entities.find((e) => e.displayName.toLowerCase().startsWith(wanted)) ?? null;
}

export const byMemoryCount = (list: Entity[]) =>
  [...list].sort((a, b) => (Number(b.memoryCount) || 0) - (Number(a.memoryCount) || 0));

export function editRows(text: string): number {
  return Math.min(8, Math.max(2, Math.ceil(text.length / 110)));
}

// A connector's status line without the memory count the detail line already gives.
export function statusWithoutCount(line: string): string {
  return line.replace(/ · [\d\s.,\u00a0\u202f]+ memories$/, "");
}
