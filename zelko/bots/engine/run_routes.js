// Routes of chats and runs: send, follow (bots_wait), stop, queue actions,
// retry, the approvals, and the messages and run state the page polls.
import { DEFAULT_WAIT_MS } from "./events.js";
import { engineOf } from "./engine.js";
import { getMessage, latestMessages, updateMessage } from "../threads/messages.js";
import { getRun, insertRun, liveRunOfThread, newRunId, setRun, threadOfRun } from "./runs_store.js";
import { bots_send } from "./send.js";
import { findBot, requireBot } from "../store.js";
import { runState } from "../threads/views.js";
import { parsed } from "../json.js";
import { TOOLS } from "./tools.js";
import { setChoice, SUBSCRIPTIONS } from "../models/ai_settings.js";
import { reviewSets } from "../code/content_sets.js";

// The bot a run works for, when another bot asked for it.
function askerOf(db, runId) {
  const asked = parsed(getRun(db, runId)?.asked_by, null);
  const bot = asked?.bot_id ? findBot(db, asked.bot_id) : null;
  return bot ? { id: bot.id, name: bot.name } : null;
}

function groupOf(createdAt, now) {
  const age = now - createdAt;
  const midnight = new Date(now).setHours(0, 0, 0, 0);
  if (createdAt >= midnight) return "today";
  return age < 7 * 86_400_000 ? "week" : "older";
}

function queuedMessageRun(db, botId, messageId) {
  const message = getMessage(db, Number(messageId));
  const run = message && message.bot_id === botId && message.role === "user" ? getRun(db, message.run_id) : null;
  if (!run || run.status !== "queued" || run.ask_message_id !== message.id) throw new Error("not_queued");
  return { message, run };
}

function startAgain(db, engine, bot, thread) {
  const id = newRunId();
  insertRun(db, { id, botId: bot.id, thread, status: liveRunOfThread(db, bot.id, thread) ? "queued" : "pending" });
  if (getRun(db, id).status === "queued") engine.queue(id);
  else engine.start(id);
  return { id };
}

