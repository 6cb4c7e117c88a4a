// What the bots interface keeps current for every screen: the bot list with
// the threads overview every 4 s, the approvals every 4 s and the routines
// summary every 15 s. A failed refresh never clears what is shown, and an
// answer equal to the held one causes no redraw.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { setPackStore } from "../../ui/botLooks";
import type { TeamRecord, Waiting } from "./railModel";
import type { BotsCall } from "../../api/commandCall";

export type Bot = {
  id: string;
  name: string;
  role?: string;
  team?: string | null;
  is_standard?: boolean;
  avatar?: any;
  active_run_id?: string | null;
  active_job_id?: string | null;
  pending_approvals?: number;
  paused?: boolean;
  last_message?: any;
  folder?: string;
  project?: { git?: unknown } | null;
  skip_approvals?: boolean;
  apps?: unknown;
  model?: string;
};

export type ThreadSummary = {
  run: string;
  runs?: string[];
  status?: string;
  end?: string;
  unread?: boolean;
  title?: string;
  at?: number;
  asked_by?: unknown;
};
export type Overview = { bots: Record<string, ThreadSummary[]>; at: number };
export type DeviceInfo = { device?: any; name_prompt_done?: boolean; folder?: string };
export type RoutinesSummary = { line: string; look: number };
export type Approvals = { items: any[]; content?: { sets?: any[] } };

export const POLL_MS = 4000;
export const ROUTINES_MS = 15000;

/** A state whose setter keeps the held value when the new one has the same JSON text. */
export function useJsonState<T>(initial: T) {
  const [value, setValue] = useState<T>(initial);
  const held = useRef({ text: JSON.stringify(initial), value: initial });
  const set = useCallback((next: T) => {
    const text = JSON.stringify(next);
    if (text === held.current.text) return;
    held.current = { text, value: next };
    setValue(next);
  }, []);
  const current = useCallback(() => held.current.value, []);
  return [value, set, current] as const;
}

export function routinesSummary(jobs: { enabled?: boolean; last_status?: string }[]): RoutinesSummary {
  if (jobs.length === 0) return { line: "Nothing scheduled yet", look: 0 };
  const failed = jobs.filter((j) => j.last_status === "failed").length;
  const enabled = jobs.filter((j) => j.enabled).length;
  if (failed) return { line: `${failed} ${failed === 1 ? "needs" : "need"} a look`, look: failed };
  return { line: `${enabled} on, all fine`, look: 0 };
}

/** Per bot: how many approvals wait and since when. */
export function waitingByBot(approvals: Approvals | null): Waiting {
  const waiting: Waiting = {};
  const add = (botId: unknown, at: unknown) => {
    if (typeof botId !== "string" || !botId) return;
    const created = typeof at === "number" ? at : Infinity;
    const w = waiting[botId] ?? { n: 0, oldest: Infinity };
    waiting[botId] = { n: w.n + 1, oldest: Math.min(w.oldest, created) };
  };
  for (const item of approvals?.items ?? []) if (!item.stale) add(item.bot?.id, item.created_at);
  for (const set of approvals?.content?.sets ?? []) if (set.waiting > 0) add(set.bot?.id ?? set.bot, set.created_at);
  return waiting;
}

export function useBotsData(call: BotsCall) {
  const [bots, setBots, heldBots] = useJsonState<Bot[] | null>(null);
  const [teams, setTeams] = useJsonState<TeamRecord[]>([]);
  const [pins, setPins] = useJsonState<string[] | null>(null);
  const [iconPack, setIconPack] = useJsonState<string>("default");
  const [device, setDevice] = useJsonState<DeviceInfo>({});
  const [overview, setOverview] = useState<Overview | null>(null);
  const [routines, setRoutines] = useJsonState<RoutinesSummary | null>(null);
  const [approvals, setApprovals] = useJsonState<Approvals | null>(null);
  const [claude, setClaude] = useState<any>(null);
  const overviewAsked = useRef(0);
  const overviewApplied = useRef(0);

  const loadOverview = useCallback(async () => {
    const number = ++overviewAsked.current;
    try {
      const answer = await call("bots_threads_overview");
      if (number <= overviewApplied.current || !answer?.bots) return;
      overviewApplied.current = number;
      setOverview((held) => {
        const at = typeof answer.at === "number" ? answer.at : Date.now();
        if (held && JSON.stringify(held.bots) === JSON.stringify(answer.bots)) return { ...held, at };
        return { bots: answer.bots, at };
      });
    } catch {
      // The held overview stays.
    }
  }, [call]);

  const loadBots = useCallback(async (): Promise<{ bots: Bot[]; device: DeviceInfo } | null> => {
    void loadOverview();
    try {
      const answer = await call("bots_list");
      const list: Bot[] = Array.isArray(answer?.bots) ? answer.bots : [];
      const info = { device: answer?.device, name_prompt_done: answer?.name_prompt_done, folder: answer?.folder };
      setBots(list);
      setTeams(Array.isArray(answer?.teams) ? answer.teams : []);
      if (answer && "rail_pins" in answer) setPins(answer.rail_pins ?? null);
      const pack = typeof answer?.icon_pack === "string" ? answer.icon_pack : "default";
      setIconPack(pack);
      setPackStore(pack, list);
      setDevice(info);
      return { bots: list, device: info };
    } catch {
      setBots(heldBots() ?? []);
      return null;
    }
  }, [call, loadOverview, setBots, heldBots, setTeams, setPins, setIconPack, setDevice]);

  const loadApprovals = useCallback(async () => {
    try {
      setApprovals(await call("bots_approvals_list"));
    } catch {
      // The held answer stays.
    }
  }, [call, setApprovals]);

  const loadRoutines = useCallback(async () => {
    try {
      const jobs = await call("bots_jobs");
      setRoutines(routinesSummary(Array.isArray(jobs) ? jobs : (jobs?.jobs ?? [])));
    } catch {
      // The held summary stays.
    }
  }, [call, setRoutines]);

  const loadClaude = useCallback(() => {
    call("bots_claude_status").then(setClaude, () => {});
  }, [call]);

  useEffect(() => {
    const timers = [
      setInterval(() => void loadBots(), POLL_MS),
      setInterval(() => void loadApprovals(), POLL_MS),
      setInterval(() => void loadRoutines(), ROUTINES_MS),
    ];
    void loadApprovals();
    void loadRoutines();
    loadClaude();
    return () => timers.forEach(clearInterval);
  }, [loadBots, loadApprovals, loadRoutines, loadClaude]);

  const waiting = useMemo(() => waitingByBot(approvals), [approvals]);

  return {
    bots, teams, pins, setPins, iconPack, device, overview, routines, approvals, waiting, claude,
    loadBots, loadOverview, loadApprovals, loadClaude,
  };
}
