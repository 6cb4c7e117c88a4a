// Connects one AI subscription: checks it, starts its sign-in or says how to
// install it.
import { type MouseEvent, useState } from "react";
import { callBotsRoute } from "../api";
import { platformWords, Spinner } from "../ui";

type State = "none" | "checking" | "test" | "signin" | "failed";
const LABELS: Record<Exclude<State, "checking">, string> = { none: "Connect", failed: "Connect", test: "Test it", signin: "Check" };

const copy = (text: unknown) => {
  if (typeof text !== "string" || !text) return;
  navigator.clipboard?.writeText(text).catch(() => {});
};

export function EngineConnectButton({ ai, onDone }: { ai: string; onDone?: () => void }) {
  const [state, setState] = useState<State>("none");
  const [message, setMessage] = useState<string | null>(null);

  const run = async (e: MouseEvent) => {
    e.stopPropagation();
    const before = state;
    setState("checking");
    setMessage(null);
    try {
      const args = before === "test" ? { engine: ai, live: true } : { engine: ai, refresh: before === "signin" || before === "failed" };
      const check = await callBotsRoute("bots_engine_check", args);
      const fix = check?.fix;
      if (check?.ready === true) {
        setState("none");
        onDone?.();
      } else if (fix?.kind === "test") {
        setState("test");
        setMessage("Tavro could not confirm the sign-in. Test it sends one short message.");
      } else if (fix?.kind === "signin") {
        const started = await callBotsRoute("bots_engine_signin", { engine: ai }).then((a) => a?.ok === true, () => false);
        if (!started) copy(fix.command);
        setState("signin");
        setMessage(started ? `Finish signing in in ${platformWords().terminal}, then tap Check.` : `Copied: ${fix.command ?? ""}`);
      } else if (fix?.kind === "install") {
        copy(fix.command);
        setState("failed");
        setMessage(fix.command ? `Install it first. Copied: ${fix.command}` : check?.reason || "Install it first.");
      } else {
        setState("failed");
        setMessage(check?.reason || "It did not answer. Try again in a moment.");
      }
    } catch {
      setState("failed");
      setMessage("The check did not run. Try again.");
    }
  };

  return (
    <span className="cm-connect">
      <button type="button" className="btn btn-small" disabled={state === "checking"} onClick={(e) => void run(e)}>
        {state === "checking" ? <><Spinner /> Checking</> : LABELS[state]}
      </button>
      {message && <span className="lm-small" role="status"> {message}</span>}
    </span>
  );
}
