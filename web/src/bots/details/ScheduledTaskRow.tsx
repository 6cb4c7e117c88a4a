// One scheduled task in the details panel: its schedule and status, a
// switch that pauses it, and, opened, its last run, where it runs, what it
// may do without asking, and run now, move here and remove.
import { useEffect, useState } from "react";
import { scheduleText } from "../data/botTexts";
import type { BotsCall } from "../../api/commandCall";
import { Switch } from "./AppPermissions";
import { runsHere, runsOnText, type Task, taskStatus, taskToolName } from "./detailsModel";

type Props = {
  task: Task;
  botName: string;
  botRunning: boolean;
  here: string | null;
  call: BotsCall;
  act: (run: () => Promise<unknown>, notice?: string) => void;
};
type LastRun = { status?: string; error_text?: string | null };

export function ScheduledTaskRow({ task, botName, botRunning, here, call, act }: Props) {
  const [open, setOpen] = useState(false);
  const [last, setLast] = useState<LastRun | null>(null);
  const [asking, setAsking] = useState(false);
  const running = botRunning && task.last_status === "running";
  const status = taskStatus(task, running);
  const local = runsHere(task.device, here);
  useEffect(() => {
    if (!open) return;
    let gone = false;
    call("bots_runs", { job_id: task.id, limit: 1 }).then(
      (a) => !gone && setLast(Array.isArray(a?.runs) ? a.runs[0] ?? null : Array.isArray(a) ? a[0] ?? null : null),
      () => !gone && setLast(null),
    );
    return () => {
      gone = true;
    };
  }, [open, String(task.last_run_at), task.id, call]);
  const tools = (task.allowed_tools ?? []).map(taskToolName);
  const failed = last?.error_text || (last?.status === "error" ? "It stopped before finishing." : null);

  return (
    <li className={`bd-task${open ? " open" : ""}`}>
      <div className="bd-task-head">
        <button type="button" className="bd-task-open" aria-expanded={open} onClick={() => setOpen(!open)}>
          <b>{task.name}</b>
          <span className="bd-task-when">{scheduleText(task)}</span>
          <span className={`bd-task-status${status.tone ? ` ${status.tone}` : ""}`}>
            {status.tone === "live" && <span className="bd-live-dot" aria-hidden="true" />}{status.text}
          </span>
        </button>
        <Switch on={task.enabled !== false} label={`${task.name} on or off`} onFlip={() => {
          const paused = task.enabled !== false;
          act(() => call("bots_job_pause", { id: task.id, paused }), paused ? `Paused ${task.name}` : `${task.name} is on`);
        }} />
      </div>
      {open && (
        <div className="bd-task-body">
          {task.what && <p>{task.what}</p>}
          {failed && <p className="bd-error">{failed}</p>}
          <p className="bd-hint">{runsOnText(task.device, here)}</p>
          {tools.length > 0 && <p className="bd-hint">{`Allowed without asking: ${tools.join(", ")}.`}</p>}
          <div className="bd-buttons">
            <button type="button" className="btn" disabled={running} onClick={() => act(() => call("bots_job_run_now", { id: task.id }), "Starting in a few seconds")}>Run now</button>
            {!local && <button type="button" className="btn" onClick={() => act(() => call("bots_job_move_here", { id: task.id }), "It runs on this computer now")}>Move here</button>}
            <button type="button" className="btn" onClick={() => setAsking(true)}>Remove</button>
          </div>
          {asking && (
            <div className="bd-confirm" role="alertdialog" aria-label="Remove this task?">
              <p>{`Remove "${task.name}"? ${botName} stops doing it.`}</p>
              <button type="button" className="btn" onClick={() => setAsking(false)}>Cancel</button>
              <button type="button" className="btn btn-danger" onClick={() => {
                setAsking(false);
                act(() => call("bots_job_delete", { id: task.id }), `Removed ${task.name}`);
              }}>Remove</button>
            </div>
          )}
        </div>
      )}
    </li>
  );
}
