// What a marketplace listing may hold, and whether it is ready for review.
// A listing carries the bot itself as text files and its samples as data
// URLs; files holding anything that looks like a key are refused whole, so a
// seller's secret never reaches a buyer.
import { refuse } from "../core/refusal.js";
import { secretCategories } from "../../data/secret_rule.mjs";

export const TERMS = {
  minCents: 500,
  maxCents: 29900,
  categories: ["Growth", "Social", "Content", "Video", "Sales", "Support", "Research", "Operations", "Finance", "Engineering", "Personal"],
  minSamples: 3,
  minCapabilities: 2,
  minDemoTurns: 2,
};

const MiB = 1024 * 1024;
const MEDIA = {
  image: { types: ["image/png", "image/jpeg", "image/webp", "image/gif", "image/avif"], max: 4 * MiB },
  video: { types: ["video/mp4", "video/webm", "video/quicktime"], max: 12 * MiB },
};
const ALL_SAMPLES_MAX = 30 * MiB;
const MAX_FILES = 60;
const MAX_FILE_BYTES = 200 * 1024;
// Bodies carry the media as base64, a third larger than the bytes.
export const MAX_BODY = 48 * MiB;

const str = (value, key, max) => {
  if (value === undefined || value === null) return "";
  if (typeof value !== "string") refuse(400, `${key} must be text`);
  const trimmed = value.trim();
  if (trimmed.length > max) refuse(400, `${key} is longer than ${max} characters`);
  return trimmed;
};

const lines = (value, key, { max, each }) => {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value)) refuse(400, `${key} must be a list`);
  if (value.length > max) refuse(400, `${key} holds more than ${max} entries`);
  return value.map((entry) => str(entry, key, each)).filter(Boolean);
};

// The decoded size of a data URL of one of the allowed types; refuses others.
function mediaBytes(value, key, kind) {
  const found = /^data:([a-z]+\/[a-z0-9.+-]+);base64,([A-Za-z0-9+/=]*)$/.exec(typeof value === "string" ? value : "");
  if (!found) refuse(400, `${key} must be a base64 data URL`);
  const allowed = kind ? [kind] : ["image", "video"];
  const type = allowed.find((name) => MEDIA[name].types.includes(found[1]));
  if (!type) refuse(400, `${key} is not an accepted ${allowed.join(" or ")} type`);
  const bytes = Math.floor((found[2].length * 3) / 4) - (found[2].endsWith("==") ? 2 : found[2].endsWith("=") ? 1 : 0);
  if (bytes > MEDIA[type].max) refuse(413, `${key} is over ${MEDIA[type].max / MiB} MB`);
  return { type, bytes };
}

function graphic(value, key, max) {
  if (value === "" || value === null) return "";
  if (mediaBytes(value, key, "image").bytes > max) refuse(413, `${key} is over ${max / MiB} MB`);
  return value;
}

function samples(value) {
  if (!Array.isArray(value)) refuse(400, "samples must be a list");
  if (value.length > 12) refuse(400, "samples holds more than 12 entries");
  let total = 0;
  const kept = value.map((sample, index) => {
    const key = `samples[${index}]`;
    if (!sample || typeof sample !== "object") refuse(400, `${key} must be an object`);
    const { type, bytes } = mediaBytes(sample.data, `${key}.data`);
    total += bytes;
    const poster = sample.poster ? graphic(sample.poster, `${key}.poster`, MEDIA.image.max) : "";
    return { type, data: sample.data, caption: str(sample.caption, `${key}.caption`, 200), ...(poster ? { poster } : {}) };
  });
  if (total > ALL_SAMPLES_MAX) refuse(413, "samples must add up to under 30 MB");
  return kept;
}

// A relative path of plain names; no hidden file, no way out of the bot's folder.
function filePath(value, index) {
  const path = str(value, `files[${index}].path`, 300);
  const parts = path.split("/");
  if (!path || path.startsWith("/") || parts.some((part) => part === "" || part === "." || part === ".." || part.startsWith(".")) || /[\\\u0000-\u001f]/.test(path))
    refuse(400, `files[${index}].path must be a relative path without hidden files`);
  return path;
}

function files(value) {
  if (!Array.isArray(value)) refuse(400, "files must be a list");
  if (value.length > MAX_FILES) refuse(400, `files holds more than ${MAX_FILES} entries`);
  const byPath = new Map();
  value.forEach((file, index) => {
    if (!file || typeof file !== "object" || typeof file.content !== "string") refuse(400, `files[${index}] needs a path and text content`);
    const path = filePath(file.path, index);
    if (Buffer.byteLength(file.content) > MAX_FILE_BYTES) refuse(413, `${path} is over 200 KB`);
    byPath.set(path, { path, content: file.content });
  });
  return [...byPath.values()];
}

