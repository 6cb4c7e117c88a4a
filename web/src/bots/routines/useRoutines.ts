// The routines screen's data: the routines with the helper status and
// today's runs every 6 s, the costs of the chosen window every 30 s. A
// failed load keeps the routines held; the helper status and runs go empty.
// The model settings are read once, for the model each routine runs on.
import { useCallback, useEffect } from "react";
import type { ModelInfo } from "../../models/chatModelLabel";
import type { BotsCall } from "../../api/commandCall";
import { useJsonState } from "../data/useBotsData";
import type { CostEntry, Routine } from "./routinesModel";

export type HelperStatus = { installed?: boolean; running?: boolean; supported?: boolean };
export type RunRecord = {
  id: string;
  kind?: string;
  status?: string;
  created_at?: unknown;
  started_at?: unknown;
  ended_at?: unknown;
  error_code?: string | null;
  error_text?: string | null;
  summary?: string | null;
  usage?: Record<string, any> | null;
};
export type Costs = { totals?: { cost_usd?: number | null; tokens?: number | null; runs?: number }; routines?: Record<string, CostEntry> };

export const JOBS_MS = 6000;
export const COSTS_MS = 30000;

export function useRoutines(call: BotsCall, days: number) {
  const [routines, setRoutines, held] = useJsonState<Routine[] | null>(null);
  const [helper, setHelper] = useJsonState<HelperStatus | null>(null);
  const [runs, setRuns] = useJsonState<RunRecord[] | null>(null);
  const [costs, setCosts] = useJsonState<Costs | null>(null);
  const [model, setModel] = useJsonState<ModelInfo | null>(null);

  const load = useCallback(async () => {
    const [jobs, status, today] = await Promise.allSettled([
      call("bots_jobs"), call("bots_helper_status"), call("bots_runs", { limit: 200 }),
    ]);
    if (jobs.status === "fulfilled") setRoutines(Array.isArray(jobs.value) ? jobs.value : (jobs.value?.jobs ?? []));
    else setRoutines(held() ?? []);
    setHelper(status.status === "fulfilled" ? status.value : null);
    setRuns(today.status === "fulfilled" && Array.isArray(today.value) ? today.value : []);
  }, [call, setRoutines, held, setHelper, setRuns]);

  const loadCosts = useCallback(async () => {
    try {
      setCosts(await call("bots_routine_costs", { days }));
    } catch {
      // The held costs stay.
    }
  }, [call, days, setCosts]);

  useEffect(() => {
    call("bots_model_get").then(setModel, () => setModel(null));
  }, [call, setModel]);
  useEffect(() => {
    void load();
    const timer = setInterval(() => void load(), JOBS_MS);
    return () => clearInterval(timer);
  }, [load]);
  useEffect(() => {
    void loadCosts();
    const timer = setInterval(() => void loadCosts(), COSTS_MS);
    return () => clearInterval(timer);
  }, [loadCosts]);

  return { routines, helper, runs, costs, model, reload: load };
}
