// The listing editor's form: its starting values, how a stored listing
// fills it, the payload a save sends, and the edits of samples and files.
import { BUILT_IN_TERMS, type DemoTurn, type ListingFields, type MarketplaceTerms, type Sample, type Tool } from "./listingChecks";
import { listOf } from "./marketModel";
import { isAcceptableVideoUrl } from "./marketRules";

export const BUILT_IN_CATEGORIES = [
  "Growth", "Social", "Content", "Video", "Sales", "Support", "Research", "Operations", "Finance", "Engineering", "Personal",
];

export type ListingForm = ListingFields & {
  id: string | null; needsAi: string; needsConnectors: string; needsSetup: string;
  extraFiles: { path: string; content: string }[]; whatsNew: string; liveVersion: string | null;
};

export const DEFAULT_TOOL: Tool = { name: "Claude Code", required: true };
const DEFAULT_DEMO = (): DemoTurn[] => [{ role: "user", text: "" }, { role: "bot", text: "" }];

export const newForm = (): ListingForm => ({
  id: null, name: "", tagline: "", description: "", category: "", publisherName: "", publisherWebsite: "",
  publisherLinkedin: "", instructions: "", capabilities: [], demo: DEFAULT_DEMO(), needsAi: "", needsConnectors: "",
  needsSetup: "", priceCents: 2900, tools: [{ ...DEFAULT_TOOL }], extraFiles: [], videoUrl: "", whatsNew: "", liveVersion: null,
});

const text = (v: unknown) => (typeof v === "string" ? v : "");
const whole = (v: unknown) => typeof v === "number" && Number.isFinite(v);

export function readTerms(answer: unknown): MarketplaceTerms {
  const a = (answer ?? {}) as Record<string, unknown>;
  const num = (key: keyof MarketplaceTerms) => (whole(a[key]) ? (a[key] as number) : (BUILT_IN_TERMS[key] as number));
  return {
    minCents: num("minCents"), maxCents: num("maxCents"), minSamples: num("minSamples"),
    minCapabilities: num("minCapabilities"), minDemoTurns: num("minDemoTurns"),
    categories: listOf<unknown>(a.categories).filter((c): c is string => typeof c === "string" && c !== ""),
  };
}

export const categoryChoices = (terms: MarketplaceTerms) => (terms.categories.length > 0 ? terms.categories : BUILT_IN_CATEGORIES);

export const INSTRUCTIONS = "instructions.md";
const BOT_FILE = "bot.json";

/** The form of a listing read back from the marketplace. */
export function formFromListing(listing: Record<string, any>): ListingForm {
  const needs = listing.needs && typeof listing.needs === "object" ? listing.needs : {};
  const files = listOf<{ path?: unknown; content?: unknown }>(listing.files)
    .filter((f) => typeof f?.path === "string").map((f) => ({ path: f.path as string, content: text(f.content) }));
  const tools = listOf<Tool>(listing.tools).filter((t) => t && typeof t.name === "string")
    .map((t) => ({ name: t.name, required: t.required !== false, ...(t.note ? { note: t.note } : {}) }));
  const demo = listOf<DemoTurn>(listing.demo).filter((t) => t && (t.role === "user" || t.role === "bot"))
    .map((t) => ({ role: t.role, text: text(t.text) }));
  return {
    id: text(listing.id) || null, name: text(listing.name), tagline: text(listing.tagline), description: text(listing.description),
    category: text(listing.category), publisherName: text(listing.publisherName), publisherWebsite: text(listing.publisherWebsite),
    publisherLinkedin: text(listing.publisherLinkedin),
    instructions: files.find((f) => f.path === INSTRUCTIONS)?.content ?? "",
    capabilities: listOf<unknown>(listing.capabilities).filter((c): c is string => typeof c === "string"),
    demo: demo.length > 0 ? demo : DEFAULT_DEMO(),
    needsAi: text(needs.ai), needsConnectors: listOf<string>(needs.connectors).join("\n"), needsSetup: listOf<string>(needs.setup).join("\n"),
    priceCents: whole(listing.priceCents) ? listing.priceCents : 2900,
    tools: tools.length > 0 ? tools : [{ ...DEFAULT_TOOL }],
    extraFiles: files.filter((f) => f.path !== INSTRUCTIONS && f.path !== BOT_FILE),
    videoUrl: text(listing.videoUrl), whatsNew: text(listing.whatsNew), liveVersion: text(listing.liveVersion) || null,
  };
}

