// A routine made directly: saved at once when it may run without asking,
// otherwise asked of the chosen bot in its chat.
import { useState } from "react";
import { Modal } from "../dialogs/Modal";
import "../dialogs/dialogs.css";
import type { BotsCall } from "../../api/commandCall";
import type { Bot } from "../data/useBotsData";
import { leadBot } from "./routinesModel";
import type { AskBot } from "./RoutinesScreen";

export function NewRoutineDialog({ call, bots, ask, close, reload }: {
  call: BotsCall;
  bots: Bot[];
  ask: AskBot;
  close: () => void;
  reload: () => void;
}) {
  const [botId, setBotId] = useState(leadBot(bots)?.id ?? "");
  const [what, setWhat] = useState("");
  const [when, setWhen] = useState("");
  const [skip, setSkip] = useState(true);
  const [error, setError] = useState("");
  const ready = botId !== "" && what.trim() !== "" && when.trim() !== "";
  const go = async () => {
    if (!skip) {
      ask(botId, `Please set up a routine: ${what.trim()}. When: ${when.trim()}.`, true);
      close();
      return;
    }
    try {
      await call("bots_job_save", {
        job: { bot_id: botId, name: what.trim().slice(0, 80), what: what.trim(), when: when.trim(), enabled: true, skip_approvals: true },
      });
      close();
      reload();
    } catch (e) {
      const text = e instanceof Error ? e.message : "";
      setError(text === "schedule_not_understood" ? 'I could not read that schedule. Try "Every weekday at 09:00".' : text || "Could not save it.");
    }
  };
  return (
    <Modal label="New routine" onClose={close}>
      <h2>New routine</h2>
      <p>Say what to do and when. The bot sets it up and confirms in its chat.</p>
      <label>Who does it
        <select value={botId} onChange={(e) => setBotId(e.target.value)}>
          {bots.map((b) => <option key={b.id} value={b.id}>{b.name}</option>)}
        </select>
      </label>
      <label>What to do
        <input value={what} placeholder="Check my inbox for invoices and add them to the sheet" onChange={(e) => setWhat(e.target.value)} />
      </label>
      <label>When
        <input value={when} placeholder="Every weekday at 09:00" onChange={(e) => setWhen(e.target.value)} />
      </label>
      <label className="r-check">
        <input type="checkbox" checked={skip} onChange={(e) => setSkip(e.target.checked)} /> Run without asking (approve everything)
      </label>
      {error && <p className="r-error" role="alert">{error}</p>}
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={close}>Cancel</button>
        <button type="button" className="btn primary" disabled={!ready} onClick={() => void go()}>{skip ? "Create routine" : "Ask to set it up"}</button>
      </div>
    </Modal>
  );
}
