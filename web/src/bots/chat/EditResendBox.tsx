// Editing a sent message: the new text replaces what came after it in its
// task. Errors stay in the box with the edited text.
import { useEffect, useRef, useState } from "react";
import { type BotsCall, errorText } from "../../api/commandCall";
import type { BotMessage } from "../data/threadModel";
import { useGrowingBox } from "./useGrowingBox";

const EDIT_ERRORS: Record<string, string> = {
  thread_busy: "Wait for the bot to finish, or stop it first.",
  rewind_target_not_found: "That message is gone, so it can't be edited.",
};

export function EditResendBox({ message, botId, call, done }: { message: BotMessage; botId: string; call: BotsCall; done: () => void }) {
  const [text, setText] = useState(message.text ?? "");
  const [sending, setSending] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const box = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    const el = box.current;
    if (!el) return;
    el.focus();
    el.setSelectionRange(el.value.length, el.value.length);
  }, []);
  useGrowingBox(box, text, 280);
  const send = async () => {
    if (!text.trim() || sending) return;
    setSending(true);
    setError(null);
    try {
      const answer = await call("bots_send", { id: botId, text: text.trim(), rewind_from: message.id });
      window.dispatchEvent(new CustomEvent("tavro:rewound", { detail: { botId, run: answer?.run, message: answer?.message } }));
      done();
    } catch (e) {
      const raw = e instanceof Error ? e.message : "";
      setError(EDIT_ERRORS[raw] ?? (raw ? errorText(e) : "That didn't send. Try again."));
      setSending(false);
    }
  };
  return (
    <div className="c-edit">
      <textarea ref={box} value={text} aria-label="Edit message" onChange={(e) => setText(e.target.value)} onKeyDown={(e) => {
        if (e.key === "Escape") done();
        else if (e.key === "Enter" && (e.metaKey || e.ctrlKey)) {
          e.preventDefault();
          void send();
        }
      }} />
      <div className="c-edit-note">This replaces what came after it in this task.</div>
      {error && <div className="ap-error" role="alert">{error}</div>}
      <div className="c-edit-actions">
        <button type="button" className="btn" onClick={done}>Cancel</button>
        <button type="button" className="btn btn-primary" disabled={sending || !text.trim()} onClick={() => void send()}>Send again</button>
      </div>
    </div>
  );
}
