// What the entities screen makes of the entity commands' answers: the type
// and relation wording, the row order and the counts.

export type Row = {
  canonicalKey?: string;
  id?: number | string | null;
  displayName?: string;
  type?: string;
  memoryCount?: number;
  noteCount?: number;
  confidence?: number;
  mentionCount?: number;
  userConfirmed?: boolean;
  autoResolved?: boolean;
  inferred?: boolean;
};

export type TypeItem = { type: string; label: string };

export const entityTypeLabels: Record<string, string> = {
  person: "People", company: "Companies", product: "Products", feature: "Features", project: "Projects",
  service: "Services", place: "Places", topic: "Topics", event: "Events", tool: "Tools", model: "Models",
  publication: "Publications", other: "Other",
};

export const relationPhrases: [string, string][] = [
  ["part_of", "is part of"], ["member_of", "is a member of"], ["works_at", "works at"], ["works_on", "works on"],
  ["founder_of", "is a founder of"], ["client_of", "is a client of"], ["created_by", "was created by"], ["uses", "uses"],
  ["built_with", "is built with"], ["integrates_with", "integrates with"], ["competitor_of", "is a competitor of"],
  ["employs", "employs"], ["located_in", "is located in"], ["invested_in", "invested in"], ["related_to", "is related to"],
];

export const relationPhrase = (key: string): string => relationPhrases.find(([k]) => k === key)?.[1] ?? key;

export const list = <T = Record<string, unknown>>(v: unknown): T[] => (Array.isArray(v) ? (v as T[]) : []);
const num = (v: unknown): number => (typeof v === "number" && Number.isFinite(v) ? v : 0);

/** The types the answer offers, else the built-in ones. */
export function offeredTypes(answer: unknown): TypeItem[] {
  const types = list<TypeItem>((answer as { types?: unknown } | null)?.types);
  if (types.length > 0) return types;
  return Object.entries(entityTypeLabels).map(([type, label]) => ({ type, label }));
}

export function typeLabel(type: string, item?: { label?: string }): string {
  return entityTypeLabels[type] ?? (item?.label || type);
}

export const isReviewed = (row: Row): boolean => row.userConfirmed === true || row.autoResolved === true;

/** Unreviewed first, then more memories, confidence and mentions, then by name. */
export function sortRows(rows: Row[]): Row[] {
  return [...rows].sort((a, b) =>
    Number(isReviewed(a)) - Number(isReviewed(b))
    || num(b.memoryCount) - num(a.memoryCount)
    || num(b.confidence) - num(a.confidence)
    || num(b.mentionCount) - num(a.mentionCount)
    || String(a.displayName ?? "").localeCompare(String(b.displayName ?? "")));
}

export function listTotal(answer: { total?: unknown; entities?: unknown } | null): number {
  return typeof answer?.total === "number" ? answer.total : list(answer?.entities).length;
}

export const grouped = (v: unknown): string => (typeof v === "number" && Number.isFinite(v) ? v.toLocaleString() : "0");

export const counted = (n: unknown, one: string, many: string): string => `${grouped(n)} ${num(n) === 1 ? one : many}`;

/** The paging line's range, such as "51–100 of 120". */
export function pageRange(offset: number, total: number, size: number): string {
  return `${offset + 1}–${Math.min(offset + size, total)} of ${total}`;
}

type BuildAnswer = { promoted?: unknown; summary?: { promoted?: unknown }; total?: unknown; brainPages?: unknown };

export function buildNotice(answer: BuildAnswer): string | null {
  const found = [answer.promoted, answer.summary?.promoted, answer.total].find((v) => typeof v === "number") as number | undefined;
  if (found === undefined) return null;
  const head = found > 0 ? `Found ${counted(found, "thing", "things")} in your notes.` : "No repeated names found yet. Add more notes, then rebuild.";
  const pages = num(answer.brainPages);
  return pages > 0 ? `${head} Wrote ${counted(pages, "brain page.", "brain pages.")}` : head;
}

type ExtractAnswer = { summary?: { entitiesTyped?: unknown; relationships?: unknown; mergeSuggestions?: unknown }; brainPages?: unknown };

export function extractNotice(answer: ExtractAnswer): string {
  const s = answer.summary ?? {};
  const merges = num(s.mergeSuggestions);
  const pages = num(answer.brainPages);
  return `Typed ${grouped(num(s.entitiesTyped))} things, found ${grouped(num(s.relationships))} connections`
    + (merges !== 0 ? `, ${grouped(merges)} possible duplicates to review` : "") + "."
    + (pages > 0 ? ` Refreshed ${counted(pages, "brain page.", "brain pages.")}` : "");
}

export type Progress = { phase?: string; op?: string; label?: string; paid?: boolean; done?: number; total?: number; error?: string };

/** The bar's width in per cent: the share done between 3 and 100, or 12 before a total is known. */
export function progressWidth(p: Progress): number {
  if (!p.total) return 12;
  return Math.min(100, Math.max(3, Math.round((num(p.done) / p.total) * 100)));
}