function tools(value) {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value) || value.length > 12) refuse(400, "tools must be a list of at most 12");
  return value
    .map((tool, index) => {
      const note = str(tool?.note, `tools[${index}].note`, 140);
      return { name: str(tool?.name, `tools[${index}].name`, 60), required: tool?.required !== false, ...(note ? { note } : {}) };
    })
    .filter((tool) => tool.name);
}

function demo(value) {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value) || value.length > 16) refuse(400, "demo must be a list of at most 16 turns");
  return value
    .map((turn, index) => ({ role: turn?.role === "bot" ? "bot" : "user", text: str(turn?.text, `demo[${index}].text`, 4000) }))
    .filter((turn) => turn.text);
}

function price(value) {
  if (value === undefined || value === null) return 0;
  if (!Number.isSafeInteger(value) || (value !== 0 && (value < TERMS.minCents || value > TERMS.maxCents)))
    refuse(400, `priceCents must be 0 or from ${TERMS.minCents} to ${TERMS.maxCents}`);
  return value;
}

export const isHttpsAddress = (address) => /^https:\/\/[^\s/]+/.test(address);

// Addresses that buyers' pages link to or play: https only, so none can be
// a javascript: or data: address.
function webAddress(value, key) {
  const address = str(value, key, 500);
  if (address && !isHttpsAddress(address)) refuse(400, `${key} must be a full https address`);
  return address;
}

// The members given in a save, cleaned; members left out keep their old values.
export function cleanListing(body) {
  const clean = {};
  const texts = { name: 60, tagline: 120, description: 4000, publisherName: 120, whatsNew: 500 };
  for (const [key, max] of Object.entries(texts)) if (key in body) clean[key] = str(body[key], key, max);
  for (const key of ["publisherWebsite", "publisherLinkedin", "videoUrl"]) if (key in body) clean[key] = webAddress(body[key], key);
  if ("category" in body && body.category !== null && body.category !== "") {
    if (!TERMS.categories.includes(body.category)) refuse(400, `category must be one of ${TERMS.categories.join(", ")}`);
    clean.category = body.category;
  }
  if ("priceCents" in body) clean.priceCents = price(body.priceCents);
  if ("capabilities" in body) clean.capabilities = lines(body.capabilities, "capabilities", { max: 8, each: 120 });
  if ("demo" in body) clean.demo = demo(body.demo);
  if ("tools" in body) clean.tools = tools(body.tools);
  if ("needs" in body) {
    const needs = body.needs && typeof body.needs === "object" ? body.needs : {};
    clean.needs = {
      ai: str(needs.ai, "needs.ai", 200),
      connectors: lines(needs.connectors, "needs.connectors", { max: 30, each: 200 }),
      setup: lines(needs.setup, "needs.setup", { max: 30, each: 300 }),
    };
  }
  if ("files" in body) clean.files = files(body.files);
  if ("samples" in body) {
    clean.samples = samples(body.samples);
    clean.cover = Number.isSafeInteger(body.cover) && body.cover >= 0 && body.cover < clean.samples.length ? body.cover : 0;
  }
  if ("thumbnail" in body) clean.thumbnail = graphic(body.thumbnail ?? "", "thumbnail", 4 * MiB);
  if ("icon" in body) clean.icon = graphic(body.icon ?? "", "icon", 1 * MiB);
  const { samples: _samples, thumbnail: _thumbnail, icon: _icon, ...written } = clean;
  const secrets = secretCategories(written);
  if (secrets.length) refuse(400, `the listing holds what looks like a secret (${secrets.join(", ")}); take it out, the bot can ask buyers for keys during setup`);
  return clean;
}

// The first thing a listing still lacks before review, or null when it is ready.
export function missingForReview(listing) {
  const trimmed = (key) => (listing[key] ?? "").trim();
  const turns = listing.demo ?? [];
  const checks = [
    [trimmed("name").length >= 2, "a name"],
    [trimmed("tagline").length >= 4, "a tagline"],
    [trimmed("description").length >= 20, "a description of at least 20 characters"],
    [trimmed("publisherName").length >= 2, "the publisher's name"],
    [Boolean(listing.publisherWebsite || listing.publisherLinkedin), "a website or LinkedIn page"],
    [(listing.files ?? []).some((file) => file.path === "instructions.md" && file.content.trim()), "instructions.md"],
    [(listing.samples ?? []).filter((sample) => sample.caption.length >= 2).length >= TERMS.minSamples, `${TERMS.minSamples} captioned samples`],
    [turns.length >= TERMS.minDemoTurns && turns.some((t) => t.role === "user") && turns.some((t) => t.role === "bot"), "a sample conversation"],
    [(listing.capabilities ?? []).length >= TERMS.minCapabilities, `${TERMS.minCapabilities} capabilities`],
    [Boolean(listing.category), "a category"],
    [(listing.tools ?? []).length >= 1, "a tool it needs"],
  ];
  const missing = checks.find(([holds]) => !holds);
  return missing ? `Needs ${missing[1]}` : null;
}
