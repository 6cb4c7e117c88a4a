// The helper row and the four figures above the routines table.
import { useState } from "react";
import { nextRunText, timeOf } from "../data/botTexts";
import type { BotsCall } from "../../api/commandCall";
import { type CostEntry, money, type Routine, type RoutineStatus, runsText, tokensText } from "./routinesModel";
import type { Costs, HelperStatus, RunRecord } from "./useRoutines";

export const COST_TIP = "What these runs would cost at API prices. On a Claude plan you don't pay this.";
export const capital = (t: string) => (t ? t[0].toUpperCase() + t.slice(1) : t);

export function HelperRow({ helper, call, reload }: { helper: HelperStatus | null; call: BotsCall; reload: () => void }) {
  const [switching, setSwitching] = useState(false);
  const title = !helper ? "Checking the background helper…"
    : helper.running ? "Runs while Tavro is closed"
    : helper.installed ? "Starting the background helper…" : "Only runs while Tavro is open";
  const toggle = async () => {
    setSwitching(true);
    await call(helper?.installed ? "bots_helper_uninstall" : "bots_helper_install").catch(() => {});
    setSwitching(false);
    reload();
  };
  return (
    <div className="r-helper">
      <div>
        <strong>{title}</strong>
        <p>{helper?.installed ? "A small helper keeps routines on time, even with the app closed." : "Turn this on so routines still run when you close the app."}</p>
      </div>
      <input type="checkbox" role="switch" aria-label="Run routines when Tavro is closed" checked={Boolean(helper?.installed)}
        disabled={switching || !helper || helper.supported === false} onChange={() => void toggle()} />
    </div>
  );
}

type Row = { routine: Routine; status: RoutineStatus; botName: string };

export function RoutineStats({ rows, runs, costs, days, setDays, now }: {
  rows: Row[];
  runs: RunRecord[] | null;
  costs: Costs | null;
  days: number;
  setDays: (d: number) => void;
  now: number;
}) {
  const running = rows.filter((r) => r.status === "running");
  const next = rows
    .filter((r) => r.routine.enabled && r.status !== "done" && timeOf(r.routine.next_run_at) > 0)
    .sort((a, b) => timeOf(a.routine.next_run_at) - timeOf(b.routine.next_run_at))[0];
  const midnight = new Date(now).setHours(0, 0, 0, 0);
  const today = (runs ?? []).filter((r) => r.kind === "job" && timeOf(r.created_at) >= midnight);
  const failed = today.filter((r) => r.status === "error").length;
  const totals = costs?.totals;
  const biggest = Object.entries(costs?.routines ?? {})
    .filter(([, c]: [string, CostEntry]) => (c.cost_usd ?? 0) > 0)
    .sort(([, a], [, b]) => (b.cost_usd ?? 0) - (a.cost_usd ?? 0))[0];
  const biggestName = biggest ? rows.find((r) => r.routine.id === biggest[0])?.routine.name : null;
  const total = !costs ? "…" : typeof totals?.cost_usd === "number" ? `${money(totals.cost_usd)} API value`
    : typeof totals?.tokens === "number" ? `${tokensText(totals.tokens)} tokens` : "Not tracked";
  return (
    <div className="r-stats">
      <div>
        <span className="r-stat-head">Right now</span>
        <strong>{running.length ? `${running.length} running` : "Quiet"}</strong>
        <span>{running.length ? running.slice(0, 2).map((r) => r.routine.name).join(", ") : "Nothing is running."}</span>
      </div>
      <div>
        <span className="r-stat-head">Next up</span>
        <strong>{next ? capital(nextRunText(timeOf(next.routine.next_run_at), now)) : "Nothing planned"}</strong>
        <span>{next ? `${next.routine.name}, ${next.botName}` : "Turn a routine on to plan its next run."}</span>
      </div>
      <div>
        <span className="r-stat-head">Since this morning</span>
        <strong>{runs === null ? "…" : runsText(today.length)}</strong>
        <span>{today.length === 0 ? "Nothing has run yet today."
          : failed ? `${failed} didn't finish. Everything else ran fine.` : "Everything ran fine."}</span>
      </div>
      <div>
        <span className="r-stat-head">{`Last ${days} days`}
          <span role="group" aria-label="Cost window">
            {[7, 30].map((d) => (
              <button key={d} type="button" aria-pressed={d === days} onClick={() => setDays(d)}>{`${d}d`}</button>
            ))}
          </span>
        </span>
        <strong title={COST_TIP}>{total}</strong>
        <span>{totals?.runs ? `${runsText(totals.runs)}${biggestName ? `. Biggest: ${biggestName}` : ""}` : "No routine has run yet."}</span>
      </div>
    </div>
  );
}
