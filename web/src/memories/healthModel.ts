// Which card the sidebar's health pill shows: the first row of a fixed order
// of priority that matches what the polls last saw.

import type { Diagnosis } from "../models/localModels";

export type McpState = { ok: boolean; toolCount: number; connected: number } | null;
export type Job = { phase?: string; kind?: string; done?: number; total?: number; label?: string };
export type Download = { state?: string; status?: string; percent?: number; completed?: number; total?: number };
export type HealthInputs = {
  brain: string;
  aiMode: string;
  reembedRunning: boolean;
  hasKey: boolean;
  mcp: McpState;
  job: Job | null;
  download: Download | null;
  diagnosis: Diagnosis | null;
  starting: boolean;
  notInstalled: boolean;
};

export type HealthCard =
  | "reindexing" | "cloud-checking" | "cloud-mcp" | "cloud-setup" | "job" | "download" | "download-failed" | "ollama"
  | "starting" | "not-installed" | "turn-on" | "local-checking" | "mcp";

export const isCloudLike = (mode: string) => mode === "cloud" || mode === "subscription";

const DOWNLOADING = ["downloading", "verifying", "checking"];
const OLLAMA_TROUBLE = ["wrong-port", "running-unreachable", "remote-unreachable"];

export function pickHealthCard(s: HealthInputs): HealthCard {
  if (s.reembedRunning) return "reindexing";
  if (isCloudLike(s.aiMode)) {
    // The key is read only in mode "cloud", so a subscription always asks for set-up.
    if (s.aiMode === "cloud" && s.hasKey) return s.mcp === null ? "cloud-checking" : "cloud-mcp";
    return "cloud-setup";
  }
  if (s.job) return "job";
  if (DOWNLOADING.includes(s.download?.state ?? "") || s.brain === "downloading") return "download";
  if (s.download?.state === "error" && s.brain !== "ready") return "download-failed";
  if (OLLAMA_TROUBLE.includes(s.diagnosis?.status ?? "") && !s.starting) return "ollama";
  if (s.starting) return "starting";
  if (s.notInstalled) return "not-installed";
  if (s.brain === "off" || s.download?.state === "no-ollama") return "turn-on";
  if (s.mcp === null) return "local-checking";
  return "mcp";
}

export function progressPercent(done: unknown, total: unknown): number {
  const t = Number(total);
  if (!(t > 0)) return 8;
  return Math.min(100, Math.round((Number(done) || 0) / t * 100));
}

const GB = 1024 ** 3;

export function downloadCaption(d: Download | null): string {
  const total = Number(d?.total);
  if (total > 0) {
    return `${((Number(d?.completed) || 0) / GB).toFixed(1)} of ${(total / GB).toFixed(1)} GB · in the background`;
  }
  return d?.state === "checking" ? "checking Ollama…" : "starting…";
}

export function countsCaption(done: unknown, total: unknown, label: string | undefined): string {
  const t = Number(total);
  if (t > 0) return `${(Number(done) || 0).toLocaleString()} / ${t.toLocaleString()}`;
  return label || "starting…";
}

// Where the engine stands once a download the pill follows has ended: the
// model is there, or the download failed or found no Ollama; null while it runs.
export function engineAfterDownload(d: Download | null): "ready" | "off" | null {
  if (d?.state === "ready") return "ready";
  if (d?.state === "error" || d?.state === "no-ollama") return "off";
  return null;
}
