// The "Security log" page: every sensitive action on the memory and the
// keys, day by day, with filters, three counters and an export. It only reads.
import { useEffect, useRef, useState } from "react";
import { api } from "../../api";
import { chooseSaveTarget } from "../../api/windowControls";
import { BotMark } from "../../ui/BotMark";
import { BlockLabel, SettingsPage, SettingsToggle } from "../blocks/SettingsToggle";
import {
  type AuditEvent, type AuditFilter, CHIPS, DAY_MS, PURGE_ACTION, READ_ACTIONS, RUN_ACTIONS, actionTitle, dayTitle, detailLine,
  foldedRunsFilter, foldsRuns, groupByDay, iconOf, listFilter, runsLine, startOfDay, whoDidIt,
} from "./auditView";
import "./security.css";

type ListAnswer = { events: AuditEvent[]; total: number; unavailable?: boolean };
type ExportAnswer = { ok?: boolean; error?: string; path?: string; count?: number } | null;
type Bot = { id: string; name: string };

export type SecurityLogSeams = {
  list?: (filter: AuditFilter) => Promise<any>;
  exportLog?: (filter: AuditFilter) => Promise<any>;
  chooseTarget?: (filename: string, format: "csv" | "json") => Promise<string | null>;
  now?: () => number;
};

const ICONS: Record<string, string> = { bin: "🗑", key: "🔑", people: "👥", arrow: "⇅", bot: "🤖", door: "🚪", tick: "✓" };
const STEP = 100;

const chooseExportTarget = (filename: string, format: "csv" | "json") =>
  chooseSaveTarget(filename, [{ name: format.toUpperCase(), extensions: [format] }]);

const readList = (answer: any): ListAnswer =>
  Array.isArray(answer?.events) ? { events: answer.events, total: Number(answer.total) || 0, unavailable: answer.unavailable === true }
    : { events: [], total: 0, unavailable: true };

async function totalOf(list: NonNullable<SecurityLogSeams["list"]>, filter: AuditFilter): Promise<number> {
  try {
    return Number((await list({ ...filter, limit: 1 }))?.total) || 0;
  } catch {
    return 0;
  }
}

const time = (ts: AuditEvent["ts"]) => new Date(ts ?? 0).toLocaleTimeString(undefined, { hour: "2-digit", minute: "2-digit" });

function Who({ event, bots }: { event: AuditEvent; bots: Bot[] }) {
  const who = whoDidIt(event);
  const bot = bots.find((b) => b.name === who);
  return <span className="sl-who">{bot && <BotMark bot={bot} size={16} />}{who}</span>;
}

function EventRow({ event, bots }: { event: AuditEvent; bots: Bot[] }) {
  const [open, setOpen] = useState(false);
  const detail = typeof event.detail === "object" && event.detail !== null ? Object.entries(event.detail).filter(([k]) => k !== "run_id") : [];
  const via = event.source && event.source !== "app" ? `, via ${event.source}` : "";
  return (
    <div className="sl-event">
      <button type="button" className="sl-row" aria-expanded={open} onClick={() => setOpen(!open)}>
        <span className="sl-time">{time(event.ts)}</span>
        <span className={event.severity === "alert" ? "sl-icon alert" : "sl-icon"} aria-hidden="true">{ICONS[iconOf(event)]}</span>
        <span className="sl-title">{actionTitle(event.action)}
          {event.result && event.result !== "success" && <span className="b-tag">{event.result}</span>}
        </span>
        <span className="sl-detail">{detailLine(event)}</span>
        <Who event={event} bots={bots} />
        <span aria-hidden="true">{open ? "▾" : "▸"}</span>
      </button>
      {open && (
        <dl className="sl-open">
          <dt>When</dt><dd>{new Date(event.ts ?? 0).toLocaleString()}</dd>
          <dt>Who</dt><dd>{whoDidIt(event)}{via}</dd>
          {event.targetLabel && <><dt>What</dt><dd>{event.targetLabel}</dd></>}
          {detail.map(([key, value]) => (
            <div key={key} className="sl-pair"><dt>{key.replace(/_/g, " ")}</dt>
              <dd><code>{typeof value === "object" && value !== null ? JSON.stringify(value) : String(value)}</code></dd></div>
          ))}
          <dt>Entry</dt><dd>{`#${event.id} ${event.action}`}</dd>
        </dl>
      )}
    </div>
  );
}

