// The side panel with a bot's details: the model for this chat, its
// scheduled tasks, what it may do and in which apps, its folders, what it
// remembers, and what it made and saved; the More menu edits or deletes it.
import { useEffect, useState } from "react";
import { ChatModelMenu } from "../../models/ChatModelMenu";
import { platformWords, revealPath } from "../../ui";
import { BotMark } from "../../ui/BotMark";
import { timeSinceShort } from "../../ui/formatting";
import { fileSize } from "../data/botTexts";
import type { BotsCall } from "../../api/commandCall";
import { AppPermissions, type DetailsBot } from "./AppPermissions";
import { BotAbout, type AboutBot } from "./BotAbout";
import { BotEditor, type Edited } from "./BotEditor";
import { BotUsageLine } from "../../settings/ai";
import { BotMemoryTab } from "./BotMemoryTab";
import { BotMoreMenu } from "./BotMoreMenu";
import { BotOutputsGallery } from "./BotOutputsGallery";
import { homeShort, levelOf, type Task } from "./detailsModel";
import { ScheduledTaskRow } from "./ScheduledTaskRow";
import "./details.css";

export { homeShort };

type PanelBot = DetailsBot & AboutBot & {
  role?: string; is_standard?: boolean; active_run_id?: string | null; avatar?: unknown; instructions?: string;
};
type SavedFile = { path: string; name: string; size?: number; modified?: number };
type FullBot = { jobs: Task[]; bot?: { instructions?: string; permissions?: PanelBot["permissions"] } };
type Props = {
  bot: PanelBot;
  call: BotsCall;
  device?: { id?: string } | null;
  onClose: () => void;
  onChanged?: () => void;
  toast?: (text: string) => void;
  onOpenFiles?: (path?: string) => void;
  onOpenModel?: () => void;
  onChangeIcon?: () => void;
};
type Tab = "Details" | "Memory" | "Files";

const REFRESH_MS = 5000;
const errorText = (e: unknown) => (e instanceof Error && e.message ? e.message : typeof e === "string" && e ? e : "Something went wrong.");

