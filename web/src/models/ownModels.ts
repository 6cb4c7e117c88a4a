// The own-model store: the models the user runs on a rented GPU and the API
// models of other services, with the calls that fill it and the rules the
// setup, the model menu and "My models" share.
import { useEffect, useState } from "react";
import { callBotsRoute } from "../api";
import { wakeTimeText } from "./formatText";

export type ErrorObject = { code?: string; message?: string; hint?: string };
export type BotsReply = { ok: boolean; error?: ErrorObject; [k: string]: any };

/** A bots route that never throws: a rejection becomes an error object. */
export async function safeBotsCall(route: string, args: Record<string, unknown> = {}): Promise<BotsReply> {
  try {
    const reply = await callBotsRoute(route, args);
    if (reply && typeof reply === "object" && reply.ok === false) return reply;
    return { ...(reply && typeof reply === "object" ? reply : {}), ok: true };
  } catch (e) {
    return { ok: false, error: { code: "failed", message: e instanceof Error && e.message ? e.message : "Something went wrong." } };
  }
}

export const errorText = (e: ErrorObject | null | undefined) => [e?.message, e?.hint].filter(Boolean).join(" ");

export type Draft = {
  hf: string; custom: string; quant: string | null; pool: string | null; name: string; sleep: number; limit: string;
  keep: boolean; gpuOpen: boolean;
};
export const DEFAULT_DRAFT: Draft = {
  hf: "Qwen/Qwen3.8-27B", custom: "", quant: null, pool: null, name: "", sleep: 15, limit: "20", keep: false, gpuOpen: false,
};

export type OwnStore = {
  chosen: boolean; flow: null | "pick" | "spend" | "create"; view: any; loading: boolean; err: ErrorObject | null;
  key: string; checking: boolean; keyErr: ErrorObject | null; connectOpen?: boolean; apiForm?: any;
  checks: Record<string, any>; draft: Draft; createdId: string | null;
};

const START: OwnStore = {
  chosen: false, flow: null, view: null, loading: false, err: null, key: "", checking: false, keyErr: null,
  checks: {}, draft: DEFAULT_DRAFT, createdId: null,
};

let store: OwnStore = START;
const subscribers = new Set<() => void>();

export const ownStore = () => store;
export function setOwnStore(patch: Partial<OwnStore>) {
  store = { ...store, ...patch };
  for (const cb of subscribers) cb();
}
export function resetDraft(extra: Partial<Draft> = {}) {
  setOwnStore({ draft: { ...DEFAULT_DRAFT, ...extra }, createdId: null });
}

let running: Promise<BotsReply> | null = null;

export function refreshOwnModels(fresh = false): Promise<BotsReply> {
  if (running && !fresh) return running;
  if (!store.view) setOwnStore({ loading: true });
  const request = safeBotsCall("bots_own_view", { fresh }).then((reply) => {
    if (reply.ok) setOwnStore({ view: reply, loading: false, err: null });
    else setOwnStore({ loading: false, err: reply.error ?? null });
    if (running === request) running = null;
    return reply;
  });
  running = request;
  return request;
}

export async function checkModelFit(name: string, quant: string | null = null) {
  const hf = name.trim();
  if (!hf) return;
  setOwnStore({ checks: { ...store.checks, [hf]: { loading: true } } });
  const result = await safeBotsCall("bots_own_check", { hf, quant });
  setOwnStore({ checks: { ...store.checks, [hf]: result } });
}

const BUSY_STATUSES = new Set(["waking", "setting_up", "busy"]);
export function viewBusy(view: any): boolean {
  return (view?.configs ?? []).some((c: any) =>
    BUSY_STATUSES.has(c.status) || c.state === "creating");
}

export const OWN_FAST_MS = 4000;
export const OWN_SLOW_MS = 20_000;

export function useOwnModels(active: boolean): OwnStore {
  const [, setTick] = useState(0);
  useEffect(() => {
    const cb = () => setTick((n) => n + 1);
    subscribers.add(cb);
    return () => { subscribers.delete(cb); };
  }, []);
  const fast = viewBusy(store.view) || store.flow === "create";
  useEffect(() => {
    if (!active) return;
    void refreshOwnModels();
    const timer = setInterval(() => void refreshOwnModels(), fast ? OWN_FAST_MS : OWN_SLOW_MS);
    return () => clearInterval(timer);
  }, [active, fast]);
  return store;
}