export function SecurityLogPage({ botsList = [], list = api.auditList, exportLog = api.auditExport, chooseTarget = chooseExportTarget, now = Date.now }:
  { botsList?: Bot[] } & SecurityLogSeams) {
  const [chip, setChip] = useState("all");
  const [actor, setActor] = useState<string | null>(null);
  const [showRuns, setShowRuns] = useState(false);
  const [search, setSearch] = useState("");
  const [limit, setLimit] = useState(STEP);
  const [answer, setAnswer] = useState<ListAnswer | null>(null);
  const [counters, setCounters] = useState<(number | null)[]>([null, null, null]);
  const [folded, setFolded] = useState<Record<number, number>>({});
  const [status, setStatus] = useState<string | null>(null);
  const listSeq = useRef(0);
  const foldSeq = useRef(0);

  useEffect(() => {
    const seq = ++listSeq.current;
    list(listFilter({ chip, actor, showRuns, search, limit })).then(readList, () => readList(null))
      .then((read) => seq === listSeq.current && setAnswer(read));
  }, [list, chip, actor, showRuns, search, limit]);

  const total = answer?.total;
  useEffect(() => {
    let gone = false;
    const today = startOfDay(now());
    setCounters([null, null, null]);
    Promise.all([
      totalOf(list, { excludeActions: [...RUN_ACTIONS, ...READ_ACTIONS, PURGE_ACTION], since: now() - 7 * DAY_MS }),
      totalOf(list, { actions: READ_ACTIONS, since: today }),
      totalOf(list, { action: "bot.run.finished", since: today }),
    ]).then((totals) => !gone && setCounters(totals));
    return () => {
      gone = true;
    };
  }, [list, now, total]);

  const folding = foldsRuns({ chip, showRuns });
  const plain = chip === "all" && !showRuns && actor === null && search.trim() === "";
  const days = answer && !answer.unavailable ? groupByDay(answer.events, now(), plain) : [];
  const foldKey = folding ? days.slice(0, 7).map((d) => d.start).join(",") : "";
  useEffect(() => {
    const seq = ++foldSeq.current;
    if (foldKey === "") return setFolded({});
    const starts = foldKey.split(",").map(Number);
    Promise.all(starts.map((start) => totalOf(list, foldedRunsFilter(start, actor)))).then((counts) => {
      if (seq === foldSeq.current) setFolded(Object.fromEntries(starts.map((start, i) => [start, counts[i]])));
    });
  }, [list, foldKey, actor]);

  // Our server writes the file: to the place chosen in the save dialog, or,
  // where no dialog can open, to the data folder; the status names the file.
  const runExport = async (format: "csv" | "json") => {
    let out: string | null | undefined;
    try {
      out = await chooseTarget(`tavro-audit-${new Date(now()).toISOString().slice(0, 10)}.${format}`, format);
    } catch {
      out = undefined;
    }
    if (out === null) return setStatus(null);
    setStatus(`Preparing ${format.toUpperCase()}…`);
    let result: ExportAnswer = null;
    try {
      result = await exportLog(out === undefined ? { format } : { format, out });
    } catch {
      result = null;
    }
    if (!result || result.ok === false || !result.path) return setStatus(result?.error || "Export works inside the Tavro app.");
    const count = result.count ?? 0;
    setStatus(`Saved ${count} ${count === 1 ? "entry" : "entries"} to ${result.path}.`);
  };

  const chooseChip = (id: string) => {
    setChip(id);
    setLimit(STEP);
  };
  const counterText = (n: number | null) => (n === null ? "…" : n.toLocaleString());
  const shown = answer?.events.length ?? 0;

  return (
    <SettingsPage title="Security log"
      lede="Every sensitive thing done with your knowledge, by you or your bots. Nothing here can be edited or removed.">
      <div className="b-actions">
        <button type="button" onClick={() => void runExport("csv")}>Export log</button>
        <button type="button" className="link" onClick={() => void runExport("json")}>JSON</button>
        {status && <span className="b-hint" role="status">{status}</span>}
      </div>
      <div className="sl-counters">
        <div><strong>{counterText(counters[0])}</strong><span className="b-row-title">Sensitive actions, 7 days</span>
          <span className="b-hint">Forgets, hides, exports, sharing, keys, members</span></div>
        <div><strong>{counterText(counters[1])}</strong><span className="b-row-title">Bot reads today</span>
          <span className="b-hint">Files and apps opened by bots and AI apps</span></div>
        <div><strong>{counterText(counters[2])}</strong><span className="b-row-title">Routine runs today</span>
          <span className="b-hint">{showRuns ? "Shown in the log" : "Folded into one line a day"}</span></div>
      </div>
      <div className="sl-chips" role="group" aria-label="Filter">
        {CHIPS.map((c) => (
          <button key={c.id} type="button" aria-pressed={chip === c.id} className={chip === c.id ? "on" : ""}
            onClick={() => chooseChip(c.id)}>{c.label}</button>
        ))}
      </div>
      <div className="sl-actors" role="group" aria-label="Who">
        <button type="button" aria-pressed={actor === null} onClick={() => setActor(null)}>Anyone</button>
        <button type="button" aria-pressed={actor === "You"} onClick={() => setActor(actor === "You" ? null : "You")}>You</button>
        {botsList.map((bot) => (
          <button key={bot.id} type="button" className="sl-bot" title={bot.name} aria-label={`Only ${bot.name}`}
            aria-pressed={actor === bot.name} onClick={() => setActor(actor === bot.name ? null : bot.name)}>
            <BotMark bot={bot} size={22} />
          </button>
        ))}
      </div>
      <div className="b-row">
        <div className="b-row-text"><div className="b-row-title">Show routine runs</div></div>
        <div className="b-row-end"><SettingsToggle on={showRuns} onChange={setShowRuns} label="Show routine runs" /></div>
      </div>
      <input type="search" className="sl-search" aria-label="Search the log" placeholder="Search the log" value={search}
        onChange={(e) => setSearch(e.target.value)} />

      {answer === null ? <p className="b-note">Loading…</p>
        : answer.unavailable ? <p className="b-note">The log is kept by the Tavro desktop app. Nothing to show here.</p>
        : days.length === 0 ? <p className="b-note">Nothing matches. Sensitive actions (forgetting, hiding a source, exporting, sharing, keys and members) appear here as they happen.</p>
        : days.map((day) => {
          const runs = folding ? folded[day.start] ?? 0 : 0;
          return (
            <section key={day.start} aria-label={dayTitle(day.start, now())}>
              <BlockLabel>{dayTitle(day.start, now())}</BlockLabel>
              <div className="b-group">
                {day.events.map((event, i) => <EventRow key={`${event.id}-${i}`} event={event} bots={botsList} />)}
                {runs > 0 && (
                  <div className="sl-folded">
                    <span className="b-row-title">{runsLine(runs)}</span>
                    <span className="b-hint">Started and finished on schedule. Details are in Routines.</span>
                    <button type="button" className="link" onClick={() => setShowRuns(true)}>Show runs</button>
                  </div>
                )}
                {day.events.length === 0 && runs === 0 && <p className="b-note">Nothing sensitive happened.</p>}
              </div>
            </section>
          );
        })}
      {answer && !answer.unavailable && answer.total > shown && (
        <button type="button" onClick={() => setLimit(limit + STEP)}>{`Show older (${(answer.total - shown).toLocaleString()} more)`}</button>
      )}
    </SettingsPage>
  );
}
