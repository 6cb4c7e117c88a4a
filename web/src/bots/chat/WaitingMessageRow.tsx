// A message of the user's that waits: read by the running task when its
// answer ends (folded), or run after the current task (queued).
import { useState } from "react";
import type { BotMessage } from "../data/threadModel";
import type { WaitKind } from "./timelineModel";

export type OnQueue = (messageId: number, action: "steer" | "edit" | "cancel" | "separate", text?: string) => Promise<unknown>;

export function WaitingMessageRow({ message, kind, anyLive, onQueue }: { message: BotMessage; kind: WaitKind; anyLive: boolean; onQueue?: OnQueue }) {
  const [busy, setBusy] = useState(false);
  const [editing, setEditing] = useState<string | null>(null);
  const separate = kind === "folded" && Boolean(message.data?.suggest_separate);
  const files = (message.data?.attachments ?? []) as string[];
  const act = async (action: "steer" | "edit" | "cancel" | "separate", text?: string) => {
    if (!onQueue) return;
    setBusy(true);
    try {
      await onQueue(message.id, action, text);
      setEditing(null);
    } catch {
      // The shell shows the error; the row keeps what was typed.
    } finally {
      setBusy(false);
    }
  };
  const save = () => editing !== null && editing.trim() && void act("edit", editing.trim());
  return (
    <div className={`c-waiting${separate ? " separate" : ""}`} data-waiting={kind}>
      <div className="c-waiting-note">
        {separate ? "Looks like a separate question." : kind === "folded" ? "Waiting. The bot reads it when this answer ends." : "Waiting. Runs after the current task."}
      </div>
      {editing === null ? <div className="c-waiting-text">{message.text}</div> : (
        <div className="c-waiting-edit">
          <textarea value={editing} autoFocus onChange={(e) => setEditing(e.target.value)} onKeyDown={(e) => {
            if (e.key === "Escape") setEditing(null);
            else if (e.key === "Enter" && !e.shiftKey) {
              e.preventDefault();
              save();
            }
          }} />
          <button type="button" className="btn" onClick={() => setEditing(null)}>Cancel</button>
          <button type="button" className="btn btn-primary" disabled={busy} onClick={save}>Save</button>
        </div>
      )}
      {files.length > 0 && <div className="c-waiting-files">{files.length === 1 ? files[0].split(/[\\/]/).pop() : `${files.length} files`}</div>}
      {onQueue && editing === null && (
        <div className="c-waiting-actions">
          {(kind === "folded" || anyLive) && (
            <button type="button" className="btn-link" disabled={busy} title="Stop the current answer and carry on with this" onClick={() => void act("steer")}>Send now</button>
          )}
          <button type="button" className="btn-link" disabled={busy} onClick={() => setEditing(message.text ?? "")}>Edit</button>
          <button type="button" className="btn-link" disabled={busy} onClick={() => void act("cancel")}>Remove</button>
          {kind === "folded" && (
            <button type="button" className={`btn-link${separate ? " hint" : ""}`} disabled={busy} onClick={() => void act("separate")}>Answer separately</button>
          )}
        </div>
      )}
    </div>
  );
}
