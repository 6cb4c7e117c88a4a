// The public model hub (Hugging Face) as the model finder reads it: the
// repositories that hold GGUF files, most downloaded first, and each
// repository's GGUF sizes. Ollama pulls such a size by the tag
// "hf.co/<owner>/<repo>:<quant>". The hub's address is the setting
// TAVRO_HF_BASE, which tests point at a local fake.
import { requestJson } from "../../models/http.js";

export const DEFAULT_HUB_BASE = "https://huggingface.co";
export const HUB_HOST = "hf.co";
const HUB_NAME = "Hugging Face";
const HUB_TIMEOUT_MS = 10_000;
export const MAX_REPOS = 12;

// The hub's own rule for owner and repository names.
const NAME = "[A-Za-z0-9](?:[A-Za-z0-9._-]{0,94}[A-Za-z0-9])?";
const REPO_ID = new RegExp(`^${NAME}/${NAME}$`);
// The quantisation a GGUF file name ends with, which is also the part of
// the tag after the colon: Q4_K_M, IQ3_XXS, Q8_0, BF16, UD-Q4_K_XL, ...
const QUANT = "(?:UD-)?(?:[IT]?Q\\d+(?:_[A-Z0-9]+){0,3}|BF16|F16|F32)";
const QUANT_AT_END = new RegExp(`(?:^|[-._])(${QUANT})$`, "i");
const TAG = new RegExp(`^${HUB_HOST.replace(".", "\\.")}/(${NAME}/${NAME}):(${QUANT})$`, "i");
// A model split over several files is not offered: each size is one file.
const SPLIT_PART = /-\d{5}-of-\d{5}$/i;

export function hubBase(env = process.env) {
  const base = (env.TAVRO_HF_BASE ?? "").trim();
  return (base === "" ? DEFAULT_HUB_BASE : base).replace(/\/+$/, "");
}

export function isRepoId(id) {
  return typeof id === "string" && REPO_ID.test(id) && !id.includes("..");
}

export function hubTag(repoId, quant) {
  return `${HUB_HOST}/${repoId}:${quant}`;
}

// { repoId, quant } of a tag the finder could have offered, else null.
export function parseHubTag(tag) {
  if (typeof tag !== "string") return null;
  const match = TAG.exec(tag);
  if (!match || !isRepoId(match[1])) return null;
  return { repoId: match[1], quant: match[2].toUpperCase() };
}

// The quantisation of a GGUF file of the repository's top folder, or null
// for other files, split parts and vision projectors.
export function quantOf(path) {
  if (typeof path !== "string" || path.includes("/") || !/\.gguf$/i.test(path)) return null;
  const stem = path.slice(0, -".gguf".length);
  if (SPLIT_PART.test(stem) || /mmproj/i.test(stem)) return null;
  return QUANT_AT_END.exec(stem)?.[1].toUpperCase() ?? null;
}

async function hubGet(context, path, what) {
  const { ok, status, reply } = await requestJson(`${hubBase(context.env)}${path}`, {
    timeoutMs: HUB_TIMEOUT_MS,
    name: HUB_NAME,
  });
  if (!ok) throw new Error(`${HUB_NAME} refused the ${what} (status ${status}).`);
  if (!Array.isArray(reply)) throw new Error(`${HUB_NAME} sent an unreadable ${what}.`);
  return reply;
}

// The repositories with GGUF files whose names match `query` (all of them
// when it is empty), most downloaded first: [{ id, downloads }].
export async function hubRepositories(context, query) {
  const params = new URLSearchParams({ filter: "gguf", sort: "downloads", direction: "-1", limit: String(MAX_REPOS) });
  if (query !== "") params.set("search", query);
  const listed = await hubGet(context, `/api/models?${params}`, "search");
  return listed
    .map((entry) => ({ id: entry?.id ?? entry?.modelId, downloads: Number.isFinite(entry?.downloads) ? entry.downloads : 0 }))
    .filter((repo) => isRepoId(repo.id))
    .slice(0, MAX_REPOS);
}

// The GGUF sizes of a repository, smallest first: [{ quant, bytes }]. A
// quantisation named by two files keeps the first.
export async function hubSizes(context, repoId) {
  const path = repoId.split("/").map(encodeURIComponent).join("/");
  const files = await hubGet(context, `/api/models/${path}/tree/main`, "file list");
  const sizes = new Map();
  for (const file of files) {
    const quant = file?.type === "file" ? quantOf(file.path) : null;
    const bytes = file?.lfs?.size ?? file?.size;
    if (quant && Number.isFinite(bytes) && bytes > 0 && !sizes.has(quant)) sizes.set(quant, bytes);
  }
  return [...sizes].map(([quant, bytes]) => ({ quant, bytes })).sort((a, b) => a.bytes - b.bytes);
}