export const routes = {
  bots_send: (params, context) => bots_send(params, context, engineOf(context)),

  bots_wait: async (params, context) => {
    const after = Number.isFinite(params.after) ? params.after : 0;
    const waitMs = Number.isFinite(params.wait_ms) ? Math.max(0, params.wait_ms) : DEFAULT_WAIT_MS;
    return engineOf(context).events.wait(String(params.run_id ?? ""), after, waitMs);
  },

  bots_stop: (params, context) => ({ stopped: engineOf(context).stop(String(params.run_id ?? "")) }),

  bots_queue_action: (params, context) => {
    const { db } = context;
    const engine = engineOf(context);
    const bot = requireBot(db, params.id);
    const { message, run } = queuedMessageRun(db, bot.id, params.message_id);
    if (params.action === "cancel") {
      engine.cancelQueued(run.id, message.id);
      return { cancelled: true };
    }
    if (params.action === "edit") {
      const text = typeof params.text === "string" ? params.text.trim() : "";
      if (text === "") throw new Error("empty_message");
      return { message: updateMessage(db, message.id, { text }) };
    }
    if (params.action === "separate") {
      // Its own thread, started at once.
      setRun(db, run.id, { thread: run.id });
      updateMessage(db, message.id, { data: { for_run: undefined } });
      engine.start(run.id);
      return { run: { id: run.id } };
    }
    if (params.action === "steer") {
      // First in line; stopping the live run starts it.
      setRun(db, run.id, { queued_at: 0 });
      const live = liveRunOfThread(db, bot.id, run.thread);
      if (!live || !engine.stop(live.id)) engine.start(run.id);
      return { run: { id: run.id } };
    }
    throw new Error("unknown_action");
  },

  bots_retry_now: (params, context) => {
    const { db } = context;
    const message = getMessage(db, Number(params.message_id));
    const bot = message ? findBot(db, message.bot_id) : null;
    if (!bot || message.role === "user" || !message.run_id) throw new Error("message_not_found");
    updateMessage(db, message.id, { data: { retried: true } });
    return {
      ok: true,
      run: startAgain(db, engineOf(context), bot, threadOfRun(db, bot.id, message.run_id) ?? message.run_id),
    };
  },

  // The failed answer's chat moves to the AI the error offered, and the
  // thread goes again there.
  bots_continue_on: (params, context) => {
    const { db } = context;
    const message = getMessage(db, Number(params.message_id));
    const bot = message ? findBot(db, message.bot_id) : null;
    if (!bot || message.role === "user" || !message.run_id) throw new Error("message_not_found");
    if (typeof params.bot_id === "string" && params.bot_id !== bot.id) throw new Error("message_not_found");
    if (!SUBSCRIPTIONS.includes(params.ai)) return { ok: false };
    const thread = threadOfRun(db, bot.id, message.run_id) ?? message.run_id;
    setChoice(db, bot.id, thread, { ai: params.ai, model: null, preset: null, account: null });
    updateMessage(db, message.id, { data: { retried: true, ...(params.paused === true ? { retry_cancelled: true } : {}) } });
    return { ok: true, run: startAgain(db, engineOf(context), bot, thread) };
  },

  bots_cancel_retry: (params, context) => {
    const message = getMessage(context.db, Number(params.message_id));
    if (!message) throw new Error("message_not_found");
    updateMessage(context.db, message.id, { data: { retry_cancelled: true } });
    return { ok: true };
  },

  bots_approvals_list: (_params, context) => {
    const { db } = context;
    const gate = engineOf(context).gate;
    const now = Date.now();
    const rows = db.prepare("SELECT * FROM bot_approvals WHERE status = 'pending' ORDER BY created_at DESC").all();
    const repliedAfter = db.prepare(
      "SELECT 1 FROM bot_messages m JOIN bot_runs r ON r.id = m.run_id JOIN bot_runs a ON a.id = ? " +
        "WHERE m.bot_id = a.bot_id AND r.thread = a.thread AND m.role = 'user' AND m.created_at > ? LIMIT 1",
    );
    // A repeated request of the same bot, tool and command is one item.
    const items = [];
    const byKey = new Map();
    for (const row of rows) {
      const card = parsed(row.card);
      const question = TOOLS[row.tool]?.question === true;
      const key = question ? row.id : JSON.stringify([row.bot_id, row.tool, card.command ?? null]);
      const held = byKey.get(key);
      if (held) {
        held.count += 1;
        held.origins.push({ bot_id: row.bot_id, run_id: row.run_id });
        continue;
      }
      const bot = findBot(db, row.bot_id);
      const item = {
        id: row.id,
        bot: { id: row.bot_id, name: bot?.name ?? "" },
        kind: question ? "choice" : "approval",
        card,
        created_at: row.created_at,
        stale: !gate.isWaiting(row.id) || repliedAfter.get(row.run_id, row.created_at) !== undefined,
        group: groupOf(row.created_at, now),
        count: 1,
        from_bot: askerOf(db, row.run_id),
        origins: [{ bot_id: row.bot_id, run_id: row.run_id }],
      };
      byKey.set(key, item);
      items.push(item);
    }
    return { items, content: { sets: reviewSets(db, now) } };
  },

  bots_approval: (params, context) => {
    const row = engineOf(context).gate.decide(params.id, params.decision, params.answer);
    return { ok: true, run: { id: row.run_id } };
  },

  bots_approval_command: (params, context) => ({ command: engineOf(context).gate.wholeCommand(params.id) }),

  bots_messages: (params, context) => {
    const bot = requireBot(context.db, params.id);
    const limit = Number.isInteger(params.limit) && params.limit > 0 ? Math.min(params.limit, 1000) : 120;
    return latestMessages(context.db, bot.id, limit);
  },

  bots_runstate: (params, context) => {
    const engine = engineOf(context);
    return runState(context.db, requireBot(context.db, params.id).id, (runId) => engine.seenUpTo(runId));
  },
};
