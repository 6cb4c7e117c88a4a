// What the memories screen derives from a memory record: its time, score and
// labels, and the filter and sort that run over the loaded list on every drawing.

export type MemoryItem = {
  id?: number | string;
  text?: string;
  fact?: string;
  kind?: string;
  status?: string;
  supersedes?: MemoryItem | null;
  sourcePath?: string;
  sourceTitle?: string;
  entities?: string[];
  createdAt?: number;
  updatedAt?: number;
  noteDate?: string;
  noteDateSource?: string;
  confidence?: number | null;
  importance?: number | null;
  quality?: number | null;
  score?: number | null;
};

export type WhenFilter = "any" | "day" | "week" | "month" | "quarter";
export type ConfidenceFilter = "any" | "high" | "medium" | "review";
export type SortOrder = "best" | "newest" | "confidence" | "importance";
export type MemoryFilters = { kind: string; when: WhenFilter; confidence: ConfidenceFilter; sort: SortOrder };

export const WHEN_OPTIONS: { value: WhenFilter; label: string }[] = [
  { value: "any", label: "Any time" }, { value: "day", label: "24h" }, { value: "week", label: "7d" },
  { value: "month", label: "30d" }, { value: "quarter", label: "90d" },
];
export const CONFIDENCE_OPTIONS: { value: ConfidenceFilter; label: string }[] = [
  { value: "any", label: "Any confidence" }, { value: "high", label: "High" },
  { value: "medium", label: "Medium+" }, { value: "review", label: "Needs review" },
];
export const SORT_OPTIONS: { value: SortOrder; label: string }[] = [
  { value: "best", label: "Best first" }, { value: "newest", label: "Newest" },
  { value: "confidence", label: "Confidence" }, { value: "importance", label: "Importance" },
];
export const MEMORY_KINDS = ["fact", "preference", "decision", "event", "relationship", "insight"];
export const NO_FILTERS: MemoryFilters = { kind: "all", when: "any", confidence: "any", sort: "best" };
export const PAGE_SIZE = 50;

const DAY_MS = 86_400_000;
const WHEN_DAYS: Record<Exclude<WhenFilter, "any">, number> = { day: 1, week: 7, month: 30, quarter: 90 };

const finitePositive = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v) && v > 0;

export const isCompanyBrainMemory = (m: MemoryItem) =>
  typeof m.sourcePath === "string" && m.sourcePath.startsWith("company-brain:");

export function memoryTime(m: MemoryItem): number {
  if (finitePositive(m.updatedAt)) return m.updatedAt;
  if (finitePositive(m.createdAt)) return m.createdAt;
  return 0;
}

export function memoryConfidence(m: MemoryItem): number | null {
  const c = m.confidence;
  if (typeof c !== "number" || !Number.isFinite(c)) return null;
  return Math.min(1, Math.max(0, c));
}

// A missing or non-numeric value takes the default; null is a number here (0).
function scorePart(v: unknown, missing: number): number {
  if (v === null) return 0;
  return typeof v === "number" && Number.isFinite(v) ? v : missing;
}

export function memoryScore(m: MemoryItem): number {
  return scorePart(m.importance, 3) * 4 + scorePart(m.quality, 3) * 2
    + (memoryConfidence(m) ?? 0.6) * 5 + scorePart(m.score, 0) * 4;
}

const NOTE_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

export function noteDateAtNoon(text: unknown): Date | null {
  const match = typeof text === "string" ? NOTE_DATE.exec(text) : null;
  if (!match) return null;
  return new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]), 12, 0, 0);
}

export function noteTime(m: MemoryItem): number {
  return noteDateAtNoon(m.noteDate)?.getTime() ?? memoryTime(m);
}

export function formatNoteDate(text: unknown): string | null {
  const day = noteDateAtNoon(text);
  return day ? day.toLocaleDateString(undefined, { year: "numeric", month: "short", day: "numeric" }) : null;
}

export function importanceLabel(importance: number): "high" | "low" | "med" {
  if (importance >= 5) return "high";
  if (importance <= 1) return "low";
  return "med";
}

