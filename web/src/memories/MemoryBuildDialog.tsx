// The "Memory" dialog: the build's state, how much is remembered and read,
// and the two actions that fit it.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../api";
import { Spinner } from "../ui";
import "./memories.css";

type Coverage = { pending?: number; memoriesActive?: number; done?: number };
type Worker = { phase?: string } | null;
export type BuildState = "up_to_date" | "working" | "catching_up" | "paused";

const COVERAGE_POLL_MS = 1500;

const STATES: Record<BuildState, { dot: string; title: string }> = {
  up_to_date: { dot: "var(--ok)", title: "Up to date" },
  working: { dot: "var(--accent)", title: "Reading your new notes" },
  catching_up: { dot: "var(--accent)", title: "Catching up on your notes" },
  paused: { dot: "var(--ink-3)", title: "Memory build is off" },
};

export function buildState(coverage: Coverage, worker: Worker): BuildState {
  const phase = worker?.phase ?? "idle";
  if (phase === "running") return "working";
  if (phase === "paused") return "paused";
  return Number(coverage.pending) > 0 ? "catching_up" : "up_to_date";
}

// Only an answer that shows the build running again counts as turned on: the
// command answers ok false while the server is down.
export function resumed(answer: any): boolean {
  if (!answer || typeof answer !== "object" || answer.ok === false || answer.unavailable === true) return false;
  return answer.status?.phase !== "paused";
}

export function MemoryBuildDialog({ onClose }: { onClose: () => void }) {
  const [coverage, setCoverage] = useState<Coverage | null>(null);
  const [worker, setWorker] = useState<Worker>(null);
  const [home, setHome] = useState<string | null>(null);
  const [busy, setBusy] = useState<"resume" | "scan" | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const alive = useRef(true);

  const refresh = useCallback(() => {
    api.buildCoverage().then((answer: any) => {
      if (!alive.current) return;
      if (answer && !answer.unavailable && answer.coverage) {
        setCoverage(answer.coverage);
        setWorker(answer.worker ?? null);
      } else {
        setCoverage(null);
      }
    }, () => {});
  }, []);

  useEffect(() => {
    alive.current = true;
    api.roots().then((r: any) => alive.current && typeof r?.home === "string" && setHome(r.home), () => {});
    refresh();
    const timer = setInterval(refresh, COVERAGE_POLL_MS);
    return () => {
      alive.current = false;
      clearInterval(timer);
    };
  }, [refresh]);

  const turnOn = async () => {
    setBusy("resume");
    setMessage(null);
    try {
      const answer = await api.memoriesBuildControl("resume");
      if (alive.current && resumed(answer)) {
        setMessage("Turned back on.");
        refresh();
      }
    } catch {
      // Nothing changed, so nothing is said.
    }
    if (alive.current) setBusy(null);
  };

  const scan = async () => {
    if (home === null) return;
    setBusy("scan");
    setMessage(null);
    try {
      const answer = await api.buildScanNew(home);
      if (!alive.current) return;
      setMessage(answer?.unavailable === true ? answer.error || "Your memory is offline right now." : "Checked your folders for new notes.");
      refresh();
    } catch (e) {
      if (alive.current) setMessage(e instanceof Error ? e.message : String(e));
    }
    if (alive.current) setBusy(null);
  };

  const state = coverage ? buildState(coverage, worker) : null;
  return (
    <div className="mb-overlay" onClick={onClose}>
      <div className="card fade-in mb-card" role="dialog" aria-label="Memory" onClick={(e) => e.stopPropagation()}>
        <div className="mb-head">
          <h2 className="t-display mb-title">Memory</h2>
          <button type="button" className="btn-link" aria-label="Close" onClick={onClose}>✕</button>
        </div>
        {state === null ? <div><Spinner /> Checking your memory.</div> : (
          <>
            <div className="mb-state"><span className="mb-dot" style={{ background: STATES[state].dot }} />{STATES[state].title}</div>
            <div className="mb-figures">
              <div><span className="mb-figure" style={{ color: "var(--ok)" }}>{(coverage!.memoriesActive ?? 0).toLocaleString()}</span>memories</div>
              <div><span className="mb-figure">{(coverage!.done ?? 0).toLocaleString()}</span>notes</div>
            </div>
            {(state === "working" || state === "catching_up") && (
              <p>A few notes are still being read. This happens on its own and finishes by itself. There's nothing for you to do.</p>
            )}
            <div className="dialog-actions">
              {state === "paused" && (
                <button type="button" className="btn btn-primary" disabled={busy !== null} onClick={() => void turnOn()}>
                  {busy === "resume" ? "Turning on" : "Turn back on"}
                </button>
              )}
              <button type="button" className="btn" disabled={busy !== null} onClick={() => void scan()}>
                {busy === "scan" ? "Checking" : "Check for new notes"}
              </button>
            </div>
          </>
        )}
        {message && <p className="mb-message">{message}</p>}
        <p className="muted small">Everything stays on this device. Memories update while Tavro is open, and pick up right where they
          left off next time you open it.</p>
      </div>
    </div>
  );
}
