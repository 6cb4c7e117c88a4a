// The memory composer's reading of what the user wrote, and the road it takes
// to apply the reviewed changes: the plan and apply commands when the server
// answers, else the plain forget and remember commands.
import type { MemoryItem } from "./memoryModel";

export type ComposerMode = "remember" | "update" | "forget";

export type Proposal = { id: string; text: string; kind: string };
export type Candidate = { id: string; realId: unknown; oldText: string; newText: string | null };
export type ApplyResult = { filesRewritten: number; notesSkipped: boolean; saved: boolean };
export type PlannedNote = { path: string; title?: string; lines?: { line: number; text: string }[] };
export type ForgetPlan = { memories?: unknown[]; files?: PlannedNote[]; unavailable?: boolean };

export function splitIntoFacts(text: string): string[] {
  return text
    .split(/(?<=[.!?])\s+|\n+/)
    .map((piece) => piece.trim().replace(/[.!?]$/, ""))
    .filter((piece) => piece.length > 8)
    .slice(0, 6);
}

const PREFERENCE_WORDS = ["believe", "prefer", "like", "hate"];
const DECISION_WORDS = ["will", "next", "plan", "moving", "launch", "decide"];

export function guessMemoryKind(sentence: string): "preference" | "decision" | "fact" {
  const lower = sentence.toLowerCase();
  if (PREFERENCE_WORDS.some((w) => lower.includes(w))) return "preference";
  if (DECISION_WORDS.some((w) => lower.includes(w))) return "decision";
  return "fact";
}

export function proposalsFrom(story: string): Proposal[] {
  return splitIntoFacts(story).map((sentence, i) => ({
    id: `d${i}`,
    text: `${sentence.charAt(0).toUpperCase()}${sentence.slice(1)}.`,
    kind: guessMemoryKind(sentence),
  }));
}

const escapeWord = (w: string) => w.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

/** Whether the text holds one of the words whole, as the server's forget plan matches them. */
export function mentionsWord(text: string, words: string[]): boolean {
  if (words.length === 0) return false;
  return new RegExp(`(?<![\\p{Alphabetic}\\p{N}])(?:${words.map(escapeWord).join("|")})(?![\\p{Alphabetic}\\p{N}])`, "iu").test(text);
}

export function candidatesFor(topic: string, memories: MemoryItem[], mode: ComposerMode, replacement: string): Candidate[] {
  const words = topic.toLowerCase().match(/[\p{Alphabetic}\p{N}]+/gu)?.filter((w) => [...w].length > 3) ?? [];
  return memories
    .filter((m) => mentionsWord(m.text ?? "", words))
    .slice(0, 8)
    .map((m) => ({
      id: String(m.id), realId: m.id, oldText: m.text ?? "",
      newText: mode === "update" ? replacement.trim() : null,
    }));
}

/** The plan the review shows, or null when the server cannot plan. */
export async function planChanges(apiCalls: ComposerApi, mode: "update" | "forget", topic: string, replacement: string): Promise<ForgetPlan | null> {
  try {
    const plan = await apiCalls.forgetPlan(topic.trim(), mode, mode === "update" ? replacement.trim() : null);
    return plan && typeof plan === "object" && plan.unavailable !== true ? plan : null;
  } catch {
    return null;
  }
}

/** The memories a plan found, as the review lists them. */
export function candidatesFromPlan(plan: ForgetPlan, mode: ComposerMode, replacement: string): Candidate[] {
  return (Array.isArray(plan.memories) ? plan.memories : []).map((m: any) => ({
    id: String(m?.id), realId: m?.id, oldText: String(m?.text ?? m?.fact ?? ""),
    newText: mode === "update" ? replacement.trim() : null,
  }));
}

export function composerReady(mode: ComposerMode, story: string, topic: string, replacement: string): boolean {
  if (mode === "remember") return story.trim().length > 10;
  if (mode === "update") return topic.trim().length > 2 && replacement.trim().length > 2;
  return topic.trim().length > 2;
}

