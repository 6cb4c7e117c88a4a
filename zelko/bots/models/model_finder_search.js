// The model finder's search: repositories of GGUF models on the hub, each
// size with the tag Ollama pulls, how it fits this machine and whether
// Ollama holds it already. The machine's memory comes through
// `context.machine`, which tests replace.
import os from "node:os";
import { probeOllama } from "../../models/local_servers.js";
import { ollamaHost } from "../../models/providers.js";
import { readModelSettings } from "../../models/store.js";
import { hubRepositories, hubSizes, hubTag } from "./model_hub.js";

const GB = 1_073_741_824;
const MB = 1_048_576;
const MAX_QUERY_CHARS = 100;
// A model may use this share of the memory; the rest is the system's and
// the other programs'.
const MEMORY_SHARE = 0.75;
// Below this share of that budget a model runs without crowding anything.
const COMFORT_SHARE = 0.8;
const FLOAT_QUANTS = new Set(["F16", "BF16", "F32"]);

export function bytesText(bytes) {
  return bytes >= GB ? `${(bytes / GB).toFixed(1)} GB` : `${Math.round(bytes / MB)} MB`;
}

// The file plus room for the conversation (the context cache grows with
// the model), against the share of memory a model may use.
export function fitOf(bytes, memory) {
  const need = bytes + Math.max(512 * MB, bytes * 0.2);
  const budget = memory * MEMORY_SHARE;
  const shown = `about ${bytesText(need)}`;
  if (need <= budget * COMFORT_SHARE)
    return { fit: "fits", fitLine: `Needs ${shown}, well within the ${bytesText(budget)} this computer can spare.` };
  if (need <= budget)
    return { fit: "tight", fitLine: `Needs ${shown} of the ${bytesText(budget)} this computer can spare; other apps may slow it.` };
  return { fit: "too_big", fitLine: `Needs ${shown}, more than the ${bytesText(budget)} this computer can spare.` };
}

// The biggest size that fits (a quantised one before full precision), else
// the biggest tight one, else the smallest.
export function bestOf(quants) {
  const last = (list) => list[list.length - 1];
  const fitting = quants.filter((q) => q.fit === "fits");
  const quantised = fitting.filter((q) => !FLOAT_QUANTS.has(q.name));
  return last(quantised) ?? last(fitting) ?? last(quants.filter((q) => q.fit === "tight")) ?? quants[0];
}

function cleanQuery(value) {
  if (value === undefined || value === null) return "";
  if (typeof value !== "string") throw new Error("The search must be a text.");
  const query = value.trim();
  if (query.length > MAX_QUERY_CHARS) throw new Error(`The search is too long: keep it under ${MAX_QUERY_CHARS} characters.`);
  if (/[\u0000-\u001f\u007f]/.test(query)) throw new Error("The search has characters no model name has.");
  return query;
}

async function localTags(context) {
  const { models } = await probeOllama(ollamaHost(await readModelSettings(context), context.env));
  return new Set(models.map((m) => m.name.toLowerCase()));
}

function repository({ id, downloads }, sizes, memory, local) {
  const quants = sizes.map(({ quant, bytes }) => {
    const tag = hubTag(id, quant);
    return { name: quant, tag, sizeLabel: bytesText(bytes), ...fitOf(bytes, memory), local: local.has(tag.toLowerCase()) };
  });
  const [author, name] = id.split("/");
  return { id, name, author, downloads, best: bestOf(quants).name, quants };
}

// Repositories whose file list cannot be read are left out; when none can
// be read the search fails rather than look empty.
async function withSizes(context, repos) {
  const listed = await Promise.allSettled(repos.map((repo) => hubSizes(context, repo.id)));
  const failed = listed.find((entry) => entry.status === "rejected");
  if (failed && listed.every((entry) => entry.status === "rejected")) throw failed.reason;
  return repos.map((repo, i) => ({ repo, sizes: listed[i].value ?? [] })).filter(({ sizes }) => sizes.length > 0);
}

// An empty query answers the popular list, which keeps only models that
// this machine can run.
export async function bots_hf_search(params, context) {
  const query = cleanQuery(params?.query);
  const memory = (context.machine?.memory ?? os.totalmem)();
  const [repos, local] = await Promise.all([hubRepositories(context, query), localTags(context)]);
  const results = (await withSizes(context, repos))
    .map(({ repo, sizes }) => repository(repo, sizes, memory, local))
    .filter((repo) => query !== "" || repo.quants.find((q) => q.name === repo.best).fit !== "too_big");
  return { query, results, machine: { label: `computer with ${Math.round(memory / GB)} GB of memory` } };
}

export const routes = { bots_hf_search };
