// A better-fitting model for the local Ollama: which one this computer has
// room for (by its memory and free disk), and its download through
// Ollama's pull API, followed until it is done. The machine's figures come
// through `context.machine`, which tests replace.
import fs from "node:fs/promises";
import os from "node:os";
import { fold, lines } from "../../models/download.js";
import { readServers, writeServers } from "./ai_settings.js";
import { probeServer } from "./server_probe.js";

// The disk room a model needs beyond its own size, for Ollama's unpacking.
const SPARE_BYTES = 10e9;
const SUGGESTIONS = [
  { id: "qwen3:14b", label: "Qwen3 14B", bytes: 9.3e9, memory: 24e9 },
  { id: "qwen3:8b", label: "Qwen3 8B", bytes: 5.2e9, memory: 12e9 },
  { id: "qwen3:4b", label: "Qwen3 4B", bytes: 2.6e9, memory: 0 },
];

const systemMachine = {
  memory: () => os.totalmem(),
  async freeDisk() {
    const stats = await fs.statfs(os.homedir());
    return stats.bavail * stats.bsize;
  },
};

const downloads = new WeakMap();

function downloadsOf(db) {
  if (!downloads.has(db)) downloads.set(db, new Map());
  return downloads.get(db);
}

function localOllama(db) {
  return readServers(db).find((server) => server.kind === "ollama" && server.here) ?? null;
}

export async function suggestedDownload(context) {
  if (!localOllama(context.db)) return null;
  const machine = context.machine ?? systemMachine;
  const memory = machine.memory();
  const free = await machine.freeDisk().catch(() => 0);
  const pick = SUGGESTIONS.find((s) => memory >= s.memory);
  return { id: pick.id, label: pick.label, bytes: pick.bytes, fits: free >= pick.bytes + SPARE_BYTES, free };
}

export function downloadsView(db) {
  return Object.fromEntries([...downloadsOf(db)].map(([id, { shown }]) => [id, shown]));
}

function shownOf(label, record) {
  return {
    label,
    percent: record.percent,
    done: record.state === "ready",
    error: record.state === "error" ? record.status : null,
  };
}

async function pull(context, server, suggestion, entry) {
  const layers = new Map();
  let record = { state: "checking", status: "", percent: 0, total: 0, completed: 0 };
  try {
    const response = await fetch(`${server.origin}/api/pull`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ model: suggestion.id, stream: true }),
    });
    if (!response.ok) throw new Error(`Ollama could not fetch ${suggestion.label} (status ${response.status})`);
    for await (const line of lines(response.body)) {
      record = fold(record, layers, line);
      if (record.state === "error") break;
      // Done is told only once the server's model list holds the new model.
      if (record.state !== "ready") entry.shown = shownOf(suggestion.label, record);
    }
    if (record.state === "downloading" || record.state === "checking" || record.state === "verifying")
      record = { ...record, state: "error", status: "The download ended early." };
    else if (record.state === "ready") {
      const probe = await probeServer(server.origin);
      if (probe.ok) writeServers(context.db, readServers(context.db).map((s) => (s.id === server.id ? { ...s, models: probe.models } : s)));
    }
  } catch (error) {
    record = { ...record, state: "error", status: error.message };
  }
  entry.shown = shownOf(suggestion.label, record);
}

export async function bots_model_download(params, context) {
  const server = localOllama(context.db);
  const suggestion = await suggestedDownload(context);
  if (!server || !suggestion || suggestion.id !== params.id)
    return { ok: false, error: { message: "That model is not offered for this computer.", hint: null } };
  if (!suggestion.fits)
    return { ok: false, error: { message: `There is not enough free space for ${suggestion.label}.`, hint: "Free up some space, then try again." } };
  const running = downloadsOf(context.db).get(server.id);
  if (running && !running.shown.done && running.shown.error === null) return { ok: true, download: running.shown };
  const entry = { shown: { label: suggestion.label, percent: 0, done: false, error: null } };
  downloadsOf(context.db).set(server.id, entry);
  pull(context, server, suggestion, entry);
  return { ok: true, download: entry.shown };
}

// The download onto the local Ollama, or null.
export function currentDownload(db) {
  const server = localOllama(db);
  return server ? (downloadsOf(db).get(server.id)?.shown ?? null) : null;
}