export function BotDetailsPanel(props: Props) {
  const { bot, call, onOpenFiles } = props;
  const [tab, setTab] = useState<Tab>("Details");
  const [full, setFull] = useState<FullBot | null>(null);
  const [files, setFiles] = useState<SavedFile[] | null>(null);
  const [model, setModel] = useState<any>(null);
  const [editing, setEditing] = useState(false);
  const [preview, setPreview] = useState<Edited | null>(null);
  const [about, setAbout] = useState(false);
  const [reloads, setReloads] = useState(0);
  const toast = props.toast ?? (() => {});

  useEffect(() => {
    setTab("Details");
    setEditing(false);
    setPreview(null);
    setAbout(false);
    setFull(null);
  }, [bot.id]);
  useEffect(() => {
    let gone = false;
    const load = () => call("bots_get", { id: bot.id }).then((a) => !gone && setFull({ ...a, jobs: Array.isArray(a?.jobs) ? a.jobs : [] }), () => {});
    load();
    const t = setInterval(load, REFRESH_MS);
    return () => {
      gone = true;
      clearInterval(t);
    };
  }, [bot.id, call, reloads]);
  useEffect(() => {
    let gone = false;
    setModel(null);
    call("bots_model_get", {}).then((a) => !gone && setModel(a), () => !gone && setModel(null));
    return () => {
      gone = true;
    };
  }, [bot.id, bot.active_run_id, call]);
  useEffect(() => {
    if (tab !== "Files") return;
    let gone = false;
    setFiles(null);
    call("bots_files", { id: bot.id }).then((a) => !gone && setFiles(Array.isArray(a?.files) ? a.files : []), () => !gone && setFiles([]));
    return () => {
      gone = true;
    };
  }, [tab, bot.id, call]);

  // Every change: the route, its notice or its error, then the bot again here and in the list.
  const act = (run: () => Promise<unknown>, notice?: string, after?: () => void) => {
    void run().then(
      () => {
        if (notice) toast(notice);
        after?.();
      },
      (e) => toast(errorText(e)),
    ).finally(() => {
      setReloads((n) => n + 1);
      props.onChanged?.();
    });
  };

  const perms = full?.bot?.permissions ?? bot.permissions;
  const shownBot = { ...bot, permissions: perms };
  const level = levelOf(perms);
  const name = preview?.name.trim() || bot.name;
  const role = preview ? preview.role : bot.role;
  // The level counts as saved only when the bot comes back with it.
  const save = (e: Edited) => act(async () => {
    const answer = await call("bots_update", {
      id: bot.id,
      patch: { name: e.name.trim() || bot.name, role: e.role, instructions: e.instructions, avatar: bot.avatar, permissions: { ...(perms ?? {}), level: e.level } },
    });
    if (levelOf(perms).key !== e.level && answer?.bot?.permissions?.level !== e.level) throw new Error("Saved, but the new level was not saved.");
  }, "Saved", () => {
    setEditing(false);
    setPreview(null);
  });

  return (
    <section className="bd-panel" aria-label={`${bot.name} details`}>
      <div className="bd-top">
        <BotMoreMenu botName={bot.name} standard={Boolean(bot.is_standard)} onEdit={() => { setTab("Details"); setEditing(true); }}
          onRefresh={() => act(() => call("bots_strategy_refresh", { id: bot.id }), "Files refreshed")}
          onDelete={() => act(() => call("bots_delete", { id: bot.id }), `Deleted ${bot.name}`, props.onClose)} />
        <button type="button" className="btn-link" aria-label="Close details" onClick={props.onClose}>✕</button>
      </div>
      <div className="bd-hero">
        {props.onChangeIcon ? (
          <button type="button" className="bd-icon" aria-label={`Change ${bot.name}'s icon`} title="Change icon" onClick={props.onChangeIcon}>
            <BotMark bot={{ ...bot, name, role } as never} size={36} /><span className="b-pen" aria-hidden="true">✎</span>
          </button>
        ) : <BotMark bot={{ ...bot, name, role } as never} size={36} />}
        <div>
          <h3>{name}</h3>
          {role && <p className="bd-role">{role}</p>}
        </div>
      </div>
      {!editing && (
        <div className="bd-tabs" role="tablist">
          {(["Details", "Memory", "Files"] as Tab[]).map((t) => (
            <button key={t} type="button" role="tab" aria-selected={tab === t} onClick={() => setTab(t)}>{t}</button>
          ))}
        </div>
      )}
      {tab === "Details" && editing && (
        <BotEditor bot={shownBot} instructions={full?.bot?.instructions} onPreview={setPreview}
          onCancel={() => { setEditing(false); setPreview(null); }} onSave={save} />
      )}
      {tab === "Details" && !editing && (
        <div className="bd-details">
          {model && (
            <section className="bd-section">
              <h4>Model for this chat</h4>
              <ChatModelMenu bot={bot as never} model={model} view={null} setView={() => {}} reload={() => {}} onOpenModelSettings={props.onOpenModel} />
            </section>
          )}
          <BotUsageLine botId={bot.id} call={call} />
          <section className="bd-section">
            <h4>Scheduled tasks</h4>
            {full && full.jobs.length > 0 && (
              <ul className="bd-jobs">
                {full.jobs.map((j) => (
                  <ScheduledTaskRow key={j.id} task={j} botName={bot.name} botRunning={Boolean(bot.active_run_id)} here={props.device?.id ?? null}
                    call={call} act={act} />
                ))}
              </ul>
            )}
            {full && (
              <p className="bd-hint">
                {full.jobs.length ? `To add or change one, just tell ${bot.name} in the chat.`
                  : `Nothing scheduled yet. Tell ${bot.name} something like "every weekday at 9, check my inbox" and it will set it up.`}
              </p>
            )}
          </section>
          <BotAbout bot={bot} level={level} open={about} onToggle={() => setAbout(!about)} call={call} act={act} onChanged={props.onChanged} onOpenFiles={onOpenFiles} />
          <AppPermissions bot={shownBot} call={call} act={act} />
        </div>
      )}
      {tab === "Memory" && <BotMemoryTab bot={bot} call={call} toast={toast} />}
      {tab === "Files" && (
        <div className="bd-files">
          <div className="bd-buttons">
            {onOpenFiles && <button type="button" className="btn" onClick={() => onOpenFiles()}>Open folder</button>}
            {bot.folder && <button type="button" className="btn" onClick={() => void revealPath(bot.folder!).catch(() => {})}>{platformWords().reveal}</button>}
          </div>
          <p className="bd-hint">{`Browse and edit ${bot.name}'s instructions, memory and strategy files right here in Tavro.`}</p>
          <h4>What {bot.name} made</h4>
          <BotOutputsGallery bot={bot} call={call} />
          <h4>Saved by {bot.name}</h4>
          {!files ? <p>Loading…</p> : files.length === 0 ? <p className="bd-empty">No files yet.</p> : (
            <ul className="bd-saved">
              {files.map((f) => (
                <li key={f.path}>
                  <button type="button" className="bd-saved-row" onClick={() => onOpenFiles?.(f.path)}>
                    <span aria-hidden="true">📄</span> {f.name}
                    <span className="bd-hint">{[f.modified ? timeSinceShort(f.modified) : "", typeof f.size === "number" ? fileSize(f.size) : ""].filter(Boolean).join(" · ")}</span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </section>
  );
}
