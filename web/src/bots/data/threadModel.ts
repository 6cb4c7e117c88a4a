// A bot's chat grouped into threads: one piece of work each, made of the
// user's asks and the bot's replies across one or more runs.
import { finishTitle, titleFromAsk } from "./threadTitle";

export type BotMessage = {
  id: number;
  role: string;
  text?: string;
  run_id?: string | null;
  bot_id?: string;
  created_at?: number;
  kind?: string;
  data?: Record<string, any> | null;
};

export type RunRef = { run_id: string };
export type RunState = {
  live?: RunRef | null;
  running?: RunRef[];
  queued?: (RunRef & { position?: number })[];
  asks?: (RunRef & { status?: string })[];
  closed?: Record<string, unknown>;
  names?: Record<string, unknown>;
  pins?: Record<string, unknown>;
  unread?: Record<string, unknown>;
  snooze?: Record<string, unknown>;
  keep?: Record<string, unknown>;
  skips?: Record<string, unknown>;
};

export type ThreadState = "live" | "wait" | "queued" | "done";

export type Thread = {
  run: string;
  runs: string[];
  asks: BotMessage[];
  replies: BotMessage[];
  at: number;
  title: string;
  botTitle?: string;
  state: ThreadState;
  from: { id: string; name: string; run: string | null } | null;
  position: number;
};

export type ThreadGrouping = {
  jobKey: (message: BotMessage) => string | null;
  arranged: BotMessage[];
  jobList: Thread[];
};

const isUser = (m: BotMessage) => m.role === "user";
const text = (v: unknown): string | null => (typeof v === "string" && v !== "" ? v : null);

/** The run a message belongs to. */
export function runOf(m: BotMessage): string | null {
  const d = m.data ?? {};
  if (isUser(m)) return text(d.for_run) ?? text(d.folded_into) ?? text(d.run_id) ?? text(m.run_id) ?? text(d.ask_run_id);
  if (m.role === "system" && d.marker) return text(d.run);
  return text(m.run_id);
}

function runAliases(messages: BotMessage[]): Map<string, string> {
  const alias = new Map<string, string>();
  const resolve = (run: string) => alias.get(run) ?? run;
  for (const m of messages) {
    const d = m.data ?? {};
    if (isUser(m)) {
      const target = text(d.for_run) ?? text(d.folded_into);
      const own = text(d.run_id);
      if (target && own && own !== target) alias.set(own, resolve(target));
    } else {
      const resumed = text(d.resumes_run);
      const own = text(m.run_id);
      if (resumed && own && own !== resumed) alias.set(own, resolve(resumed));
    }
  }
  return alias;
}

type Group = { run: string; runs: Set<string>; asks: BotMessage[]; replies: BotMessage[]; at: number };

function groupBy(messages: BotMessage[], keyOf: (m: BotMessage) => string | null): Map<string, Group> {
  const groups = new Map<string, Group>();
  for (const m of messages) {
    const key = keyOf(m);
    if (!key) continue;
    let g = groups.get(key);
    if (!g) {
      g = { run: key, runs: new Set(), asks: [], replies: [], at: 0 };
      groups.set(key, g);
    }
    const run = runOf(m);
    if (run) g.runs.add(run);
    const own = isUser(m) ? text(m.data?.run_id) : text(m.run_id);
    if (own) g.runs.add(own);
    (isUser(m) ? g.asks : g.replies).push(m);
    g.at = Math.max(g.at, m.created_at ?? 0);
  }
  return groups;
}

function titleOf(g: Group): string {
  const first = g.asks[0];
  const fromBot = Boolean(first?.data?.from_bot);
  if (!fromBot) {
    // An approval card's title names the tool call it asks about, never the thread.
    const given = g.replies.find((r) => r.kind !== "approval" && text(r.data?.title));
    if (given) return finishTitle(String(given.data!.title));
  }
  return finishTitle(titleFromAsk(first?.text ?? "", fromBot));
}

