// The listing editor's step checks and sample limits.
import { isAcceptableVideoUrl } from "./marketRules";

export type MarketplaceTerms = {
  minCents: number; maxCents: number; categories: string[]; minSamples: number; minCapabilities: number; minDemoTurns: number;
};
export const BUILT_IN_TERMS: MarketplaceTerms = {
  minCents: 500, maxCents: 29900, categories: [], minSamples: 3, minCapabilities: 2, minDemoTurns: 2,
};

export type DemoTurn = { role: "user" | "bot"; text: string };
export type Tool = { name: string; required: boolean; note?: string };
export type Sample = { id: string; type: "image" | "video"; file: File; preview: string; caption: string };
export type ListingFields = {
  name: string; tagline: string; description: string; category: string; publisherName: string;
  publisherWebsite: string; publisherLinkedin: string; instructions: string; capabilities: string[];
  demo: DemoTurn[]; priceCents: number; tools: Tool[]; videoUrl: string;
};

const len = (s: string) => s.trim().length;

export function basicsDone(f: ListingFields): number {
  return [
    len(f.name) >= 2, len(f.tagline) >= 4, len(f.description) >= 20, len(f.publisherName) >= 2,
    len(f.publisherWebsite) > 0 || len(f.publisherLinkedin) > 0, len(f.instructions) > 0,
  ].filter(Boolean).length;
}

export function stepChecks(f: ListingFields, samples: Pick<Sample, "caption">[], terms: MarketplaceTerms = BUILT_IN_TERMS) {
  const turns = f.demo.filter((t) => len(t.text) > 0);
  return {
    basics: basicsDone(f) === 6,
    samples: samples.length >= terms.minSamples && samples.every((s) => len(s.caption) >= 2) && isAcceptableVideoUrl(f.videoUrl),
    demo: turns.length >= terms.minDemoTurns && turns.some((t) => t.role === "user") && turns.some((t) => t.role === "bot"),
    does: f.capabilities.length >= terms.minCapabilities && f.category !== "" && f.tools.some((t) => len(t.name) > 0),
    price: f.priceCents === 0 || (f.priceCents >= terms.minCents && f.priceCents <= terms.maxCents),
  };
}

const MIB = 1_048_576;
export const MAX_SAMPLES = 12;
export const IMAGE_LIMIT = 4 * MIB;
export const VIDEO_LIMIT = 12 * MIB;
export const TOTAL_LIMIT = 30 * MIB;
const IMAGE_TYPES = ["image/png", "image/jpeg", "image/webp", "image/gif", "image/avif"];
const VIDEO_TYPES = ["video/mp4", "video/webm", "video/quicktime"];

export function sizeMb(bytes: number): string {
  const mb = bytes / MIB;
  return mb < 10 ? mb.toFixed(1) : mb.toFixed(0);
}

/** Adds files in order to the samples; answers the new list and the first message of the batch. */
export function addSamples(
  samples: Sample[], files: File[], nextId: () => string, preview: (file: File) => string,
): { samples: Sample[]; message: string } {
  const next = [...samples];
  let message = "";
  const say = (text: string) => {
    if (message === "") message = text;
  };
  let total = next.reduce((sum, s) => sum + s.file.size, 0);
  for (const file of files) {
    if (next.length >= MAX_SAMPLES) {
      say(`${MAX_SAMPLES} samples at most.`);
      break;
    }
    const type = IMAGE_TYPES.includes(file.type) ? "image" : VIDEO_TYPES.includes(file.type) ? "video" : null;
    if (!type) {
      say(`${file.name} is not an image or an MP4/WebM video.`);
      continue;
    }
    const limit = type === "image" ? IMAGE_LIMIT : VIDEO_LIMIT;
    if (file.size > limit) {
      say(`${file.name} is ${sizeMb(file.size)} MB. ${type === "image" ? "Images" : "Videos"} must be under ${sizeMb(limit)} MB.`);
      continue;
    }
    if (total + file.size > TOTAL_LIMIT) {
      say(`Samples must add up to under ${sizeMb(TOTAL_LIMIT)} MB.`);
      break;
    }
    total += file.size;
    next.push({ id: nextId(), type, file, preview: preview(file), caption: "" });
  }
  return { samples: next, message };
}
