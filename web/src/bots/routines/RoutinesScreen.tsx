// All routines of all bots in one table: state, schedule, next and last
// run, what they cost and how long they take; filters, sorting, groups by
// how often, and the panel of the chosen routine.
import { Fragment, useMemo, useState } from "react";
import { isInternalPreview } from "../../api/previewMode";
import { readStored } from "../../api/preferences";
import { routineModelLabel } from "../../models/chatModelLabel";
import { BotMark } from "../../ui/BotMark";
import { nextRunText, scheduleText, timeOf } from "../data/botTexts";
import type { BotsCall } from "../../api/commandCall";
import type { Bot } from "../data/useBotsData";
import { NewRoutineDialog } from "./NewRoutineDialog";
import { ModelText, RoutinePanel } from "./RoutinePanel";
import { capital, COST_TIP, HelperRow, RoutineStats } from "./RoutineStats";
import {
  durationText, GROUPS, groupHead, groupOf, inTab, leadBot, matchesSearch, money, orderRoutines, type Routine,
  routineStatus, type RoutineStatus, runsText, type SortKey, type StatusTab, TABS, tabCounts, tokensText,
} from "./routinesModel";
import { useRoutines } from "./useRoutines";
import "./routines.css";

export const GROUP_KEY = "tavro.routines.groupBy";

export type AskBot = (botId: string, text: string, send: boolean) => void;

type Row = { routine: Routine; status: RoutineStatus; bot: Bot | null; botName: string };

const LAST_RUN: Record<RoutineStatus, [string, string]> = {
  running: ["Running", "live"], look: ["Didn't finish", "bad"], retry: ["Trying again", "warn"],
  ok: ["Done", "ok"], paused: ["Done", "ok"], done: ["Done", "ok"],
};

function lastRun(r: Row): [string, string] {
  if (r.routine.last_status === "waiting_limit") return ["Waiting for plan", "warn"];
  if (r.status === "running" || r.status === "look" || r.status === "retry") return LAST_RUN[r.status];
  return timeOf(r.routine.last_run_at) > 0 ? ["Done", "ok"] : ["Not yet", "quiet"];
}

function nextRun(r: Row, now: number): string {
  if (!r.routine.enabled) return "Paused";
  const at = r.status === "retry" ? timeOf(r.routine.retry_at) || timeOf(r.routine.next_run_at) : timeOf(r.routine.next_run_at);
  return at ? capital(nextRunText(at, now)) : "Not planned";
}