export type ComposerApi = {
  remember: (items: unknown[]) => Promise<any>;
  forget: (ids: unknown[]) => Promise<any>;
  forgetPlan: (topic: string, mode: string, replacement?: string | null) => Promise<any>;
  forgetApply: (topic: string, mode: string, memories: unknown[], files: unknown[]) => Promise<any>;
};

// An answer that says nothing was kept: the server down, or a refusal.
export function savedNothing(answer: any): boolean {
  if (answer === null || typeof answer !== "object") return true;
  return answer.unavailable === true || answer.ok === false || answer.saved === 0;
}

export async function rememberProposals(apiCalls: ComposerApi, ticked: Proposal[]): Promise<ApplyResult> {
  const items = ticked.map((p) => ({
    kind: p.kind, text: p.text, entities: [], confidence: 0.9, sourceTitle: "You told Tavro",
  }));
  try {
    const answer = await apiCalls.remember(items);
    return { filesRewritten: 0, notesSkipped: false, saved: !savedNothing(answer) };
  } catch {
    return { filesRewritten: 0, notesSkipped: false, saved: false };
  }
}

// Whether an apply answer shows the change was made in the store.
function changeMade(answer: any, mode: ComposerMode): boolean {
  if (savedNothing(answer) || answer.applied === false) return false;
  return mode === "forget" ? answer.deleted === true || Number(answer.deletedCount) > 0
    : answer.updated === true || Number(answer.updatedCount) > 0;
}

export async function applyChanges(
  apiCalls: ComposerApi, mode: "update" | "forget", topic: string, replacement: string,
  ticked: Candidate[], rewriteNotes: boolean, reviewed: ForgetPlan | null = null, tickedNotes: Set<string> | null = null,
): Promise<ApplyResult> {
  const fallback = ticked.map((c) => ({ id: c.realId, fact: c.oldText }));
  const cleanTopic = topic.trim();
  const newText = replacement.trim();
  try {
    // The plan the user reviewed is the one applied; without one, a plan is asked for now.
    const plan = reviewed ?? await apiCalls.forgetPlan(cleanTopic, mode, mode === "update" ? newText : null);
    if (plan && plan.unavailable !== true) {
      const planned = rewriteNotes && Array.isArray(plan.files) ? plan.files : [];
      const files = tickedNotes ? planned.filter((f: PlannedNote) => tickedNotes.has(f?.path)) : planned;
      // Only what the user reviewed and left ticked is applied, whatever else the plan found.
      const tickedIds = new Set(ticked.map((c) => c.realId));
      // A plan that found none leaves the memories the user picked from the list.
      const memories = Array.isArray(plan.memories) && plan.memories.length > 0
        ? plan.memories.filter((m: { id?: unknown }) => tickedIds.has(m?.id as number | string))
        : fallback;
      const answer = await apiCalls.forgetApply(cleanTopic, mode, memories, files);
      const rewritten = typeof answer?.filesChanged === "number" ? answer.filesChanged
        : savedNothing(answer) ? 0 : files.length;
      return { filesRewritten: rewriteNotes ? rewritten : 0, notesSkipped: false, saved: changeMade(answer, mode) };
    }
  } catch {
    // The plain commands below still carry the change out.
  }
  const ids = fallback.map((f) => f.id).filter((id): id is number => typeof id === "number");
  let saved = false;
  try {
    saved = !savedNothing(await apiCalls.forget(ids)) && ids.length > 0;
  } catch {
    saved = false;
  }
  if (mode === "update" && newText !== "") {
    try {
      const answer = await apiCalls.remember([
        { kind: "fact", text: newText, entities: [], confidence: 0.95, sourceTitle: "You updated this" },
      ]);
      saved = saved && !savedNothing(answer);
    } catch {
      saved = false;
    }
  }
  return { filesRewritten: 0, notesSkipped: rewriteNotes, saved };
}
