// The memories screen's one logic for both layouts: the list and the counts,
// the poll of the server and of a running build, and the build's controls.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../api";
import type { MemoryItem } from "./memoryModel";

export type BuildProgress = { phase: string; done: number; total: number; added: number; currentFile: string | null };
export type MemoryStats = { active?: number; byKind?: Record<string, number> } & Record<string, unknown>;

export const POLL_MS = 1500;
export const RELOAD_DELAY_MS = 80;
export const NO_BRAIN_TEXT = "Turn on your brain to build memories. It runs on a small local engine and takes about 2 minutes. Your notes and search work without it.";

const num = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : 0);
const errorText = (e: unknown) => (e instanceof Error ? e.message : typeof e === "string" && e ? e : "Could not start the memory build.");

export function useMemoryView() {
  const [query, setQuery] = useState("");
  const [showReplaced, setShowReplaced] = useState(false);
  const [memories, setMemories] = useState<MemoryItem[]>([]);
  const [stats, setStats] = useState<MemoryStats | null>(null);
  const [loading, setLoading] = useState(true);
  const [up, setUp] = useState<boolean | null>(null);
  const [build, setBuild] = useState<BuildProgress | null>(null);
  const [starting, setStarting] = useState(false);
  const [indexRunning, setIndexRunning] = useState<{ done: number; total: number } | null>(null);
  const [pending, setPending] = useState<"pause" | "resume" | null>(null);
  const [error, setError] = useState<string | null>(null);
  const alive = useRef(true);
  const current = useRef({ query, showReplaced });
  current.current = { query, showReplaced };
  const buildShown = useRef(false);
  buildShown.current = build !== null;
  // When the started build's answer came; a build of a few notes can end
  // before any poll sees it running.
  const startAnswered = useRef<number | null>(null);

  useEffect(() => () => { alive.current = false; }, []);

  const refresh = useCallback((withLoading: boolean, q = current.current.query) => {
    if (withLoading) setLoading(true);
    const status = current.current.showReplaced ? "all" : "active";
    api.listMemories(q, status).then(
      (answer: { memories?: unknown } | null) => {
        if (!alive.current) return;
        setMemories(Array.isArray(answer?.memories) ? (answer.memories as MemoryItem[]) : []);
        setLoading(false);
      },
      () => alive.current && setLoading(false),
    );
    api.memoryStats().then((answer: MemoryStats | null) => alive.current && setStats(answer ?? {}), () => {});
  }, []);

  useEffect(() => {
    const timer = setTimeout(() => refresh(true), RELOAD_DELAY_MS);
    return () => clearTimeout(timer);
  }, [query, showReplaced, refresh]);

  useEffect(() => {
    let live = true;
    let sawUp = false;
    let lastDone: number | null = null;
    const poll = () => {
      const sentAt = Date.now();
      api.zelkoUp().then(
        (answer: { up?: unknown } | null) => {
          if (!live || !alive.current) return;
          const isUp = answer?.up === true;
          setUp(isUp);
          if (isUp && !sawUp) refresh(false);
          sawUp = isUp;
        },
        () => {
          if (!live || !alive.current) return;
          setUp(false);
          sawUp = false;
        },
      );
      api.zelkoProgress().then((answer: any) => {
        if (!live || !alive.current || !answer) return;
        const index = answer.index;
        setIndexRunning(index?.phase === "running" ? { done: num(index.done), total: num(index.total) } : null);
        const m = answer.memories;
        if (m?.phase === "running" || m?.phase === "paused") {
          setStarting(false);
          startAnswered.current = null;
          setBuild({ phase: m.phase, done: num(m.done), total: num(m.total), added: num(m.added), currentFile: m.currentFile ?? null });
          setPending((p) => (p === "pause" && m.phase === "paused") || (p === "resume" && m.phase === "running") ? null : p);
          if (m.phase === "running" && num(m.done) !== lastDone && current.current.query === "") {
            lastDone = num(m.done);
            refresh(false, "");
          }
        } else {
          setPending(null);
          const endedUnseen = startAnswered.current !== null && sentAt >= startAnswered.current;
          if (endedUnseen) {
            startAnswered.current = null;
            setStarting(false);
          }
          if (buildShown.current || endedUnseen) refresh(false);
          buildShown.current = false;
          setBuild(null);
        }
      }, () => {});
    };
    poll();
    const timer = setInterval(poll, POLL_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [query, showReplaced, refresh]);

  const startBuild = useCallback(async () => {
    setError(null);
    setStarting(true);
    try {
      const roots = await api.roots();
      const answer = await api.buildMemories(roots?.home);
      if (answer && (answer.unavailable || answer.error)) {
        setStarting(false);
        setError(typeof answer.error === "string" && answer.error ? answer.error : NO_BRAIN_TEXT);
      } else {
        startAnswered.current = Date.now();
      }
    } catch (e) {
      setStarting(false);
      setError(errorText(e));
    }
  }, []);

  const togglePause = useCallback(() => {
    if (!build || pending) return;
    const op = build.phase === "paused" ? "resume" : "pause";
    setPending(op);
    api.memoriesBuildControl(op).catch(() => alive.current && setPending(null));
  }, [build, pending]);

  const forgetOne = useCallback(async (topic: string, id: unknown) => {
    try {
      await api.forgetApply(topic, "forget", [{ id, action: "delete" }], []);
    } catch {
      // The reload below shows whether it went.
    }
    refresh(false);
  }, [refresh]);

  const connecting = up === false || (up === null && stats === null);
  return {
    query, setQuery, showReplaced, setShowReplaced, memories, stats, loading, up, build, starting, indexRunning,
    pending, error, connecting, reload: () => refresh(false), startBuild, togglePause, forgetOne,
  };
}

export type MemoryViewState = ReturnType<typeof useMemoryView>;
