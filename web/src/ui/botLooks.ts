// What a bot's mark looks like: the generated body and cut from its team,
// name and role, its state, and the pack picture each bot gets when the user
// chose an icon pack.
import { packDataUrl } from "./packPictures";

export type MarkBot = {
  id: string;
  name?: string;
  role?: string;
  team?: string | null;
  is_standard?: boolean;
  active_run_id?: string | null;
  pending_approvals?: number;
  paused?: boolean;
  avatar?: { src?: string; v?: unknown; pack?: string; pic?: string; emoji?: string; cut?: string; tint?: string; glyph?: string } | null;
};

export type MarkState = "working" | "look" | "paused" | "idle";
export type Body = "circle" | "square" | "arch" | "diamond" | "pill";

export const ICON_PACKS = [
  { id: "default", name: "Default", line: "Tavro's own marks" },
  { id: "veg", name: "Vegetables", line: "Cute vegetable characters" },
  { id: "animal", name: "Animals", line: "Small, friendly animals" },
  { id: "anime", name: "Anime", line: "Original anime-style characters" },
] as const;

export const TINTS = ["blue", "teal", "green", "amber", "orange", "rose", "violet", "ink"] as const;

/** Slots of a pack in table order, each with the pattern that asks for it. */
export const SLOTS: [string, RegExp | null][] = [
  ["lead", null],
  ["inbox", /inbox|e-?mail|gmail|mail\b/i],
  ["video", /youtube|video|shorts|film|publisher/i],
  ["seo", /seo|rank|audit|doctor|search console/i],
  ["social", /social|trend|post lab|posts?\b/i],
  ["linkedin", /linkedin/i],
  ["x", /tweet|\bx\b|thread/i],
  ["newsletter", /newsletter/i],
  ["writer", /article|blog|writer|copy|ghost/i],
  ["outreach", /outreach|cold|sales|pitch|prospect/i],
  ["research", /research|analyst|insight|study/i],
  ["design", /design|carousel|slides|page|brand|image/i],
  ["support", /support|help ?desk|ticket|customer/i],
  ["finance", /financ|invoice|billing|tax|revenue|money|stripe/i],
  ["analytics", /analytic|metric|posthog|report|dashboard|data/i],
  ["code", /code|dev|engineer|deploy|infra|security|ops\b/i],
  ["notes", /note|journal|founder|memory|diary/i],
  ["ops", /ops|routine|schedule|calendar|admin|upkeep|chore/i],
  ["community", /comment|community|reply|welcome|engag/i],
  ["story", /drama|story|script|launch/i],
  ["growth", /growth|marketing|appsumo|campaign|ads?\b|convert/i],
  ["hello", null],
  ["coffee", null],
  ["idea", null],
];
const FALLBACK_SLOTS = ["hello", "coffee", "idea"];

/** Java-style string hash, absolute value. */
export function textHash(text: string): number {
  let h = 0;
  for (let i = 0; i < text.length; i++) h = (Math.imul(h, 31) + text.charCodeAt(i)) | 0;
  return Math.abs(h);
}

export function markState(bot: MarkBot): MarkState {
  if (bot.active_run_id) return "working";
  if (bot.pending_approvals) return "look";
  if (bot.paused) return "paused";
  return "idle";
}

export function isLead(bot: MarkBot): boolean {
  return Boolean(bot.is_standard) || (bot.team ?? "").toLowerCase() === "lead";
}

export function markBody(bot: MarkBot): Body {
  if (isLead(bot)) return "circle";
  const team = bot.team ?? "";
  if (!team) return "circle";
  if (/market|brand|social/i.test(team)) return "square";
  if (/seo|content|blog|writ/i.test(team)) return "arch";
  if (/growth|sales|outreach|revenue/i.test(team)) return "diamond";
  return (["square", "arch", "diamond", "pill"] as const)[textHash(team) % 4];
}

const CUTS: [string, RegExp][] = [
  ["play", /youtube|video|shorts|publisher/i],
  ["ring", /comment/i],
  ["lens", /seo|doctor|audit|rank/i],
  ["dots", /carousel|slides/i],
  ["headline", /newsletter/i],
  ["stroke", /tweet|\bx\b|thread/i],
  ["line", /linkedin/i],
  ["half", /drama|story|film/i],
  ["text", /article|blog|writer|copy/i],
  ["note", /note|founder|journal/i],
  ["chevron", /outreach|email|cold|sales|pitch/i],
];
const GLYPH_CUTS: Record<string, string> = { sprout: "dot", leaf: "slash", pumpkin: "ring", smile: "bar", eye: "cross", bun: "tri" };

export function markCut(bot: MarkBot): string {
  const words = `${bot.name ?? ""} ${bot.role ?? ""}`;
  for (const [cut, pattern] of CUTS) if (pattern.test(words)) return cut;
  return GLYPH_CUTS[bot.avatar?.glyph ?? ""] ?? "dot";
}

function wishes(bot: MarkBot): string[] {
  const out: string[] = [];
  if (bot.is_standard || /chief of staff/i.test(bot.name ?? "")) out.push("lead");
  for (const text of [bot.name, bot.role, bot.team]) {
    if (!text) continue;
    for (const [slot, pattern] of SLOTS) if (pattern?.test(text) && !out.includes(slot)) out.push(slot);
  }
  return out;
}

/** Gives every bot a slot of the pack, so that bots rarely share a picture. */
export function assignSlots(bots: MarkBot[]): Record<string, string> {
  const wished = new Map(bots.map((b) => [b.id, wishes(b)]));
  const count = (b: MarkBot) => wished.get(b.id)!.length || 99;
  const order = [...bots].sort(
    (a, b) => Number(Boolean(b.is_standard)) - Number(Boolean(a.is_standard)) || count(a) - count(b) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0),
  );
  const taken = new Set<string>();
  const slots: Record<string, string> = {};
  const all = SLOTS.map(([slot]) => slot);
  for (const bot of order) {
    const own = wished.get(bot.id)!;
    const h = textHash(bot.id);
    const rotate = (list: string[], start: number) => list.map((_, i) => list[(start + i) % list.length]);
    const slot =
      own.find((s) => !taken.has(s)) ??
      rotate(FALLBACK_SLOTS, h % 3).find((s) => !taken.has(s)) ??
      rotate(all, h % 24).find((s) => !taken.has(s)) ??
      own[0] ??
      FALLBACK_SLOTS[h % 3];
    taken.add(slot);
    slots[bot.id] = slot;
  }
  return slots;
}

export type PackStore = { pack: string; slots: Record<string, string> };
let packStore: PackStore = { pack: "default", slots: {} };
const listeners = new Set<() => void>();

export const readPackStore = () => packStore;
export function subscribePackStore(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Recomputes the slots for the pack and the bots; subscribers hear only of a change. */
export function setPackStore(pack: string, bots: MarkBot[]): void {
  const slots = pack === "default" ? {} : assignSlots(bots);
  if (pack === packStore.pack && JSON.stringify(slots) === JSON.stringify(packStore.slots)) return;
  packStore = { pack, slots };
  for (const listener of listeners) listener();
}

/** The picture of a pack's slot; an unknown pack or slot gives an address that fails to load, so the mark falls back. */
export const packPicture = (pack: string, slot: string) =>
  packDataUrl(pack, SLOTS.findIndex(([name]) => name === slot)) ?? `/bot-icons/${pack}/${slot}.svg`;
