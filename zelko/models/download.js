// The private model download: Ollama's pull API streams its progress, which
// is kept here and in the server's progress report ("download") until the
// next download. One download at a time; a cancel aborts the stream.
import { requestJson } from "./http.js";
import { programsOf } from "./local_servers.js";
import { ollamaHost } from "./providers.js";
import { readModelSettings, updateModelSettings } from "./store.js";

export const PRIVATE_MODEL = "llama3.2:3b";
export const NO_OLLAMA_TEXT =
  "Your brain engine isn't installed yet. Get Ollama at https://ollama.com/download (about 2 minutes), then hit Recheck. Your notes and search work without it.";
const STOPPED_TEXT = "Ollama is installed but not running. Start it, then hit Recheck.";

const downloads = new WeakMap();

function idle(status = "") {
  return { state: "idle", status, percent: 0, total: 0, completed: 0 };
}

function stateOf(context) {
  if (!downloads.has(context)) downloads.set(context, { record: idle(), abort: null });
  return downloads.get(context);
}

function report(context, record) {
  const state = stateOf(context);
  state.record = record;
  context.progress?.report("download", record);
  return { ...record };
}

// Folds one line of the pull stream into the record; layers are summed so
// that the percentage covers the whole model.
export function fold(record, layers, line) {
  if (typeof line.error === "string") return { ...record, state: "error", status: line.error };
  const status = typeof line.status === "string" ? line.status : record.status;
  if (typeof line.digest === "string" && Number.isFinite(line.total)) {
    layers.set(line.digest, { total: line.total, completed: Number.isFinite(line.completed) ? line.completed : 0 });
  }
  let total = 0;
  let completed = 0;
  for (const layer of layers.values()) {
    total += layer.total;
    completed += Math.min(layer.completed, layer.total);
  }
  const percent = total > 0 ? Math.floor((completed * 100) / total) : 0;
  if (status === "success") return { ...record, state: "ready", status: "Ready", percent: 100, total, completed: total };
  const state = status.startsWith("verifying") ? "verifying" : total > 0 ? "downloading" : "checking";
  return { ...record, state, status, percent, total, completed };
}

export async function* lines(body) {
  const decoder = new TextDecoder();
  let text = "";
  for await (const chunk of body) {
    text += decoder.decode(chunk, { stream: true });
    let end;
    while ((end = text.indexOf("\n")) >= 0) {
      const line = text.slice(0, end).trim();
      text = text.slice(end + 1);
      if (line !== "") yield JSON.parse(line);
    }
  }
  if (text.trim() !== "") yield JSON.parse(text);
}

async function pull(context, host, model, abort) {
  let record = stateOf(context).record;
  const layers = new Map();
  try {
    const response = await fetch(`${host}/api/pull`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ model, stream: true }),
      signal: abort.signal,
    });
    if (!response.ok) throw new Error(`Ollama could not fetch ${model} (status ${response.status})`);
    for await (const line of lines(response.body)) {
      record = report(context, fold(record, layers, line));
      if (record.state === "error") return;
    }
    if (record.state !== "ready") return report(context, { ...record, state: "error", status: "The download ended early." });
    const settings = await readModelSettings(context);
    if (settings.chatModel === null) await updateModelSettings(context, { chatModel: model });
  } catch (error) {
    if (abort.signal.aborted) return;
    report(context, { ...record, state: "error", status: error.message });
  } finally {
    if (stateOf(context).abort === abort) stateOf(context).abort = null;
  }
}

async function start(context) {
  const state = stateOf(context);
  if (state.abort) return { ...state.record };
  const settings = await readModelSettings(context);
  const host = ollamaHost(settings, context.env);
  let running;
  try {
    running = (await requestJson(`${host}/api/version`, { timeoutMs: 2_000, name: "Ollama" })).ok;
  } catch {
    running = false;
  }
  if (!running) {
    const installed = programsOf(context).find("ollama") !== null;
    return report(context, {
      state: "no-ollama",
      status: installed ? STOPPED_TEXT : NO_OLLAMA_TEXT,
      percent: 0,
      total: 0,
      completed: 0,
      ollamaInstalled: installed,
    });
  }
  const model = settings.chatModel ?? PRIVATE_MODEL;
  const abort = new AbortController();
  state.abort = abort;
  const record = report(context, { state: "checking", status: `Getting ${model} ready`, percent: 0, total: 0, completed: 0, model });
  pull(context, host, model, abort);
  return record;
}

function cancel(context) {
  const state = stateOf(context);
  state.abort?.abort();
  state.abort = null;
  return report(context, idle("Cancelled"));
}

export const routes = {
  brain_download_start: (_params, context) => start(context),
  brain_download_status: (_params, context) => ({ ...stateOf(context).record }),
  brain_download_cancel: (_params, context) => cancel(context),
};