function isPendingReply(m: BotMessage): boolean {
  const d = m.data ?? {};
  const pending = (status: unknown) => status === undefined || status === null || status === "pending";
  if (m.kind === "approval" && pending(d.status)) return true;
  if (d.choice && typeof d.choice === "object" && pending(d.choice.status)) return true;
  return Boolean(d.email && d.email.status === "pending");
}

/** Busy runs and queue places, as the run state tells them. */
export function runActivity(state: RunState | null) {
  const busy = new Set<string>();
  const places = new Map<string, number>();
  if (state?.live?.run_id) busy.add(state.live.run_id);
  for (const r of state?.running ?? []) busy.add(r.run_id);
  for (const q of state?.queued ?? []) places.set(q.run_id, q.position ?? 0);
  for (const a of state?.asks ?? []) {
    if (a.status === "running") busy.add(a.run_id);
    else if (!places.has(a.run_id)) places.set(a.run_id, 0);
  }
  return { busy, places };
}

function stateOf(g: Group, activity: ReturnType<typeof runActivity>): { state: ThreadState; position: number } {
  const runs = [...g.runs];
  if (runs.some((r) => activity.busy.has(r))) return { state: "live", position: 0 };
  const newestAsk = Math.max(...g.asks.map((a) => a.id));
  if (g.replies.some((r) => r.id >= newestAsk && isPendingReply(r))) return { state: "wait", position: 0 };
  const queued = runs.find((r) => activity.places.has(r));
  if (queued !== undefined) return { state: "queued", position: activity.places.get(queued)! };
  return { state: "done", position: 0 };
}

function arrange(messages: BotMessage[], threads: Thread[], keyOf: (m: BotMessage) => string | null): BotMessage[] {
  const latestAsk = new Map<string, number>();
  for (const t of threads) latestAsk.set(t.run, Math.max(...t.asks.map((a) => a.id)));
  const movedAfter = new Map<number, BotMessage[]>();
  const moved = new Set<number>();
  for (const m of messages) {
    if (isUser(m)) continue;
    const key = keyOf(m);
    const ask = key ? latestAsk.get(key) : undefined;
    if (ask === undefined || ask >= m.id) continue;
    moved.add(m.id);
    movedAfter.set(ask, [...(movedAfter.get(ask) ?? []), m]);
  }
  const out: BotMessage[] = [];
  for (const m of messages) {
    if (moved.has(m.id)) continue;
    out.push(m);
    if (isUser(m)) out.push(...(movedAfter.get(m.id) ?? []));
  }
  return out;
}

/** Groups a bot's messages into threads by run, joined by alias and by title. */
export function buildThreads(messages: BotMessage[], state: RunState | null): ThreadGrouping {
  const alias = runAliases(messages);
  const baseKey = (m: BotMessage) => {
    const run = runOf(m);
    return run ? (alias.get(run) ?? run) : null;
  };
  const joined = new Map<string, string>();
  const seen = new Map<string, string>();
  for (const g of groupBy(messages, baseKey).values()) {
    if (g.asks.length === 0) continue;
    const title = titleOf(g).trim().toLowerCase();
    if (title === "" || title === "new task") continue;
    const first = seen.get(title);
    if (first) joined.set(g.run, first);
    else seen.set(title, g.run);
  }
  const jobKey = (m: BotMessage) => {
    const key = baseKey(m);
    return key ? (joined.get(key) ?? key) : null;
  };
  const activity = runActivity(state);
  const jobList: Thread[] = [];
  for (const g of groupBy(messages, jobKey).values()) {
    if (g.asks.length === 0) continue;
    const fromBot = g.asks[0].data?.from_bot;
    jobList.push({
      run: g.run,
      runs: [...g.runs],
      asks: g.asks,
      replies: g.replies,
      at: g.at,
      title: titleOf(g),
      from: fromBot ? { id: String(fromBot.id ?? ""), name: String(fromBot.name ?? ""), run: text(g.asks[0].data?.from_run) } : null,
      ...stateOf(g, activity),
    });
  }
  return { jobKey, arranged: arrange(messages, jobList, jobKey), jobList };
}
