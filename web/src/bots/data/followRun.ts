// Following a working run by long polling `bots_wait`: the text, thinking and
// status that stream in land in the live maps under the message the run
// writes into, before the finished message is stored.

export const MAX_POLLS = 400;
export const WAIT_MS = 8000;
export const RETRY_PAUSE_MS = 1500;

export type LiveMeta = { botSet: boolean; needs: boolean; at: number };

export type FollowSeams = {
  call: (route: string, args: Record<string, unknown>) => Promise<any>;
  sleep: (ms: number) => Promise<void>;
  now: () => number;
  isActiveBot: (botId: string) => boolean;
  appendText: (messageId: number, delta: string) => void;
  resetText: (messageId: number, text: string) => void;
  appendThinking: (messageId: number, delta: string) => void;
  setStatus: (messageId: number, text: string, meta: LiveMeta) => void;
  clearStream: (messageId: number) => void;
  reloadActiveBot: () => Promise<unknown>;
  reloadBots: () => void;
};

type WaitEvent = { seq?: number; type?: string; data?: Record<string, any> };

const RELOADING = new Set(["step", "approval", "end", "title"]);

/** A follow operation: each run is followed by one loop at a time. */
export function runFollower(seams: FollowSeams) {
  const followed = new Set<string>();

  async function poll(runId: string, botId: string): Promise<number | null> {
    let after = 0;
    let message: number | null = null;
    for (let n = 0; n < MAX_POLLS; n++) {
      let answer: { events?: WaitEvent[]; active?: boolean } | null;
      try {
        answer = await seams.call("bots_wait", { run_id: runId, after, wait_ms: WAIT_MS });
      } catch {
        await seams.sleep(RETRY_PAUSE_MS);
        continue;
      }
      const events = Array.isArray(answer?.events) ? answer.events : [];
      let reload = false;
      for (const event of events) {
        if (typeof event.seq === "number") after = event.seq;
        const data = event.data ?? {};
        if (event.type === "start") {
          message = typeof data.message_id === "number" ? data.message_id : message;
          reload = true;
        } else if (event.type && RELOADING.has(event.type)) {
          reload = true;
        } else if (message !== null) {
          if (event.type === "text") seams.appendText(message, typeof data.delta === "string" ? data.delta : "");
          else if (event.type === "text_reset") seams.resetText(message, typeof data.text === "string" ? data.text : "");
          else if (event.type === "thinking") seams.appendThinking(message, typeof data.delta === "string" ? data.delta : "");
          else if (event.type === "status" && seams.isActiveBot(botId)) {
            seams.setStatus(message, typeof data.text === "string" ? data.text : "", {
              botSet: Boolean(data.bot_set),
              needs: Boolean(data.needs_you),
              at: seams.now(),
            });
          }
        }
      }
      if (reload && seams.isActiveBot(botId)) await seams.reloadActiveBot();
      if (answer?.active === false && events.length === 0) break;
    }
    return message;
  }

  async function follow(runId: string | null | undefined, botId: string): Promise<void> {
    if (!runId || followed.has(runId)) return;
    followed.add(runId);
    let message: number | null = null;
    try {
      message = await poll(runId, botId);
    } catch {
      // A failure inside the loop ends it like its natural end.
    } finally {
      followed.delete(runId);
    }
    if (seams.isActiveBot(botId)) {
      try {
        await seams.reloadActiveBot();
      } catch {
        // The next 4 s refresh brings the messages.
      }
      if (message !== null) seams.clearStream(message);
    }
    seams.reloadBots();
  }

  return { follow, isFollowed: (runId: string) => followed.has(runId) };
}
