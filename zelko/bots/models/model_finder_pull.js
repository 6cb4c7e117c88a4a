// The model finder's download: one size at a time, pulled by the configured
// Ollama through its streaming pull API. The pull runs beside the request
// loop and is kept here, so a status read answers at once and a closed
// finder finds it again; a cancel aborts the stream.
import { errorText } from "../../core/reply.js";
import { fold, lines } from "../../models/download.js";
import { replyError } from "../../models/http.js";
import { probeOllama, programsOf } from "../../models/local_servers.js";
import { ollamaHost } from "../../models/providers.js";
import { readModelSettings } from "../../models/store.js";
import { hubTag, parseHubTag } from "./model_hub.js";

const NO_PULL = { tag: null, state: null, percent: 0, completed: 0, total: 0 };
const IN_PROGRESS = new Set(["checking", "downloading"]);

const pulls = new WeakMap();

function pullOf(context) {
  if (!pulls.has(context)) pulls.set(context, { record: NO_PULL, abort: null });
  return pulls.get(context);
}

function pullRecord(tag, state, { percent = 0, completed = 0, total = 0 } = {}, extra = {}) {
  return { tag, state, percent, completed, total, ...extra };
}

// The finder's record of the folded pull lines: verifying is still part of
// the download, and Ollama's "ready" is the finder's "done".
function shownOf(tag, folded) {
  if (folded.state === "error") return pullRecord(tag, "error", folded, { error: `The download failed: ${folded.status}` });
  if (folded.state === "ready") return pullRecord(tag, "done", folded);
  return pullRecord(tag, folded.state === "checking" ? "checking" : "downloading", folded);
}

function failureText(error) {
  if (error instanceof SyntaxError) return "Ollama sent progress it could not read.";
  if (error instanceof TypeError) return "Ollama stopped answering during the download.";
  return errorText(error);
}

async function refusal(response) {
  const reply = await response.json().catch(() => null);
  return `The download failed: ${replyError({ status: response.status, reply })}`;
}

async function pull(context, host, tag, abort) {
  const entry = pullOf(context);
  // Only the pull in force writes its progress: a cancel or a newer pull
  // must not be overwritten by a line still in flight.
  const show = (record) => {
    if (entry.abort === abort) entry.record = record;
  };
  let folded = { state: "checking", status: "", percent: 0, total: 0, completed: 0 };
  const layers = new Map();
  try {
    const response = await fetch(`${host}/api/pull`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ model: tag, stream: true }),
      signal: abort.signal,
    });
    if (!response.ok) return show(pullRecord(tag, "error", folded, { error: await refusal(response) }));
    for await (const line of lines(response.body)) {
      folded = fold(folded, layers, line);
      show(shownOf(tag, folded));
      if (folded.state === "error" || folded.state === "ready") return;
    }
    show(pullRecord(tag, "error", folded, { error: "The download ended early." }));
  } catch (error) {
    show(pullRecord(tag, "error", folded, { error: failureText(error) }));
  } finally {
    if (entry.abort === abort) entry.abort = null;
  }
}

export async function bots_hf_pull_start(params, context) {
  const parsed = parseHubTag(params?.tag);
  if (!parsed) throw new Error("That is not a Hugging Face model size this finder can download.");
  const tag = hubTag(parsed.repoId, parsed.quant);
  const entry = pullOf(context);
  if (IN_PROGRESS.has(entry.record.state)) {
    if (entry.record.tag === tag) return { ...entry.record };
    throw new Error("Another model is downloading. Wait for it to finish or cancel it.");
  }
  // Taken before Ollama is asked, so that a second start meanwhile waits its turn.
  const abort = new AbortController();
  entry.abort = abort;
  entry.record = pullRecord(tag, "checking");
  const host = ollamaHost(await readModelSettings(context), context.env);
  const { running } = await probeOllama(host);
  if (abort.signal.aborted) return { ...entry.record };
  if (!running) {
    entry.abort = null;
    entry.record = pullRecord(tag, "no_ollama", {}, { installed: programsOf(context).find("ollama") !== null });
    return { ...entry.record };
  }
  pull(context, host, tag, abort);
  return { ...entry.record };
}

export function bots_hf_pull_status(_params, context) {
  return { ...pullOf(context).record };
}

// A cancel with no download in progress changes nothing.
export function bots_hf_pull_cancel(_params, context) {
  const entry = pullOf(context);
  if (entry.abort) {
    entry.abort.abort();
    entry.abort = null;
    entry.record = { ...entry.record, state: "cancelled" };
  }
  return { ...entry.record };
}

export const routes = { bots_hf_pull_start, bots_hf_pull_status, bots_hf_pull_cancel };
