// The cards of messages that are not plain replies: where the bot's AI
// conversation restarted, a message another bot sent, a set of posts that
// waits for review, a scheduled task's run, and a note from the program.
import { useState } from "react";
import { AiLogo } from "../../ui";
import { BotMark } from "../../ui/BotMark";
import { dayAndTime } from "../data/botTexts";
import { ChatMarkdown } from "../preview/ChatMarkdown";
import type { BotMessage } from "../data/threadModel";
import { markerText } from "./cardTexts";
import { StepStrip } from "./replyParts";

export function ContextMarker({ message }: { message: BotMessage }) {
  const d = message.data ?? {};
  const { text, tip } = markerText(d);
  return (
    <div className="c-marker" title={tip ?? undefined}>
      {d.reason === "moved" && d.ai && <AiLogo ai={d.ai} size={14} />}
      <span>{text}</span>
    </div>
  );
}

type BotRef = { id: string; name: string; [k: string]: unknown };

export function AskedByBotCard({ message, allBots, onOpenThread }: { message: BotMessage; allBots: BotRef[]; onOpenThread?: (bot: string, run: string) => void }) {
  const from = message.data?.from_bot ?? {};
  const sender = allBots.find((b) => b.id === from.id) ?? null;
  const name = sender?.name || from.name || "Another bot";
  const text = (message.text ?? "").replace(/^From [^:\n]{1,60}: /, "");
  const run = message.data?.from_run;
  return (
    <div className="c-asked">
      <div className="c-asked-head">
        <BotMark bot={sender ?? { id: String(from.id ?? name), name }} size={20} />
        <span>{name} asked</span>
        {from.id && run && onOpenThread && (
          <button type="button" className="btn-link" title={`Open the thread in ${name} that asked for this`}
            onClick={() => onOpenThread(String(from.id), String(run))}>Open {name}'s thread</button>
        )}
      </div>
      <div className="c-bubble user"><ChatMarkdown source={text} /></div>
    </div>
  );
}

type ContentSet = { id: string; waiting?: number };

export function ContentSetCard({ message, sets, onOpenApprovals, onApproveAll }: {
  message: BotMessage;
  sets: ContentSet[] | null;
  onOpenApprovals?: () => void;
  onApproveAll?: (setId: string) => Promise<unknown>;
}) {
  const d = message.data ?? {};
  const [approved, setApproved] = useState(false);
  const [busy, setBusy] = useState(false);
  const known = sets?.find((s) => s.id === d.set_id);
  if (approved || (sets && (!known || (known.waiting ?? 0) <= 0))) {
    return <div className="c-content done">{d.set_name ? `${d.set_name}: ` : ""}reviewed. All done.</div>;
  }
  const first = typeof d.first_at === "number" && d.first_at > 0 ? new Date(d.first_at) : null;
  const when = first
    ? `. First one goes out ${first.toLocaleString(undefined, { weekday: "short", month: "short", day: "numeric", hour: "numeric", minute: "2-digit" })}.`
    : ".";
  return (
    <div className="c-content">
      <div className="c-perm-head">Needs your OK</div>
      <div className="c-content-title">{message.text}</div>
      <div className="c-content-line">{d.set_name}{when}</div>
      <div className="ap-buttons">
        <button type="button" className="btn" onClick={onOpenApprovals}>Review</button>
        <button type="button" className="btn btn-primary" disabled={busy} onClick={() => {
          if (!onApproveAll) return;
          setBusy(true);
          onApproveAll(d.set_id).then(() => setApproved(true), () => {}).finally(() => setBusy(false));
        }}>Approve all {d.posts}</button>
      </div>
    </div>
  );
}

function routineStatus(d: Record<string, any>): string {
  if (d.streaming && !d.status) return "Running now";
  if (d.status === "error") return "Didn't finish";
  if (d.status === "waiting_limit") return "Waiting for your Claude plan";
  if (d.status === "stopped") return "Stopped";
  return "Done";
}

export function RoutineRunCard({ message }: { message: BotMessage }) {
  const d = message.data ?? {};
  const [open, setOpen] = useState(false);
  const running = Boolean(d.streaming && !d.status);
  const when = typeof d.when === "string" && d.when ? `, ${d.when[0].toLowerCase()}${d.when.slice(1)}` : "";
  return (
    <div className="c-routine">
      <button type="button" className="c-routine-head" aria-expanded={open} onClick={() => setOpen(!open)}>
        <span aria-hidden="true">{running ? "●" : "◷"}</span> {d.job_name || "Routine"} · {routineStatus(d)}{when}
      </button>
      {open && (
        <div className="c-routine-body">
          {d.script ? (
            <p>Ran its own command, no AI model: <code>{d.cmd}</code>{d.took_s ? ` (${d.took_s}s)` : ""}</p>
          ) : d.steps?.length ? <StepStrip steps={d.steps} /> : <p>No tools were used.</p>}
          <p>Ran {dayAndTime(message.created_at ?? 0).toLowerCase()}. Runs with no one watching, so it only does what this task allows.</p>
        </div>
      )}
    </div>
  );
}

export function NoteLine({ message, openSettings }: { message: BotMessage; openSettings?: (section: string) => void }) {
  const section = message.data?.settings;
  return (
    <div className="c-note">
      <span aria-hidden="true">ⓘ</span> <span>{message.text}</span>
      {typeof section === "string" && section && openSettings && (
        <button type="button" className="btn-link" onClick={() => openSettings(section)}>Settings</button>
      )}
    </div>
  );
}
