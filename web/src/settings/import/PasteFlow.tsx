// Bringing a bot over from an app Tavro cannot look inside: the user pastes
// our request there, pastes its reply back here, reviews the plan and adds it.
import { useEffect, useState } from "react";
import {
  addedOneText, type FlowHost, longEnough, NAME_MAX, type PlanPick, type PlanPreview, pasteTexts, readResult,
} from "./importText";
import { PlanReview } from "./PlanReview";
import { type CopyText, useCopyFlag } from "./useCopyFlag";
import { useWork } from "./useWork";

export function PasteFlow({ kind, host, copy }: { kind: string; host: FlowHost; copy?: CopyText }) {
  const { call, say, showRoutines, onDone } = host;
  const texts = pasteTexts(kind);
  const { alive, busy, work, review: reviewReply } = useWork(say);
  const [request, setRequest] = useState("");
  const [copied, copyRequest] = useCopyFlag(copy);
  const [copyFailed, setCopyFailed] = useState(false);
  const [name, setName] = useState("");
  const [reply, setReply] = useState("");
  const [preview, setPreview] = useState<PlanPreview | null>(null);

  useEffect(() => {
    let gone = false;
    setRequest("");
    setCopyFailed(false);
    setName("");
    setReply("");
    setPreview(null);
    call("bots_importfrom_request", { kind }).then(
      (answer: { text?: unknown } | null) => !gone && setRequest(typeof answer?.text === "string" ? answer.text : ""),
      () => {},
    );
    return () => {
      gone = true;
    };
  }, [kind, call]);


  const review = () => reviewReply(call, "bots_importfrom_preview", reply, setPreview);

  const confirm = (pick: PlanPick) => work(async () => {
    const result = readResult(await call("bots_importfrom_apply", { name: name.trim(), text: reply, kind, pick }));
    if (!alive.current) return;
    if (result.created.length === 0) {
      say("A bot with that name is already in Tavro. Pick another name.");
      return;
    }
    say(addedOneText(result, name.trim()));
    showRoutines(result.routines);
    setPreview(null);
    setReply("");
    onDone?.();
  }, "Could not add it.");

  if (preview) {
    return <PlanReview key={reply} preview={preview} busy={busy} name={name} onConfirm={(pick) => void confirm(pick)} onBack={() => setPreview(null)} />;
  }
  return (
    <div className="imp-flow">
      <h4>{`Bring a bot over from ${texts.where}`}</h4>
      <p className="imp-dim">{texts.second}</p>
      <ol className="imp-steps">
        <li>
          {"Copy the request. "}
          <button type="button" className="btn-link" onClick={() => void copyRequest(request).then((ok) => setCopyFailed(!ok))}>
            {copied ? "Copied" : "Copy request"}
          </button>
        </li>
        <li>{texts.step2}</li>
        <li>{texts.step3}</li>
      </ol>
      {copyFailed && (
        <>
          <p className="imp-warn">Select the request below and copy it by hand.</p>
          <pre className="imp-message imp-selectable">{request}</pre>
        </>
      )}
      <input className="input" value={name} maxLength={NAME_MAX} placeholder="Name for the bot in Tavro" onChange={(e) => setName(e.target.value)} />
      <textarea className="input" rows={5} value={reply} placeholder={`Paste the reply from ${texts.where}`} onChange={(e) => setReply(e.target.value)} />
      <button type="button" className="btn btn-primary" disabled={busy || name.trim() === "" || !longEnough(reply)} onClick={() => void review()}>
        Review what it contains
      </button>
    </div>
  );
}
