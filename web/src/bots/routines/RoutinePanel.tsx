// One routine in full: its facts, times, own context, actions, recent runs
// and the raw log of the last run.
import { useCallback, useEffect, useState } from "react";
import { isInternalPreview } from "../../api/previewMode";
import type { ChatLabel } from "../../models/chatModelLabel";
import { BotMark } from "../../ui/BotMark";
import { timeSinceShort } from "../../ui/formatting";
import { dayAndTime, nextRunText, scheduleText, timeOf } from "../data/botTexts";
import type { BotsCall } from "../../api/commandCall";
import type { Bot } from "../data/useBotsData";
import { capital, COST_TIP } from "./RoutineStats";
import { type CostEntry, durationText, money, type Routine, type RoutineStatus, runsText, runTokens, tokensText } from "./routinesModel";
import type { AskBot } from "./RoutinesScreen";
import { RoutineContext } from "./RoutineContext";
import { TimesEditor } from "./TimesEditor";
import { JOBS_MS, type RunRecord } from "./useRoutines";

const RUN_STATUS: Record<string, [string, string]> = {
  done: ["Done", "ok"], running: ["Running", "live"], queued: ["Running", "live"],
  waiting_limit: ["Waiting for plan", "warn"], stopped: ["Stopped", "quiet"],
};
const STATUS_WORDS: Record<RoutineStatus, string> = {
  running: "Running", look: "Didn't finish", retry: "Trying again", ok: "Done", paused: "Done", done: "Done",
};

export function fixText(routine: Routine, run: RunRecord): string {
  const why = run.error_text || run.error_code || "it stopped before finishing";
  return `Your routine "${routine.name}" didn't finish last time (${why}). Please look into it, fix it, and tell me what you changed.`;
}

export function ModelText({ label }: { label: ChatLabel }) {
  return <>{label.name}{label.where && <small>{` ${label.where}`}</small>}</>;
}

