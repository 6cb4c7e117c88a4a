// The rules that turn two successive thread overviews into desktop news:
// the first overview only records, each piece of news goes out once, the
// thread in view says nothing, and a burst becomes three plus a count.
export type News = "needs" | "limit" | "resumed" | "failed" | "done";
export type ThreadNow = { status?: string; end?: string };

export function newsState(t: ThreadNow): string {
  if (t.status === "done" && (t.end === "failed" || t.end === "limit" || t.end === "retrying")) return t.end;
  return t.status ?? "";
}

export function newsFromChange(p: string | null, c: string): News | null {
  if (p === c) return null;
  if (c === "needs" || c === "limit") return c;
  if (p === "limit" && (c === "live" || c === "queued")) return "resumed";
  if (c === "failed" && (p === null || ["live", "queued", "needs", "retrying"].includes(p))) return "failed";
  if (c === "done" && (p === "live" || p === "queued" || p === "needs")) return "done";
  return null;
}

const TITLES: Record<string, string> = {
  needs: "Needs you", done: "Done", failed: "Failed", limit: "Paused at plan limit", resumed: "Resumed",
};
export const newsTitle = (kind: string, title: string) => `${TITLES[kind] ?? "Update"}: ${title}`;

export type OverviewThread = ThreadNow & { run: string; runs?: string[]; title?: string; at?: number; asked_by?: unknown };
export type NewsItem = { botId: string; run: string; runs: string[]; kind: News; title: string };
export type NewsMemory = { states: Map<string, string> | null; sent: Set<string>; at: number };

export const newsMemory = (): NewsMemory => ({ states: null, sent: new Set(), at: 0 });

/** The news of this overview against the last one; the memory is updated in place. */
export function collectNews(memory: NewsMemory, bots: Record<string, OverviewThread[]>, at: number,
  inView: { botId: string | null; run: string | null } | null): NewsItem[] {
  const previous = memory.states;
  const states = new Map<string, string>();
  const news: NewsItem[] = [];
  for (const [botId, threads] of Object.entries(bots)) {
    for (const t of threads) {
      const key = `${botId}:${t.run}`;
      const state = newsState(t);
      states.set(key, state);
      if (!previous) continue;
      const seen = previous.has(key);
      if (!seen && !((t.at ?? 0) > memory.at)) continue;
      const kind = newsFromChange(seen ? previous.get(key)! : null, state);
      if (!kind) continue;
      if ((kind === "done" || kind === "failed") && t.asked_by) continue;
      const once = `${key}:${kind}:${t.at ?? 0}`;
      if (memory.sent.has(once)) continue;
      memory.sent.add(once);
      const runs = [t.run, ...(t.runs ?? [])];
      if (inView && inView.botId === botId && inView.run !== null && runs.includes(inView.run)) continue;
      news.push({ botId, run: t.run, runs, kind, title: t.title ?? "New task" });
    }
  }
  memory.states = states;
  memory.at = at;
  return news;
}

export type Notice = { title: string; body: string; kind: News };

/** The notifications for news whose bot is known and whose kind is on: three, then one that counts the rest. */
export function noticesOf(news: NewsItem[], botName: (id: string) => string | null, on: (kind: News) => boolean): Notice[] {
  const wanted = news.filter((n) => botName(n.botId) !== null && on(n.kind));
  const notices = wanted.slice(0, 3).map((n) => ({ title: botName(n.botId)!, body: newsTitle(n.kind, n.title), kind: n.kind }));
  if (wanted.length > 3) notices.push({ title: "Tavro", body: `${wanted.length - 3} more updates from your bots`, kind: wanted[3].kind });
  return notices;
}
