// Offers to rebuild memories that the on-device model made with the better
// model of the user's plan.
import { useEffect, useState } from "react";
import { api } from "../api/apiObject";
import { readStored, writeStored } from "../api/preferences";
import { percentOf } from "./progressRows";

export const REBUILD_POLL_MS = 1200;
export const DISMISSED_AT_KEY = "tavro.reextract.dismissedAtCount";

const BETTER = "your plan's better model";
const PLAN_MODES = ["cloud", "subscription"];

type Stage =
  | { kind: "hidden" }
  | { kind: "offer"; explained: boolean; error: string | null }
  | { kind: "running"; done: number; total: number }
  | { kind: "finished" };

const settle = <T,>(p: Promise<T>): Promise<T | null> => p.catch(() => null);

export function ReextractBanner() {
  const [stage, setStage] = useState<Stage>({ kind: "hidden" });
  const [count, setCount] = useState(0);
  const [home, setHome] = useState<string | null>(null);
  // Memories drawn without any model, offered to the model set up since.
  const [withoutModel, setWithoutModel] = useState(false);
  const better = withoutModel ? "your AI model" : BETTER;

  useEffect(() => {
    let alive = true;
    Promise.all([settle(api.cloudStatus()), settle(api.reextractStatus()), settle(api.roots()), settle(api.zelkoProgress())]).then(
      ([cloud, reextract, roots, progress]) => {
        if (!alive) return;
        const local = typeof reextract?.localCount === "number" ? reextract.localCount : 0;
        const plain = typeof reextract?.plainCount === "number" && reextract.modelReady === true ? reextract.plainCount : 0;
        const dismissedAt = Number(readStored(DISMISSED_AT_KEY) ?? 0) || 0;
        setHome(typeof roots?.home === "string" ? roots.home : null);
        const better = PLAN_MODES.includes(cloud?.aiMode) && local > 0;
        const shown = better ? local : plain;
        setCount(shown);
        setWithoutModel(!better);
        const building = progress?.memories?.phase === "running";
        if (shown > 0 && shown > dismissedAt && !building) {
          setStage({ kind: "offer", explained: false, error: null });
        }
      },
    );
    return () => {
      alive = false;
    };
  }, []);

  const running = stage.kind === "running";
  useEffect(() => {
    if (!running) return;
    let alive = true;
    let sawRunning = false;
    const poll = () =>
      api.zelkoProgress().then(
        (p: { memories?: { phase?: string; done?: number; total?: number } } | null) => {
          if (!alive) return;
          const m = p?.memories;
          if (m?.phase === "running") {
            sawRunning = true;
            setStage({ kind: "running", done: m.done ?? 0, total: m.total ?? 0 });
          } else if (sawRunning && ["done", "idle", "error"].includes(m?.phase ?? "")) {
            setStage({ kind: "finished" });
          }
        },
        () => {},
      );
    const timer = setInterval(poll, REBUILD_POLL_MS);
    return () => {
      alive = false;
      clearInterval(timer);
    };
  }, [running]);

  if (stage.kind === "hidden") return null;

  const rebuild = async () => {
    try {
      const answer = await api.buildRebuildAll(home);
      if (answer?.unavailable) {
        setStage({ kind: "offer", explained: true, error: answer.error || "The brain is offline. Turn it on, then try again." });
      } else if (answer?.ok === false) {
        setStage({ kind: "offer", explained: true, error: answer.error || "Could not start the rebuild." });
      } else {
        setStage({ kind: "running", done: 0, total: 0 });
      }
    } catch (error) {
      const message = typeof error === "string" ? error : (error as Error)?.message;
      setStage({ kind: "offer", explained: true, error: message || "Could not start the rebuild." });
    }
  };

  const dismiss = () => {
    writeStored(DISMISSED_AT_KEY, String(count));
    setStage({ kind: "hidden" });
  };

  if (stage.kind === "running") {
    const pct = percentOf(stage.done, stage.total);
    const counted = stage.total > 0 ? ` ${stage.done} / ${stage.total} notes${pct !== null ? ` (${pct}%)` : ""}` : " starting…";
    return (
      <div className="banner reextract-banner" role="status">
        <span>
          Rebuilding your memories with {better}…{counted} You can keep working; this runs in the background.
        </span>
      </div>
    );
  }
  if (stage.kind === "finished") {
    return (
      <div className="banner reextract-banner" role="status">
        <span>Done. Your memories were rebuilt with {better}.</span>
        <button type="button" className="banner-x" aria-label="Dismiss" onClick={() => setStage({ kind: "hidden" })}>×</button>
      </div>
    );
  }
  return (
    <div className="banner reextract-banner" role="status">
      <span>
        {stage.explained
          ? `This re-reads your notes and remakes ${count}${count === 1 ? " memory" : " memories"} with ${better}. It runs in the background and makes one AI call per note, so it can take a while.`
          : `${count} of your ${count === 1 ? "memory was" : "memories were"} ${withoutModel ? "drawn without an AI model" : "built on the basic on-device model"}. Rebuild them with ${better} for sharper, higher-quality memories.`}
      </span>
      {stage.error && <span className="banner-error">{stage.error}</span>}
      <button type="button" className="btn btn-primary"
        onClick={() => (stage.explained ? rebuild() : setStage({ ...stage, explained: true }))}>
        {stage.error ? "Try again" : stage.explained ? "Rebuild now" : "Rebuild memories"}
      </button>
      <button type="button" className="banner-x" aria-label="Not now" title="Not now" onClick={dismiss}>×</button>
    </div>
  );
}
