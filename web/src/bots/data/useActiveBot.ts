// The active bot: its latest messages and run state every 4 s, the runs that
// are followed and their live text, the focused thread, and the local marks
// (overlay and closed stamps) of its threads.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { writeStored } from "../../api/preferences";
import { type LiveMeta, runFollower } from "./followRun";
import type { BotsCall } from "../../api/commandCall";
import type { BotMessage, RunState } from "./threadModel";
import { emptyOverlay, type Overlay } from "./threadOverlay";
import { type Bot, POLL_MS, useJsonState } from "./useBotsData";

export const ACTIVE_BOT_KEY = "tavro-bots-active";

export type LiveMaps = {
  text: Record<number, string>;
  think: Record<number, string>;
  status: Record<number, string>;
  meta: Record<number, LiveMeta>;
};
const noLive = (): LiveMaps => ({ text: {}, think: {}, status: {}, meta: {} });

export type Focus = string | null;

export function useActiveBot(call: BotsCall, activeId: string | null, bots: Bot[] | null, reloadBots: () => void) {
  const [messages, setMessages] = useJsonState<BotMessage[]>([]);
  const [runState, setRunState] = useJsonState<RunState | null>(null);
  const [live, setLive] = useState<LiveMaps>(noLive);
  const [focus, setFocus] = useState<Focus>(null);
  const [overlay, setOverlay] = useState<Overlay>(() => emptyOverlay());
  const [localClosed, setLocalClosed] = useState<Record<string, number>>({});
  const [loaded, setLoaded] = useState(false);
  const active = useRef(activeId);
  const pendingFocus = useRef<string | null>(null);
  active.current = activeId;

  const reload = useCallback(async () => {
    const id = active.current;
    if (!id) return;
    const [list, state] = await Promise.allSettled([
      call("bots_messages", { id, limit: 120 }),
      call("bots_runstate", { id }),
    ]);
    if (active.current !== id) return;
    if (list.status === "fulfilled" && Array.isArray(list.value)) setMessages(list.value);
    if (state.status === "fulfilled" && state.value && typeof state.value === "object") setRunState(state.value);
    if (list.status === "fulfilled") setLoaded(true);
  }, [call, setMessages, setRunState]);

  const reloadBotsRef = useRef(reloadBots);
  reloadBotsRef.current = reloadBots;
  const follower = useMemo(() => {
    const patch = (key: keyof LiveMaps, id: number, value: (old: any) => unknown) =>
      setLive((l) => ({ ...l, [key]: { ...l[key], [id]: value(l[key][id]) } }));
    return runFollower({
      call,
      sleep: (ms) => new Promise((r) => setTimeout(r, ms)),
      now: Date.now,
      isActiveBot: (botId) => active.current === botId,
      appendText: (id, delta) => patch("text", id, (old) => (old ?? "") + delta),
      resetText: (id, text) => patch("text", id, () => text),
      appendThinking: (id, delta) => patch("think", id, (old) => (old ?? "") + delta),
      setStatus: (id, text, meta) => {
        patch("status", id, () => text);
        patch("meta", id, () => meta);
      },
      clearStream: (id) =>
        setLive((l) => {
          const text = { ...l.text };
          const think = { ...l.think };
          delete text[id];
          delete think[id];
          return { ...l, text, think };
        }),
      reloadActiveBot: reload,
      reloadBots: () => reloadBotsRef.current(),
    });
  }, [call, reload]);

  useEffect(() => {
    if (activeId) writeStored(ACTIVE_BOT_KEY, activeId);
    setMessages([]);
    setRunState(null);
    setLive(noLive());
    setLocalClosed({});
    setLoaded(false);
    setFocus(pendingFocus.current);
    pendingFocus.current = null;
    if (!activeId) return;
    void reload();
    const timer = setInterval(() => void reload(), POLL_MS);
    return () => clearInterval(timer);
  }, [activeId, reload, setMessages, setRunState]);

  const activeBot = bots?.find((b) => b.id === activeId) ?? null;
  const activeRun = activeBot?.active_run_id ?? null;
  useEffect(() => {
    if (activeId && activeRun) void follower.follow(activeRun, activeId);
  }, [activeId, activeRun, follower]);

  const stateRuns = [runState?.live?.run_id, ...(runState?.running ?? []).map((r) => r.run_id)].filter(Boolean).join(" ");
  useEffect(() => {
    if (!activeId) return;
    for (const run of stateRuns.split(" ").filter(Boolean)) void follower.follow(run, activeId);
  }, [activeId, stateRuns, follower]);

  const follow = useCallback((run: string | null | undefined, botId: string) => void follower.follow(run, botId), [follower]);

  return {
    activeBot, messages, setMessages, runState, live, focus, setFocus, overlay, setOverlay, localClosed, setLocalClosed,
    loaded, reload, follow, pendingFocus,
  };
}