export function RoutinePanel({ call, routine, status, bot, device, cost, days, model, ask, reload, close, now }: {
  call: BotsCall;
  routine: Routine;
  status: RoutineStatus;
  bot: Bot | null;
  device: { id?: string } | null;
  cost: CostEntry | undefined;
  days: number;
  model: ChatLabel;
  ask: AskBot;
  reload: () => void;
  close: () => void;
  now: number;
}) {
  const [runs, setRuns] = useState<RunRecord[] | null>(null);
  const [removing, setRemoving] = useState(false);
  const loadRuns = useCallback(() => {
    call("bots_runs", { job_id: routine.id, limit: 10 }).then((r) => setRuns(Array.isArray(r) ? r : []), () => setRuns((held) => held ?? []));
  }, [call, routine.id]);
  useEffect(() => {
    loadRuns();
    const timer = setInterval(loadRuns, JOBS_MS);
    return () => clearInterval(timer);
  }, [loadRuns, routine.last_run_at]);

  const act = async (route: string, args: Record<string, unknown>) => {
    await call(route, args).catch(() => {});
    reload();
    loadRuns();
  };
  const newest = runs?.[0];
  const failed = Boolean(newest && (newest.status === "error" || newest.error_text));
  const here = !routine.device || routine.device.id === device?.id;
  const ranAt = timeOf(routine.last_run_at);
  const nextAt = timeOf(routine.next_run_at);
  const anyTokens = (runs ?? []).some((r) => runTokens(r.usage) !== null);
  const raw = newest && (newest.error_code || newest.error_text || newest.summary)
    ? [["code", newest.error_code], ["error", newest.error_text], ["summary", newest.summary], ["exit code", newest.usage?.exit_code]]
        .filter(([, v]) => v !== null && v !== undefined && v !== "").map(([k, v]) => `${k}: ${v}`)
    : null;

  return (
    <aside className="r-panel" aria-label="Routine">
      <button type="button" className="r-close" aria-label="Close" onClick={close}>×</button>
      <span className="r-stat-head">Routine</span>
      <h2>{routine.name}</h2>
      <p>{bot ? <><BotMark bot={bot} size={20} /> {bot.name}</> : "No bot"} · {scheduleText(routine)}</p>
      <dl className="r-facts">
        <dt>Last run</dt><dd>{ranAt ? `${STATUS_WORDS[status]} ${timeSinceShort(ranAt, now)}` : "Not yet"}</dd>
        <dt>Next run</dt><dd>{!routine.enabled ? "Paused" : nextAt ? capital(nextRunText(nextAt, now)) : "Not planned"}</dd>
        <dt>Model</dt><dd><ModelText label={model} /></dd>
        <dt>Runs on</dt><dd>{routine.device?.name ?? "This computer"}{here && routine.device ? " (this computer)" : ""}</dd>
      </dl>
      <TimesEditor call={call} routine={routine} reload={reload} />
      <dl className="r-facts">
        <dt>{`API value, ${days} days`}</dt>
        <dd title={COST_TIP}>{!cost?.runs ? "No runs" : typeof cost.cost_usd === "number" ? money(cost.cost_usd) : "Not tracked"}{cost?.runs ? `, ${runsText(cost.runs)}` : ""}</dd>
        <dt>{`Tokens, ${days} days`}</dt><dd>{typeof cost?.tokens === "number" ? tokensText(cost.tokens) : "Not tracked"}</dd>
        <dt>Run time</dt>
        <dd>{typeof cost?.avg_ms === "number" ? `${durationText(cost.avg_ms)} avg, longest ${durationText(cost.max_ms ?? cost.avg_ms)}` : "Not yet"}</dd>
      </dl>
      <p>{routine.what}</p>
      {routine.type !== "script" && <RoutineContext key={routine.id} call={call} routine={routine} bot={bot} reload={reload} />}
      {routine.type !== "script" && (
        <label className="r-skip">
          <input type="checkbox" role="switch" aria-label="Run without asking, approve everything" checked={Boolean(routine.skip_approvals)}
            onChange={(e) => void act("bots_job_save", { job: { id: routine.id, bot_id: routine.bot_id, skip_approvals: e.target.checked } })} />
          Run without asking (approve everything)
          <small>Everything this bot does runs without asking you first.</small>
        </label>
      )}
      <div className="r-actions">
        {failed && bot && newest && (
          <button type="button" className="btn" onClick={() => ask(bot.id, fixText(routine, newest), true)}>{`Ask ${bot.name} to fix it`}</button>
        )}
        <button type="button" className="btn" disabled={status === "running"} onClick={() => void act("bots_job_run_now", { id: routine.id })}>
          {failed ? "Retry" : "Run now"}
        </button>
        <button type="button" className="btn" onClick={() => void act("bots_job_pause", { id: routine.id, paused: Boolean(routine.enabled) })}>
          {routine.enabled ? "Pause" : "Resume"}
        </button>
        {!here && <button type="button" className="btn" onClick={() => void act("bots_job_move_here", { id: routine.id })}>Run on this computer</button>}
      </div>
      <h3>Recent runs</h3>
      {anyTokens && <p className="r-columns">Tokens · API value · Time</p>}
      {runs === null ? <p>Loading…</p> : runs.length === 0 ? <p>It hasn't run yet.</p> : (
        <ul className="r-runs">
          {runs.map((r) => {
            const [word, tone] = RUN_STATUS[r.status ?? ""] ?? ["Didn't finish", "bad"];
            const tokens = runTokens(r.usage);
            const start = timeOf(r.started_at) || timeOf(r.created_at);
            const end = timeOf(r.ended_at);
            return (
              <li key={r.id}>
                <span className={`r-tone ${tone}`}>{word}</span> {start ? dayAndTime(start, now) : ""}{" "}
                {tokens !== null && <span title={tokens.toLocaleString()}>{tokensText(tokens)}</span>}{" "}
                <span title={COST_TIP}>{money(r.usage?.cost_usd)}</span> {start && end ? durationText(end - start) : ""}
              </li>
            );
          })}
        </ul>
      )}
      {raw && (
        <>
          <h3>Raw log, last run</h3>
          <pre>{raw.join("\n")}</pre>
        </>
      )}
      {isInternalPreview() && (removing ? (
        <p>Remove this routine? Its bot keeps everything else.{" "}
          <button type="button" className="link" onClick={() => {
            close();
            void act("bots_job_delete", { id: routine.id });
          }}>Remove</button>{" "}
          <button type="button" className="link" onClick={() => setRemoving(false)}>Keep</button>
        </p>
      ) : (
        <button type="button" className="link" onClick={() => setRemoving(true)}>{status === "done" ? "Delete routine" : "Remove routine"}</button>
      ))}
    </aside>
  );
}