export function dateSourceWords(source: unknown): string {
  if (source === "frontmatter") return "dated in the note";
  if (source === "filename") return "from the filename";
  if (source === "created") return "file created";
  return "file last edited";
}

export function dateSentence(date: string, source: unknown): string {
  if (source === "frontmatter") return `From a note dated ${date}`;
  if (source === "filename") return `From a note dated ${date} (from its filename)`;
  if (source === "created") return `From a note created ${date}`;
  return `From a note last edited ${date}`;
}

export function relativeAge(t: number, now: number): string | null {
  const s = Math.floor((now - t) / 1000);
  if (!Number.isFinite(s) || s < 0) return null;
  if (s < 60) return "just now";
  const m = Math.floor(s / 60);
  if (m < 60) return `${m}m ago`;
  const h = Math.floor(m / 60);
  if (h < 24) return `${h}h ago`;
  const d = Math.floor(h / 24);
  if (d < 30) return `${d}d ago`;
  const months = Math.floor(d / 30);
  if (months < 12) return `${months}mo ago`;
  // Twelve 30-day months fall five days short of a year: those days still read one year.
  return `${Math.max(1, Math.floor(d / 365))}y ago`;
}

export const kindOf = (m: MemoryItem) => m.kind || "fact";

function passesWhen(m: MemoryItem, when: WhenFilter, now: number): boolean {
  if (when === "any") return true;
  const t = memoryTime(m);
  return t > 0 && now - t <= WHEN_DAYS[when] * DAY_MS;
}

function passesConfidence(m: MemoryItem, filter: ConfidenceFilter): boolean {
  if (filter === "any") return true;
  const c = memoryConfidence(m);
  if (c === null) return filter === "medium";
  if (filter === "high") return c >= 0.8;
  if (filter === "medium") return c >= 0.6;
  return c < 0.6;
}

const idNumber = (m: MemoryItem) => {
  const n = Number(m.id);
  return Number.isFinite(n) ? n : 0;
};

const SORT_KEYS: Record<SortOrder, (m: MemoryItem) => [number, number]> = {
  newest: (m) => [memoryTime(m), idNumber(m)],
  confidence: (m) => [memoryConfidence(m) ?? -1, memoryScore(m)],
  importance: (m) => [Number(m.importance) || 0, memoryScore(m)],
  best: (m) => [memoryScore(m), noteTime(m)],
};

export function filterAndSort(memories: MemoryItem[], f: MemoryFilters, now: number): MemoryItem[] {
  const key = SORT_KEYS[f.sort];
  return memories
    .filter((m) => f.kind === "all" || kindOf(m) === f.kind)
    .filter((m) => passesWhen(m, f.when, now))
    .filter((m) => passesConfidence(m, f.confidence))
    .map((m) => ({ m, k: key(m) }))
    .sort((a, b) => b.k[0] - a.k[0] || b.k[1] - a.k[1])
    .map(({ m }) => m);
}

export function kindCounts(memories: MemoryItem[]): Record<string, number> {
  const counts: Record<string, number> = {};
  for (const m of memories) counts[kindOf(m)] = (counts[kindOf(m)] ?? 0) + 1;
  return counts;
}

export function filtersActive(f: MemoryFilters): boolean {
  return f.kind !== "all" || f.when !== "any" || f.confidence !== "any" || f.sort !== "best";
}

// The kinds that get a tab: seen in the loaded list or in the server's counts.
export function tabKinds(counts: Record<string, number>, byKind: unknown): string[] {
  const server = (byKind && typeof byKind === "object" ? byKind : {}) as Record<string, unknown>;
  return MEMORY_KINDS.filter((k) => (counts[k] ?? 0) > 0 || Number(server[k]) > 0);
}

export const memoryWording = (m: MemoryItem) => m.text || m.fact || "";

export function forgetTopic(m: MemoryItem): string {
  return memoryWording(m).trim().slice(0, 200) || "forgotten memory";
}
