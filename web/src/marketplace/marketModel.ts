// What the bots marketplace makes of the catalog, the library and the
// seller's listings: read leniently, since every answer comes from outside.

export type Sample = { type?: string; src?: string; poster?: string; caption?: string };
export type Turn = { role?: string; text?: string };
export type MarketTool = { name?: string; required?: boolean; note?: string };
export type MarketBot = {
  id: string; name?: string; tagline?: string; description?: string; category?: string; version?: string;
  comingSoon?: boolean; priceCents?: number; currency?: string; priceReason?: string;
  icon?: string; avatar?: unknown; thumbnail?: string; samples?: Sample[]; cover?: number;
  video?: { url?: string; thumb?: string; provider?: string };
  capabilities?: string[]; demo?: Turn[]; examples?: { kind?: string; title?: string; input?: string; body?: string }[];
  weekly?: { when?: string; what?: string }[]; changelog?: { version?: string; date?: string; note?: string }[];
  tools?: MarketTool[];
  needs?: { ai?: string; connectors?: string[]; setup?: string[]; firstResult?: string } | string[];
  fileList?: string[]; fileCount?: number;
  publisher?: { name?: string; website?: string; linkedin?: string };
  rating?: { avg?: number; count?: number };
};
export type LibraryEntry = {
  botId: string; bot?: MarketBot; installedId?: string | null; version?: string; updateAvailable?: boolean;
  canRate?: boolean; useCount?: number; myRating?: number | null; myNote?: string;
};
export type Owned = { signedIn: boolean; purchases: LibraryEntry[] };
export type Listing = {
  id: string; name?: string; status?: string; pendingUpdate?: boolean; liveVersion?: string | null; category?: string;
  priceCents?: number; coverSrc?: string; url?: string; ready?: boolean; problem?: string; submittedAt?: number;
  reviewedAt?: number; updatedAt?: number; reviewNote?: string;
  rating?: { avg?: number; count?: number; notes?: unknown[] }; sales?: { sales?: number };
};

export const ALL_BOTS = "All bots";
export const NOT_SIGNED_IN: Owned = { signedIn: false, purchases: [] };

export const listOf = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
const text = (value: unknown) => (typeof value === "string" ? value : "");

export const readCatalog = (answer: unknown): MarketBot[] =>
  listOf<MarketBot>((answer as { bots?: unknown } | null)?.bots).filter((b) => b && typeof b.id === "string");

export function readOwned(answer: unknown): Owned {
  const a = (answer ?? {}) as { signedIn?: unknown; purchases?: unknown };
  return {
    signedIn: a.signedIn === true,
    purchases: listOf<LibraryEntry>(a.purchases).filter((p) => p && typeof p.botId === "string"),
  };
}

/** The cover sample first, when `cover` names one past the first, then the others in order. */
export function displaySamples(bot: MarketBot): Sample[] {
  const samples = listOf<Sample>(bot.samples);
  const cover = bot.cover;
  if (typeof cover !== "number" || !Number.isInteger(cover) || cover <= 0 || cover >= samples.length) return samples;
  return [samples[cover], ...samples.filter((_, i) => i !== cover)];
}

export function categoriesOf(bots: MarketBot[]): string[] {
  const seen = new Set<string>();
  for (const b of bots) if (text(b.category)) seen.add(text(b.category));
  return [ALL_BOTS, ...seen];
}

export function matches(bot: MarketBot, category: string, search: string): boolean {
  if (category !== ALL_BOTS && bot.category !== category) return false;
  const wanted = search.trim().toLowerCase();
  if (wanted === "") return true;
  const haystack = [text(bot.name), text(bot.tagline), text(bot.category), ...listOf<string>(bot.capabilities).map(text)]
    .join(" ").toLowerCase();
  return haystack.includes(wanted);
}

export const inLibrary = (owned: Owned, botId: string) => owned.purchases.find((p) => p.botId === botId) ?? null;

/** The bot of a library entry: the catalog's, else the entry's own record, else a stub named by the id. */
export function entryBot(entry: LibraryEntry, catalog: MarketBot[]): MarketBot {
  return catalog.find((b) => b.id === entry.botId) ?? (entry.bot && typeof entry.bot === "object" ? { ...entry.bot, id: entry.botId } : { id: entry.botId, name: entry.botId });
}

export const canRateNow = (entry: LibraryEntry) => entry.canRate === true && (Number(entry.useCount) || 0) > 0;

export function ratingCandidate(owned: Owned, catalog: MarketBot[]): { entry: LibraryEntry; bot: MarketBot } | null {
  const entry = owned.purchases.find((p) => canRateNow(p) && !p.myRating);
  return entry ? { entry, bot: entryBot(entry, catalog) } : null;
}

export function featuredBot(catalog: MarketBot[], owned: Owned, category: string, search: string): MarketBot | null {
  if (category !== ALL_BOTS || search.trim() !== "") return null;
  return catalog.find((b) =>
    !inLibrary(owned, b.id) && !b.comingSoon && listOf(b.demo).length >= 2 && listOf(b.samples).length >= 1
    && (Number(b.priceCents) || 0) > 0) ?? null;
}

/** A demo turn for the featured card's two-line chat. */
export function miniTurn(value: unknown): string {
  const t = text(value);
  return t.length > 150 ? `${t.slice(0, 147).trim()}...` : t;
}

/** The host of a web address without a leading www label; empty when it is no address. */
export function hostOf(address: unknown): string {
  try {
    return new URL(text(address)).hostname.replace(/^www\./, "");
  } catch {
    return "";
  }
}

export const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** The bot's files grouped by their first folder, a top-level file by its name. */
export function fileGroups(paths: string[]): string[] {
  const groups = new Map<string, number>();
  for (const p of paths) {
    const slash = p.indexOf("/");
    const key = slash > 0 ? `${p.slice(0, slash)}/` : p;
    groups.set(key, (groups.get(key) ?? 0) + 1);
  }
  return [...groups].map(([name, n]) => (n > 1 ? `${name} ${n} files` : name));
}

export const hasBeenLive = (l: Listing) => l.status === "live" || Boolean(l.liveVersion) || (Number(l.sales?.sales) || 0) > 0;

export function listingStatusLabel(l: Listing): string {
  if (l.status === "live") return "Live";
  if (l.pendingUpdate && l.status === "review") return "Live, update in review";
  if (l.pendingUpdate && l.status === "rejected") return "Live, update needs changes";
  if (l.pendingUpdate) return "Live, update not sent";
  if (l.status === "review") return "In review";
  if (l.status === "rejected") return "Changes requested";
  if (l.status === "unlisted") return "Unlisted";
  return "Draft";
}

export const errorText = (e: unknown) => (e instanceof Error && e.message ? e.message : "Something went wrong.");