type StatusRow = { text: (r: any) => string; dot: string; tag: string };
const STATUSES: Record<string, StatusRow> = {
  awake: { text: () => "Awake", dot: "live", tag: "My GPU · awake" },
  busy: { text: () => "Awake, answering", dot: "live", tag: "My GPU · awake" },
  waking: { text: (r) => `Waking up, ${wakeTimeText(r.wake_s)}`, dot: "wake", tag: "My GPU · waking" },
  asleep: { text: (r) => `Asleep, wakes in ${wakeTimeText(r.wake_s)}`, dot: "sleep", tag: "My GPU 💤" },
  ready: { text: () => "Ready, answers right away", dot: "ready", tag: "My GPU · ready" },
  no_gpu: { text: () => "No GPU free right now", dot: "bad", tag: "My GPU · no GPU free" },
  limit: { text: () => "Asleep, monthly limit reached", dot: "sleep", tag: "My GPU · limit" },
  credit: { text: () => "Asleep, RunPod credit ran out", dot: "bad", tag: "My GPU · no credit" },
  unreachable: { text: () => "RunPod isn't answering", dot: "bad", tag: "My GPU · offline" },
  setting_up: { text: () => "Setting up", dot: "wake", tag: "My GPU · setting up" },
  failed: { text: (r) => r.error || "Setup failed", dot: "bad", tag: "My GPU · failed" },
};

/** The status text, dot and model menu tag of a model record. */
export function ownStatus(record: { status?: string; [k: string]: any }) {
  const row = STATUSES[record.status ?? ""];
  if (!row) return { text: "", dot: "sleep", tag: "My GPU", asleep: false };
  return { text: row.text(record), dot: row.dot, tag: row.tag, asleep: ["asleep", "limit", "credit"].includes(record.status!) };
}

/** The compression and GPU a fit check and a draft settle on. */
export function resolvePick(result: any, draft: Pick<Draft, "quant" | "pool">) {
  if (!result || result.ok !== true) return null;
  const quants: string[] = Array.isArray(result.quants) ? result.quants : [];
  const quant = draft.quant && quants.includes(draft.quant) ? draft.quant : result.quant;
  const by = result.by?.[quant] ?? {};
  const rows: any[] = Array.isArray(by.rows) ? by.rows : [];
  const mine = rows.find((r) => r.id === draft.pool && r.fit !== "small");
  const pool = mine ? mine.id : by.rec;
  return { quant, pool, row: rows.find((r) => r.id === pool) ?? null, by };
}

export const SLEEP_HOURS: Record<number, [number, number]> = { 5: [2.5, 5.5], 15: [3, 7.5], 30: [5, 11], 60: [8, 18] };
export const WORK_HOURS = 198;
export const diskPrice = (type?: string) => (type === "HIGH_PERFORMANCE" ? 0.1 : 0.07);

export function monthlyCost(price: number, sleep: number, keep: boolean, filesGb: number, diskType?: string) {
  const [lowHours, highHours] = SLEEP_HOURS[sleep] ?? SLEEP_HOURS[15];
  const diskGb = Math.max(1, Math.ceil(filesGb * 1.15));
  const disk = diskGb * diskPrice(diskType);
  const work = keep ? WORK_HOURS * price : 0;
  return {
    lowHours, highHours, diskGb, disk, work,
    awakeLow: lowHours * price, awakeHigh: highHours * price,
    low: lowHours * price + disk + work, high: highHours * price + disk + work,
  };
}

const STEP_NUMBER: Record<string, number> = { disk: 0, endpoint: 0, download: 1, test: 2, ready: 3, failed: -1 };
export type RowState = "done" | "running" | "waiting" | "bad";

export function setupProgress(record: any) {
  const step = record?.state === "ready" ? "ready" : record?.state === "error" ? "failed" : record?.job?.step || "disk";
  const n = STEP_NUMBER[step] ?? 0;
  const rows: RowState[] = [0, 1, 2].map((i) => {
    if (step === "failed") return i === 0 ? "bad" : "waiting";
    return n > i ? "done" : n === i ? "running" : "waiting";
  });
  const files = typeof record?.files_gb === "number" ? record.files_gb : 1;
  const expected = Math.max(90, files * 9 + 120);
  const elapsed = Number(record?.job?.elapsed_s) || 0;
  const percent = n === 1 ? Math.min(95, (elapsed / expected) * 100) : n > 1 ? 100 : 0;
  const minutesLeft = Math.max(1, Math.ceil((expected - elapsed) / 60));
  return { step, rows, expected, percent, minutesLeft };
}

/** Keeps only digits and points, and reads the number from its leading part. */
export const limitText = (typed: string) => typed.replace(/[^0-9.]/g, "");
export const limitNumber = (typed: string) => {
  const n = Number.parseFloat(typed);
  return Number.isFinite(n) ? n : 0;
};
