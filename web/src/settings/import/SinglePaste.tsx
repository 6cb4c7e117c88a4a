// One bot made from instructions pasted by hand from any AI app.
import { useState } from "react";
import { addedOneText, type FlowHost, longEnough, NAME_MAX, readResult } from "./importText";
import { useWork } from "./useWork";

export function SinglePaste({ host }: { host: FlowHost }) {
  const { call, say } = host;
  const { alive, busy, work } = useWork(say);
  const [name, setName] = useState("");
  const [instructions, setInstructions] = useState("");

  const add = () => work(async () => {
    const result = readResult(await call("bots_import_paste", { name, instructions }));
    if (!alive.current) return;
    if (result.created.length === 0) {
      say("You already have a bot with that name in Tavro. Pick another name.");
      return;
    }
    say(addedOneText({ ...result, rules: 0 }, name));
    setName("");
    setInstructions("");
  }, "Could not add it.");

  return (
    <div className="imp-flow">
      <h4>Paste one bot's instructions</h4>
      <p className="imp-dim">Copy the instructions from any AI app, give the bot a name, and it becomes a Tavro bot.</p>
      <label className="imp-field">
        <span>Bot name</span>
        <input className="input" value={name} maxLength={NAME_MAX} placeholder="Bot name" onChange={(e) => setName(e.target.value)} />
      </label>
      <label className="imp-field">
        <span>Instructions</span>
        <textarea className="input" rows={5} value={instructions} placeholder="Paste the instructions here"
          onChange={(e) => setInstructions(e.target.value)} />
      </label>
      <button type="button" className="btn btn-primary" disabled={busy || name.trim() === "" || !longEnough(instructions)} onClick={() => void add()}>
        {busy ? "Adding..." : "Add as bot"}
      </button>
    </div>
  );
}
