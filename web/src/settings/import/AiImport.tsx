// The one-click import: Claude Code or Codex reads the user's setup on their
// own plan, the block follows its run, and the user reviews what it found.
// After a failure the paste steps of the same app are offered below.
import { useEffect, useRef, useState } from "react";
import { AiLogo } from "../../ui";
import { addedOneText, type FlowHost, type PlanPick, readPreview, readResult } from "./importText";
import { PasteFlow } from "./PasteFlow";
import { PlanReview } from "./PlanReview";
import { useWork } from "./useWork";

export const POLL_MS = 1500;
const STATES = ["idle", "running", "done", "failed"] as const;
type AiState = { state: (typeof STATES)[number]; message?: string; signin?: string; text: string; preview: unknown; default_name?: string };
type Readiness = { available: boolean; name: string; kind: string; plan: string };

const APP_NAMES: Record<string, string> = { claude: "Claude Code", codex: "Codex" };
const IDLE: AiState = { state: "idle", text: "", preview: null };

function readState(answer: unknown): AiState {
  const a = (answer ?? {}) as Record<string, unknown>;
  const state = STATES.find((s) => s === a.state) ?? "idle";
  const text = (v: unknown) => (typeof v === "string" && v !== "" ? v : undefined);
  return { state, message: text(a.message), signin: text(a.signin), text: text(a.text) ?? "", preview: a.preview ?? null, default_name: text(a.default_name) };
}

function readReadiness(answer: unknown, source: string): Readiness {
  const a = (answer ?? {}) as Record<string, unknown>;
  const text = (v: unknown, fallback: string) => (typeof v === "string" && v !== "" ? v : fallback);
  return {
    available: a.available === true, name: text(a.name, APP_NAMES[source] ?? "Claude Code"),
    kind: text(a.kind, source === "codex" ? "codex" : "claude_code"), plan: text(a.plan, ""),
  };
}

export function AiImport({ source, host }: { source: string; host: FlowHost }) {
  const { call, say, showRoutines, onDone } = host;
  const { alive, busy, setBusy, work } = useWork(say);
  const [ready, setReady] = useState<Readiness | null>(null);
  const [ai, setAi] = useState<AiState>(IDLE);
  const [pollAgain, setPollAgain] = useState(0);
  const [name, setName] = useState("");
  const typed = useRef(false);

  const take = (next: AiState) => {
    setAi(next);
    if (next.state === "done" && next.default_name && !typed.current) setName(next.default_name);
  };

  useEffect(() => {
    let gone = false;
    setAi(IDLE);
    setReady(null);
    setName("");
    typed.current = false;
    call("bots_importfrom_ai_ready", { source }).then(
      (answer) => !gone && setReady(readReadiness(answer, source)),
      () => !gone && setReady(readReadiness(null, source)),
    );
    call("bots_importfrom_ai_status", { source }).then((answer) => !gone && take(readState(answer)), () => {});
    return () => {
      gone = true;
    };
  }, [source, call]);

  // One poll per state answer while running; a newer state drops the answer of an older poll.
  useEffect(() => {
    if (ai.state !== "running") return;
    let gone = false;
    const timer = setTimeout(() => {
      call("bots_importfrom_ai_status", { source }).then(
        (answer) => !gone && take(readState(answer)),
        () => !gone && setPollAgain((n) => n + 1),
      );
    }, POLL_MS);
    return () => {
      gone = true;
      clearTimeout(timer);
    };
  }, [ai, pollAgain, source, call]);

  if (!ready?.available) return null;
  const app = ready.name;

  const start = async () => {
    setName("");
    typed.current = false;
    setAi((now) => ({ ...now, message: undefined }));
    setBusy(true);
    try {
      const answer = await call("bots_importfrom_ai_start", { source });
      if (alive.current) take(readState(answer));
    } catch {
      if (alive.current) setAi({ ...IDLE, state: "failed", message: `Couldn't start ${app}. You can still bring it over with the paste steps below.` });
    } finally {
      if (alive.current) setBusy(false);
    }
  };
  const cancel = () => call("bots_importfrom_ai_cancel", { source }).then(
    (answer) => alive.current && take(readState(answer)),
    () => alive.current && setAi(IDLE),
  );
  const save = (pick: PlanPick) => work(async () => {
    const result = readResult(await call("bots_importfrom_apply", { name: name.trim(), text: ai.text, kind: ready.kind, pick }));
    if (!alive.current) return;
    if (result.created.length === 0) {
      say("A bot with that name is already in Tavro. Pick another name.");
      return;
    }
    say(`${addedOneText(result, name.trim())} Nothing was changed in ${app}.`);
    showRoutines(result.routines);
    void cancel();
    onDone?.();
  }, "Could not add it.");

  const title = `${app} is reading your setup`;
  return (
    <>
      <section className="imp-ai">
        {ai.state === "running" ? (
          <>
            <h4>{title}</h4>
            <p className="imp-dim">Usually a minute or two. You can keep working. Nothing is added until you review it.</p>
            <div className="imp-progress" role="progressbar" aria-label={title}><span /></div>
            <button type="button" className="btn" onClick={() => void cancel()}>Stop</button>
          </>
        ) : ai.state === "done" ? (
          <>
            <h4>{`Here is what ${app} found`}</h4>
            <PlanReview key={ai.text} preview={readPreview(ai.preview)} busy={busy} name={name}
              setName={(value) => {
                typed.current = true;
                setName(value);
              }}
              onConfirm={(pick) => void save(pick)} onBack={() => void cancel()} />
          </>
        ) : (
          <>
            <h4>Bring it all over in one click</h4>
            <p className="imp-dim">{`${app} reads your setup once on your own ${ready.plan} plan, and you tick what comes in. It only reads, changes nothing and leaves nothing scheduled.`}</p>
            {ai.state === "failed" && ai.message && <p className="imp-warn" role="alert">{ai.message}</p>}
            <div className="imp-actions">
              <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void start()}>
                <span aria-hidden="true"><AiLogo ai={source === "codex" ? "codex" : "claude_code"} size={16} /></span>
                {ai.state === "failed" ? "Try again" : `Import with ${app}`}
              </button>
              {ai.state === "failed" && ai.signin && (
                <button type="button" className="btn" onClick={() => void call("bots_engine_signin", { engine: ai.signin }).catch(() => {})}>
                  {`Sign in to ${app}`}
                </button>
              )}
            </div>
          </>
        )}
      </section>
      {ai.state === "failed" && <PasteFlow kind={ready.kind} host={host} />}
    </>
  );
}
