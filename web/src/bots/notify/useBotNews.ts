// Watches the threads overview of all bots and turns its changes into
// unread marks and desktop notifications.
import { useEffect, useRef } from "react";
import type { BotsCall } from "../../api/commandCall";
import type { Bot, Overview } from "../data/useBotsData";
import { readNotifyPrefs } from "../../notices/notifyPrefs";
import { collectNews, newsMemory, noticesOf } from "../../notices/notifyRules";
import { notifyNews } from "../../notices/sendNotice";

export function useBotNews({ call, overview, bots, inView }: {
  call: BotsCall;
  overview: Overview | null;
  bots: Bot[];
  inView: { botId: string | null; run: string | null } | null;
}) {
  const memory = useRef(newsMemory());
  const latest = useRef({ bots, inView });
  latest.current = { bots, inView };
  useEffect(() => {
    if (!overview) return;
    const news = collectNews(memory.current, overview.bots, overview.at, latest.current.inView);
    for (const n of news) {
      if (n.kind !== "resumed") call("bots_thread_unread", { id: n.botId, runs: n.runs, on: true }).catch(() => {});
    }
    const prefs = readNotifyPrefs();
    const name = (id: string) => latest.current.bots.find((b) => b.id === id)?.name ?? null;
    const on = (kind: string) => prefs.events[(kind === "resumed" ? "limit" : kind) as keyof typeof prefs.events];
    for (const notice of noticesOf(news, name, on)) void notifyNews(notice.title, notice.body, notice.kind);
  }, [overview, call]);
}