export const dollarsText = (cents: number) => (cents === 0 ? "0" : String(cents / 100));

/** The file name a stored sample gets back: "sample-N" and the extension its media subtype gives. */
export function sampleFileName(dataUrl: string, n: number): string {
  const subtype = /^data:[^/;,]+\/([^;,]+)/.exec(dataUrl)?.[1]?.toLowerCase();
  const ext = !subtype ? "bin" : subtype === "quicktime" ? "mov" : subtype;
  return `sample-${n}.${ext}`;
}

const lines = (value: string) => value.split("\n").map((l) => l.trim()).filter(Boolean);

export type Media = {
  samples: { type: string; data: string; caption: string; poster?: string }[] | null; cover: number;
  thumbnail: string | null; icon: string | null;
};

/** The save payload; media members are null when they are not to be sent. */
export function buildPayload(form: ListingForm, media: Media, submit: boolean): Record<string, unknown> {
  const files = [
    ...(form.instructions.trim() ? [{ path: INSTRUCTIONS, content: form.instructions }] : []),
    ...form.extraFiles,
  ];
  const payload: Record<string, unknown> = {
    name: form.name.trim(), tagline: form.tagline.trim(), description: form.description.trim(), priceCents: form.priceCents,
    publisherName: form.publisherName.trim(), publisherWebsite: form.publisherWebsite.trim(), publisherLinkedin: form.publisherLinkedin.trim(),
    capabilities: form.capabilities,
    demo: form.demo.filter((t) => t.text.trim()).map((t) => ({ role: t.role, text: t.text.trim() })),
    needs: { ai: form.needsAi.trim(), connectors: lines(form.needsConnectors), setup: lines(form.needsSetup) },
    tools: form.tools.filter((t) => t.name.trim()).map((t) => ({
      name: t.name.trim(), required: t.required, ...(t.note?.trim() ? { note: t.note.trim() } : {}),
    })),
    files, whatsNew: form.whatsNew.trim(),
  };
  if (form.category) payload.category = form.category;
  if (form.id) payload.id = form.id;
  if (media.samples) {
    payload.samples = media.samples;
    payload.cover = media.cover;
  }
  if (media.thumbnail !== null) payload.thumbnail = media.thumbnail;
  if (media.icon !== null) payload.icon = media.icon;
  if (form.videoUrl.trim() && isAcceptableVideoUrl(form.videoUrl)) payload.videoUrl = form.videoUrl.trim();
  if (submit) payload.submit = true;
  return payload;
}

/** Moves the sample at `from` to `to`; the cover stays on the same sample. */
export function moveSample(samples: Sample[], cover: number, from: number, to: number): { samples: Sample[]; cover: number } {
  if (to < 0 || to >= samples.length || from === to) return { samples, cover };
  const coverId = samples[cover]?.id;
  const next = [...samples];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return { samples: next, cover: Math.max(0, next.findIndex((s) => s.id === coverId)) };
}

/** Removes a sample; when it was the cover the first sample becomes the cover. */
export function removeSample(samples: Sample[], cover: number, at: number): { samples: Sample[]; cover: number } {
  const coverId = samples[cover]?.id;
  const next = samples.filter((_, i) => i !== at);
  const kept = next.findIndex((s) => s.id === coverId);
  return { samples: next, cover: kept < 0 ? 0 : kept };
}

export const EXTRA_KINDS = [".md", ".txt", ".json", ".csv", ".yaml", ".yml", ".py", ".js", ".mjs", ".ts", ".sh", ".html", ".css", ".svg"];
export const EXTRA_LIMIT = 200 * 1024;

/** Where an extra file goes in the bot, or the message that refuses it. */
export function extraFilePath(file: { name: string; size: number }): { path: string } | { error: string } {
  if (file.size > EXTRA_LIMIT) return { error: `${file.name} is over 200 KB. Bots are plain text files.` };
  const clean = file.name.replace(/[^A-Za-z0-9_.-]+/g, "-");
  if (clean === "" || clean.startsWith(".")) return { error: `${file.name} can't go in a bot. Hidden files are left out.` };
  return { path: `files/${clean}` };
}

export function addCapability(list: string[], typed: string): string[] {
  const line = typed.trim().slice(0, 120);
  return line.length >= 3 && list.length < 8 ? [...list, line] : list;
}
