// One shared setup of the marketplace list, with its two-step add: look the
// code up, confirm the number of items, then import it.
import { useState } from "react";
import { api } from "../api";
import { isSignInError, messageOf, plural, underscoresAsSpaces } from "./shareRules";

type Obj = Record<string, unknown>;
type Phase = "idle" | "importing" | "confirming" | "done" | "error";


export function SharedPackCard({ pack }: { pack: Obj }) {
  const [phase, setPhase] = useState<Phase>("idle");
  const [announced, setAnnounced] = useState(0);
  const [added, setAdded] = useState(0);
  const [error, setError] = useState("");
  const [signIn, setSignIn] = useState(false);
  const code = typeof pack.code === "string" && pack.code !== "" ? pack.code : "";
  const creator = (pack.creator && typeof pack.creator === "object" ? pack.creator : {}) as Obj;
  const by = String(creator.name || creator.handle || "");
  const chips = [pack.category, ...(Array.isArray(pack.tags) ? pack.tags : [])].filter((c) => c !== undefined && c !== null && c !== "");

  const lookUp = async () => {
    if (!code) return;
    setError("");
    setSignIn(false);
    setPhase("importing");
    try {
      const answer = await api.packByCode({ code });
      if (!answer || answer.unavailable === true) {
        setError("Adding a pack is available inside the Tavro app.");
        setPhase("error");
      } else if (answer.ok === true) {
        const count = typeof answer.itemCount === "number" ? answer.itemCount : Array.isArray(answer.items) ? answer.items.length : 0;
        setAnnounced(count);
        setPhase("confirming");
      } else {
        setError(String(answer.error || "This pack isn't available."));
        setPhase("error");
      }
    } catch (e) {
      setError(messageOf(e));
      setPhase("error");
    }
  };

  const confirm = async () => {
    setError("");
    setSignIn(false);
    setPhase("importing");
    let failure: string;
    try {
      const answer = await api.configImportCode(code);
      if (answer?.ok === true) {
        setAdded(Array.isArray(answer.applied) ? answer.applied.length : announced);
        setPhase("done");
        return;
      }
      failure = String(answer?.error || "Import failed.");
    } catch (e) {
      failure = messageOf(e) || "Import failed.";
    }
    setError(failure);
    setSignIn(isSignInError(failure));
    setPhase("error");
  };

  const reset = () => {
    setError("");
    setSignIn(false);
    setPhase("idle");
  };

  return (
    <article className="mk-card">
      <h3 className="mk-name">{String(pack.name || "Untitled pack")}</h3>
      {by && <div className="mk-dim">{`by ${by}`}</div>}
      {pack.description ? <p className="mk-dim">{String(pack.description)}</p> : null}
      {chips.length > 0 && (
        <div className="mk-row">{chips.map((c, i) => <span className="chip" key={i}>{underscoresAsSpaces(c)}</span>)}</div>
      )}
      <div className="mk-dim mk-small">
        {plural(Number(pack.itemCount) || 0, "item")} · {plural(Number(pack.installCount) || 0, "install")}
      </div>
      {(phase === "idle" || phase === "importing") && (
        <div className="mk-row">
          <button type="button" className="btn btn-primary" disabled={phase === "importing" || !code} onClick={() => void lookUp()}>
            {phase === "importing" ? "Checking…" : "Add to my setup"}
          </button>
        </div>
      )}
      {phase === "confirming" && (
        <div>
          <p>{`Add ${plural(announced, "item")} to your Claude setup?`}</p>
          <div className="mk-row">
            <button type="button" className="btn" onClick={reset}>Cancel</button>
            <button type="button" className="btn btn-primary" onClick={() => void confirm()}>Confirm</button>
          </div>
        </div>
      )}
      {phase === "done" && <p>{`Added ${plural(added, "item")}.`}</p>}
      {phase === "error" && (
        <div>
          <p role="alert">
            {signIn ? "Sign in on the Team tab first, then try adding again." : error || "Couldn't add this pack."}
          </p>
          <div className="mk-row">
            <button type="button" className="btn" onClick={reset}>Close</button>
            {!signIn && <button type="button" className="btn" onClick={() => void lookUp()}>Try again</button>}
          </div>
        </div>
      )}
    </article>
  );
}
