// The closed and quiet threads of all bots in one table: filter, search,
// open one in its chat, restore it to its bot's list or delete it for good.
import { useCallback, useEffect, useState } from "react";
import { BotMark } from "../../ui/BotMark";
import { readSettleDays } from "../../api/settleDays";
import { threadAge } from "../data/threadSplit";
import type { BotsCall } from "../../api/commandCall";
import type { Bot } from "../data/useBotsData";
import type { ShowToast } from "../../ui/toast";
import { type ArchivedRow, type ArchiveTab, archiveError, archiveRows, deletedNotice, matchesWords } from "./archiveModel";
import "../routines/routines.css";

const untitled = (r: ArchivedRow) => r.title || "Untitled thread";

export function ArchivedThreadsScreen({ call, botsList, toast, onOpen, onChanged, now = Date.now }: {
  call: BotsCall;
  botsList: Bot[];
  toast: ShowToast;
  onOpen: (botId: string, run: string) => void;
  onChanged: (runs: string[] | null) => void;
  now?: () => number;
}) {
  const [rows, setRows] = useState<ArchivedRow[] | null>(null);
  const [failed, setFailed] = useState(false);
  const [tab, setTab] = useState<ArchiveTab>("all");
  const [botFilter, setBotFilter] = useState<string | null>(null);
  const [search, setSearch] = useState("");
  const [busy, setBusy] = useState<string | null>(null);
  const [confirming, setConfirming] = useState<ArchivedRow | null>(null);

  const load = useCallback(async () => {
    try {
      setRows(archiveRows(await call("bots_threads_archive", {}), Date.now(), readSettleDays()));
      setFailed(false);
    } catch {
      setFailed(true);
    }
  }, [call]);
  useEffect(() => void load(), [load]);

  const botOf = (id: string) => botsList.find((b) => b.id === id) ?? null;
  const nameOf = (id: string) => botOf(id)?.name ?? id;
  const all = rows ?? [];
  const counts = { all: all.length, closed: all.filter((r) => r.why === "closed").length, quiet: all.filter((r) => r.why === "quiet").length };
  const rowBots = [...new Set(all.map((r) => r.bot_id))];
  const shown = all.filter((r) => (tab === "all" || r.why === tab) && (!botFilter || r.bot_id === botFilter)
    && matchesWords(r, nameOf(r.bot_id), search));

  const restore = async (r: ArchivedRow) => {
    setBusy(r.run);
    const runs = [...new Set([r.run, ...r.runs])];
    try {
      await call("bots_task_reopen", { id: r.bot_id, runs });
      await call("bots_thread_keep", { id: r.bot_id, runs, on: true });
      const bot = botOf(r.bot_id);
      toast(`Back in ${bot ? `${bot.name}'s` : "the bot's"} list, kept open`, { label: "Open", run: () => onOpen(r.bot_id, r.run) });
      onChanged(runs);
    } catch (e) {
      toast(archiveError(e));
    }
    setBusy(null);
    void load();
  };
  const remove = async (r: ArchivedRow) => {
    setConfirming(null);
    setBusy(r.run);
    try {
      toast(deletedNotice(await call("bots_thread_delete", { id: r.bot_id, run: r.run })));
      onChanged(null);
    } catch (e) {
      toast(archiveError(e));
    }
    setBusy(null);
    void load();
  };

  return (
    <section className="r-screen" aria-label="Archived threads">
      <header className="r-head">
        <div>
          <h1>Archived threads</h1>
          <p>Threads you closed and ones that went quiet. Restore one to put it back in its bot's list.</p>
        </div>
      </header>
      <div className="r-filters">
        <div role="tablist" aria-label="Why archived">
          {([["all", "All"], ["closed", "Closed"], ["quiet", "Quiet"]] as [ArchiveTab, string][]).map(([key, label]) => (
            <button key={key} type="button" role="tab" aria-selected={tab === key} onClick={() => setTab(key)}>
              {label}{counts[key] > 0 && <span className="r-count">{counts[key]}</span>}
            </button>
          ))}
        </div>
        {rowBots.length > 1 && rowBots.map((id) => (
          <button key={id} type="button" aria-label={`Only ${nameOf(id)}`} aria-pressed={botFilter === id}
            onClick={() => setBotFilter((f) => (f === id ? null : id))}><BotMark bot={botOf(id) ?? { id, name: id }} size={24} /></button>
        ))}
        <input type="search" placeholder="Search threads" aria-label="Search archived threads" value={search} onChange={(e) => setSearch(e.target.value)} />
      </div>
      {rows === null ? <p>{failed ? "Couldn't load archived threads." : "Loading…"}</p> : shown.length === 0 ? (
        <p>{all.length ? "No archived threads match." : "Nothing archived. Threads you close, and ones that go quiet, show up here."}</p>
      ) : (
        <table className="r-table" aria-label="Archived threads">
          <thead><tr><th>Thread</th><th>Bot</th><th>Why</th><th>Last activity</th><th>Actions</th></tr></thead>
          <tbody>
            {shown.map((r) => (
              <tr key={`${r.bot_id}:${r.run}`} tabIndex={0} onClick={() => onOpen(r.bot_id, r.run)}
                onKeyDown={(e) => e.key === "Enter" && e.target === e.currentTarget && onOpen(r.bot_id, r.run)}>
                <td>{untitled(r)}</td>
                <td><BotMark bot={botOf(r.bot_id) ?? { id: r.bot_id, name: r.bot_id }} size={20} /> {nameOf(r.bot_id)}</td>
                <td>{r.why === "closed" ? "Closed" : "Went quiet"}</td>
                <td>{r.at ? threadAge(r.at, now()) : ""}</td>
                <td onClick={(e) => e.stopPropagation()}>
                  <button type="button" className="link" disabled={busy === r.run} onClick={() => void restore(r)}>Restore</button>{" "}
                  <button type="button" className="link" aria-label={`Delete ${untitled(r)}`} disabled={busy === r.run}
                    onClick={() => setConfirming(r)}>Delete</button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <p className="r-foot">Shows each bot's recent chat, the same history the chat window loads. Restored threads stay open until you close them.</p>
      {confirming && (
        <div className="overlay">
          <div className="overlay-card" role="alertdialog" aria-label="Delete thread">
            <p>{`Delete "${untitled(confirming)}" for good? Its messages are removed from Tavro. This cannot be undone.`}</p>
            <div className="dialog-actions">
              <button type="button" className="btn" autoFocus onClick={() => setConfirming(null)}>Cancel</button>
              <button type="button" className="btn danger" onClick={() => void remove(confirming)}>Delete</button>
            </div>
          </div>
        </div>
      )}
    </section>
  );
}