export function RoutinesScreen({ call, bots, device, ask, openBot, now = Date.now }: {
  call: BotsCall;
  bots: Bot[];
  device: { id?: string } | null;
  ask: AskBot;
  openBot: (id: string) => void;
  now?: () => number;
}) {
  const [days, setDays] = useState(7);
  const data = useRoutines(call, days);
  const [tab, setTab] = useState<StatusTab>("all");
  const [botFilter, setBotFilter] = useState<string | null>(null);
  const [search, setSearch] = useState("");
  const [selected, setSelected] = useState<string | null>(null);
  const [sort, setSort] = useState<SortKey | null>(null);
  const [grouping, setGrouping] = useState(() => (readStored(GROUP_KEY) === "none" ? "none" : "freq"));
  const [deleting, setDeleting] = useState<string | null>(null);
  const [newOpen, setNewOpen] = useState(false);
  const at = now();
  const costs = data.costs?.routines ?? {};

  const rows: Row[] = useMemo(() => (data.routines ?? []).map((routine) => {
    const bot = bots.find((b) => b.id === routine.bot_id) ?? null;
    return { routine, status: routineStatus(routine, bots, at), bot, botName: bot?.name ?? "" };
  }), [data.routines, bots, at]);
  const counts = tabCounts(rows.map((r) => r.status));
  const botsWithRoutines = bots.filter((b) => rows.some((r) => r.routine.bot_id === b.id));
  const shown = orderRoutines(rows.filter((r) => inTab(tab, r.status)
    && (!botFilter || r.routine.bot_id === botFilter) && matchesSearch(r.routine, r.botName, search)), sort, costs);
  const highest = Math.max(0, ...Object.values(costs).map((c) => c.cost_usd ?? 0));
  const lead = leadBot(bots);
  const chosen = rows.find((r) => r.routine.id === selected) ?? null;

  const setGroupingStored = (g: string) => {
    setGrouping(g);
    localStorage.setItem(GROUP_KEY, g);
  };
  const sortBy = (key: SortKey) => setSort((s) => (s === key ? null : key));
  const pause = async (r: Routine, on: boolean) => {
    await call("bots_job_pause", { id: r.id, paused: !on }).catch(() => {});
    void data.reload();
  };
  const remove = async (id: string) => {
    setDeleting(null);
    await call("bots_job_delete", { id }).catch(() => {});
    void data.reload();
  };

  const costCell = (r: Routine) => {
    const c = costs[r.id];
    if (!c?.runs) return <td>No runs</td>;
    if (typeof c.cost_usd !== "number" && typeof c.tokens !== "number") {
      return <td title="This routine doesn't report its AI use.">Not tracked <small>{runsText(c.runs)}</small></td>;
    }
    const tip = `${typeof c.tokens === "number" ? `${c.tokens.toLocaleString()} tokens. ` : ""}${COST_TIP}`;
    const cost = c.cost_usd ?? 0;
    return (
      <td title={tip}>
        {typeof c.cost_usd === "number" ? money(c.cost_usd) : `${tokensText(c.tokens as number)} tok`} <small>{runsText(c.runs)}</small>
        {cost > 0 && highest > 0 && <span className="r-bar" style={{ width: `${Math.max(4, Math.round((cost / highest) * 100))}%` }} />}
      </td>
    );
  };

  const rowOf = (r: Row) => {
    const [last, tone] = lastRun(r);
    const c = costs[r.routine.id];
    const open = () => setSelected((s) => (s === r.routine.id ? null : r.routine.id));
    return (
      <tr key={r.routine.id} className={selected === r.routine.id ? "selected" : ""} tabIndex={0} onClick={open}
        onKeyDown={(e) => e.key === "Enter" && e.target === e.currentTarget && open()}>
        <td onClick={(e) => e.stopPropagation()}>
          <input type="checkbox" role="switch" aria-label={`${r.routine.name} on or off`} checked={Boolean(r.routine.enabled)}
            onChange={(e) => void pause(r.routine, e.target.checked)} />
        </td>
        <td>
          <span className="r-name">{r.routine.name}</span> <small>{r.routine.id}</small>
          {tab === "done" && (deleting === r.routine.id ? (
            <span onClick={(e) => e.stopPropagation()}>
              Delete this routine and its history?{" "}
              <button type="button" className="link" onClick={() => void remove(r.routine.id)}>Delete</button>{" "}
              <button type="button" className="link" onClick={() => setDeleting(null)}>Keep</button>
            </span>
          ) : (
            <button type="button" className="link" onClick={(e) => {
              e.stopPropagation();
              setDeleting(r.routine.id);
            }}>Delete</button>
          ))}
        </td>
        <td>{r.bot ? (
          <button type="button" className="r-bot" onClick={(e) => {
            e.stopPropagation();
            openBot(r.bot!.id);
          }}><BotMark bot={r.bot} size={20} /> {r.bot.name}</button>
        ) : "None"}</td>
        <td>{scheduleText(r.routine)}</td>
        <td>{nextRun(r, at)}</td>
        <td><span className={`r-tone ${tone}`}>{last}</span></td>
        {costCell(r.routine)}
        <td>{typeof c?.avg_ms === "number" ? <>{durationText(c.avg_ms)} <small>{`max ${durationText(c.max_ms ?? c.avg_ms)}`}</small></> : "·"}</td>
        <td><ModelText label={routineModelLabel(data.model, r.bot)} /></td>
      </tr>
    );
  };

  const groups = grouping === "freq"
    ? GROUPS.map(([key, name, line]) => ({ key, name, line, rows: shown.filter((r) => groupOf(r.routine) === key) })).filter((g) => g.rows.length)
    : [{ key: "all", name: "", line: "", rows: shown }];

  return (
    <section className="r-screen" aria-label="Routines">
      <header className="r-head">
        <div>
          <h1>Routines</h1>
          <p>What your crew does on its own, on a schedule.</p>
        </div>
        {lead && <button type="button" className="btn" onClick={() => ask(lead.id, "I'd like a new routine. ", false)}>{`Ask ${lead.name} to set one up`}</button>}
        {isInternalPreview() && <button type="button" className="btn primary" onClick={() => setNewOpen(true)}>New routine</button>}
      </header>
      <HelperRow helper={data.helper} call={call} reload={() => void data.reload()} />
      <RoutineStats rows={rows} runs={data.runs} costs={data.costs} days={days} setDays={setDays} now={at} />
      <div className="r-filters">
        <div role="tablist" aria-label="Routine status">
          {TABS.map(([key, label]) => (
            <button key={key} type="button" role="tab" aria-selected={tab === key} onClick={() => setTab(key)}>
              {label}{counts[key] > 0 && <span className="r-count">{counts[key]}</span>}
            </button>
          ))}
        </div>
        {botsWithRoutines.length > 1 && botsWithRoutines.map((b) => (
          <button key={b.id} type="button" aria-label={`Only ${b.name}`} aria-pressed={botFilter === b.id}
            onClick={() => setBotFilter((f) => (f === b.id ? null : b.id))}><BotMark bot={b} size={24} /></button>
        ))}
        <input type="search" aria-label="Search routines" placeholder="Search routines" value={search} onChange={(e) => setSearch(e.target.value)} />
        <button type="button" onClick={() => setGroupingStored(grouping === "freq" ? "none" : "freq")}>
          {grouping === "freq" ? "By how often" : "One list"}
        </button>
      </div>
      {data.routines === null ? <p>Loading…</p> : shown.length === 0 ? (
        <p>{rows.length ? "No routines match." : "No routines yet. Ask any bot to do something on a schedule, like \"every Monday at 9, send me last week's numbers\"."}</p>
      ) : (
        <table className="r-table" aria-label="Routines">
          <thead>
            <tr>
              <th>On</th><th>Routine</th><th>Bot</th><th>Schedule</th><th>Next run</th><th>Last run</th>
              <th><button type="button" title={`Sort by API value, last ${days} days. ${COST_TIP}`} aria-pressed={sort === "cost"} onClick={() => sortBy("cost")}>API value</button></th>
              <th><button type="button" title="Sort by how long a run takes on average" aria-pressed={sort === "time"} onClick={() => sortBy("time")}>Avg time</button></th>
              <th>Model</th>
            </tr>
          </thead>
          <tbody>
            {groups.map((g) => (
              <Fragment key={g.key}>
                {g.name && (
                  <tr className="r-group"><th colSpan={9}>{g.name} <small>{g.line}</small> <span>{groupHead(g.rows.map((r) => r.routine))}</span></th></tr>
                )}
                {g.rows.map(rowOf)}
              </Fragment>
            ))}
          </tbody>
        </table>
      )}
      <p className="r-foot">API value is what the runs would cost at API prices, as the AI reports it. On a Claude plan you don't pay this. Routines are kept by Tavro on this computer, with each bot's chats.</p>
      {chosen && (
        <RoutinePanel call={call} routine={chosen.routine} status={chosen.status} bot={chosen.bot} device={device}
          cost={costs[chosen.routine.id]} days={days} model={routineModelLabel(data.model, chosen.bot)} ask={ask} reload={() => void data.reload()} close={() => setSelected(null)} now={at} />
      )}
      {newOpen && <NewRoutineDialog call={call} bots={bots} ask={ask} close={() => setNewOpen(false)} reload={() => void data.reload()} />}
    </section>
  );
}
