// The thread actions of the rail: each one changes the overlay at once and
// calls its route; when the route fails the change is taken back and the
// error shown, so the rail never pretends the server took it.
import { type BotsCall, errorText } from "../api/commandCall";
import type { RunState } from "./data/threadModel";
import { type Overlay, type OverlayMap, rollBackOverlay, setOverlay } from "./data/threadOverlay";
import type { RailThread, SnoozeChoice } from "./data/threadSplit";
import { snoozeTimeText, snoozeUntil } from "./data/threadSplit";
import type { ShowToast } from "../ui/toast";

export type ThreadActionSeams = {
  call: BotsCall;
  bot: { id: string; name: string; project?: { git?: unknown } | null };
  runState: RunState | null;
  now: () => number;
  updateOverlay: (change: (overlay: Overlay) => Overlay) => void;
  updateClosed: (change: (closed: Record<string, number>) => Record<string, number>) => void;
  isActiveBot: (botId: string) => boolean;
  focused: string | null;
  setFocus: (run: string | null) => void;
  toast: ShowToast;
  reloadActive: () => void;
  reloadBots: () => void;
};

export type CloseConfirmation = { heading: string; text: string; keep: string; go: string };

export const threadRuns = (t: { run: string; runs: string[] }) => [...new Set([t.run, ...t.runs])];

/** The thread's runs that the run state names as live, running or queued. */
export function workingRuns(state: RunState | null, thread: { run: string; runs: string[] }): string[] {
  const busy = new Set<string>();
  if (state?.live?.run_id) busy.add(state.live.run_id);
  for (const r of [...(state?.running ?? []), ...(state?.queued ?? [])]) busy.add(r.run_id);
  return threadRuns(thread).filter((r) => busy.has(r));
}

export function threadActions(s: ThreadActionSeams) {
  const id = s.bot.id;

  /** Sets the overlay, calls the route, takes the change back when it fails. */
  async function marked(map: OverlayMap, thread: RailThread, v: unknown, route: string, args: Record<string, unknown>) {
    const runs = threadRuns(thread);
    const at = s.now();
    s.updateOverlay((o) => setOverlay(o, id, map, runs, v, at));
    try {
      await s.call(route, { id, runs, ...args });
      return true;
    } catch (e) {
      s.updateOverlay((o) => rollBackOverlay(o, id, map, runs, at));
      s.toast(errorText(e));
      return false;
    } finally {
      s.reloadActive();
    }
  }

  const pin = (thread: RailThread, on: boolean) =>
    marked("pins", thread, on ? s.now() : null, "bots_thread_pin", { on });

  const keep = (thread: RailThread, on: boolean) =>
    marked("keep", thread, on ? s.now() : null, "bots_thread_keep", { on });

  const unsnooze = (thread: RailThread) => marked("snooze", thread, null, "bots_thread_snooze", { on: false });

  async function snooze(thread: RailThread, choice: SnoozeChoice) {
    const now = s.now();
    const until = snoozeUntil(choice, now);
    const busy = thread.state === "live" || thread.state === "queued";
    const wasFocused = s.focused === thread.run;
    if (wasFocused) s.setFocus(null);
    const ok = await marked("snooze", thread, [until, now, busy ? 1 : 0], "bots_thread_snooze", { until, busy, on: true });
    if (!ok) return;
    const text = until === 0 ? "Snoozed until it needs you" : `Snoozed until ${snoozeTimeText(until, now)}`;
    s.toast(text, {
      label: "Undo",
      run: () => {
        void unsnooze(thread);
        if (wasFocused) s.setFocus(thread.run);
      },
    });
  }

  async function rename(thread: RailThread, typed: string) {
    const text = typed.replace(/\s+/g, " ").trim();
    if (text === thread.title) return;
    const back = text === "" || text === thread.botTitle;
    await marked("names", thread, back ? null : [text, s.now()], "bots_thread_rename", { title: back ? "" : text });
    s.reloadBots();
  }

  async function reopen(thread: RailThread, wasPinned: boolean, wasFocused: boolean) {
    const runs = threadRuns(thread);
    s.updateClosed((c) => ({ ...c, ...Object.fromEntries(runs.map((r) => [r, 0])) }));
    try {
      await s.call("bots_task_reopen", { id, runs });
      if (wasPinned) await s.call("bots_thread_pin", { id, runs, on: true });
      if (wasFocused && s.isActiveBot(id)) s.setFocus(thread.run);
    } catch (e) {
      s.toast(errorText(e));
    }
    s.reloadActive();
    s.reloadBots();
  }

  /** Closes a thread; answers the confirmation to ask first, or null when it went ahead. */
  async function close(thread: RailThread, confirmed = false): Promise<CloseConfirmation | null> {
    const working = workingRuns(s.runState, thread);
    if (!confirmed && working.length) {
      return {
        heading: "Stop and close?",
        text: `${s.bot.name || "The bot"} is still working on "${thread.title}". Closing stops it.`,
        keep: "Keep working",
        go: "Stop and close",
      };
    }
    if (!confirmed && s.bot.project?.git) {
      try {
        const pending = await s.call("bots_code_pending", { id });
        const runs = threadRuns(thread);
        const entry = (pending?.code ?? []).find((c: { run_id?: string }) => c.run_id && runs.includes(c.run_id));
        if (entry) {
          return {
            heading: "Close without shipping?",
            text: `"${thread.title}" has code changes on ${entry.branch} that are not shipped yet. Closing keeps them, and you can ship them from the thread later.`,
            keep: "Keep open",
            go: "Close anyway",
          };
        }
      } catch {
        // Without the pending list the close goes ahead.
      }
    }
    for (const run of working) await s.call("bots_stop", { run_id: run }).catch(() => {});
    const runs = threadRuns(thread);
    const at = s.now();
    const previous: Record<string, number> = {};
    s.updateClosed((c) => {
      for (const r of runs) if (r in c) previous[r] = c[r];
      return { ...c, ...Object.fromEntries(runs.map((r) => [r, at])) };
    });
    const wasFocused = s.focused === thread.run;
    if (wasFocused) s.setFocus(null);
    s.updateOverlay((o) => setOverlay(o, id, "unread", runs, null, at));
    if (thread.pinned) s.updateOverlay((o) => setOverlay(o, id, "pins", runs, null, at));
    try {
      await s.call("bots_task_close", { id, runs });
      if (working.length === 0) {
        s.toast("Thread closed", { label: "Undo", run: () => void reopen(thread, thread.pinned, wasFocused) });
      }
    } catch (e) {
      s.updateClosed((c) => {
        const next = { ...c };
        for (const r of runs) {
          if (next[r] !== at) continue;
          if (r in previous) next[r] = previous[r];
          else delete next[r];
        }
        return next;
      });
      s.updateOverlay((o) => rollBackOverlay(rollBackOverlay(o, id, "unread", runs, at), id, "pins", runs, at));
      if (wasFocused) s.setFocus(thread.run);
      s.toast(errorText(e));
    }
    s.reloadActive();
    s.reloadBots();
    return null;
  }

  return { pin, keep, snooze, unsnooze, rename, close, reopen };
}
