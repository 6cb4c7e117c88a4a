// The side panel with a bot's details: its scheduled tasks and folder, what
// it remembers, and the files it saved.
import { useEffect, useState } from "react";
import type { BotsCall } from "../threadActions";
import { BotAiChoiceRow, BotPermissionLevels, BotUsageLine } from "../../settings/ai";
import { BotMemoryTab } from "./BotMemoryTab";
import "./details.css";

type Job = { id: string; name: string; what?: string; enabled?: boolean };
type SavedFile = { path: string; name: string; size?: number };
type Props = {
  bot: { id: string; name: string; role?: string; folder?: string; ai?: string; model?: string | null; bot_account?: string | null;
    permissions?: { level?: unknown; [member: string]: unknown } };
  call: BotsCall;
  onClose: () => void;
  onOpenFiles?: (path?: string) => void;
};
type Tab = "Details" | "Memory" | "Files";

const REFRESH_MS = 5000;
export const homeShort = (p: string) => p.replace(/^\/(Users|home)\/[^/]+/, "~");

export function BotDetailsPanel({ bot, call, onClose, onOpenFiles }: Props) {
  const [tab, setTab] = useState<Tab>("Details");
  const [jobs, setJobs] = useState<Job[] | null>(null);
  const [files, setFiles] = useState<SavedFile[] | null>(null);
  useEffect(() => {
    setTab("Details");
    let gone = false;
    const load = () => call("bots_get", { id: bot.id }).then((a) => !gone && setJobs(Array.isArray(a?.jobs) ? a.jobs : []), () => {});
    load();
    const t = setInterval(load, REFRESH_MS);
    return () => {
      gone = true;
      clearInterval(t);
    };
  }, [bot.id, call]);
  useEffect(() => {
    if (tab !== "Files") return;
    let gone = false;
    setFiles(null);
    call("bots_files", { id: bot.id }).then((a) => !gone && setFiles(Array.isArray(a?.files) ? a.files : []), () => !gone && setFiles([]));
    return () => {
      gone = true;
    };
  }, [tab, bot.id, call]);

  return (
    <section className="bd-panel" aria-label={`${bot.name} details`}>
      <div className="bd-top">
        <div>
          <h3>{bot.name}</h3>
          {bot.role && <p className="bd-role">{bot.role}</p>}
        </div>
        <button type="button" className="btn-link" aria-label="Close details" onClick={onClose}>✕</button>
      </div>
      <div className="bd-tabs" role="tablist">
        {(["Details", "Memory", "Files"] as Tab[]).map((t) => (
          <button key={t} type="button" role="tab" aria-selected={tab === t} onClick={() => setTab(t)}>{t}</button>
        ))}
      </div>
      {tab === "Details" && (
        <div className="bd-details">
          <BotAiChoiceRow bot={bot} call={call} />
          <BotPermissionLevels bot={bot} call={call} />
          <BotUsageLine botId={bot.id} call={call} />
          <h4>Scheduled tasks</h4>
          {jobs && jobs.length > 0 && <ul className="bd-jobs">{jobs.map((j) => <li key={j.id}><b>{j.name}</b> {j.what}</li>)}</ul>}
          {jobs && (
            <p className="bd-hint">
              {jobs.length ? `To add or change one, just tell ${bot.name} in the chat.`
                : `Nothing scheduled yet. Tell ${bot.name} something like "every weekday at 9, check my inbox" and it will set it up.`}
            </p>
          )}
          {bot.folder && <><h4>Folder</h4><p className="bd-path">{homeShort(bot.folder)}{" "}
            {onOpenFiles && <button type="button" className="btn-link" onClick={() => onOpenFiles()}>Open</button>}</p></>}
        </div>
      )}
      {tab === "Memory" && <BotMemoryTab bot={bot} call={call} />}
      {tab === "Files" && (
        <div className="bd-files">
          <h4>Saved by {bot.name}</h4>
          {!files ? <p>Loading…</p> : files.length === 0 ? <p className="bd-empty">No files yet.</p> : (
            <ul>{files.map((f) => <li key={f.path}>{f.name}</li>)}</ul>
          )}
        </div>
      )}
    </section>
  );
}
