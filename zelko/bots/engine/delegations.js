// Delegations: a bot asks another bot to take on a piece of work. The asked
// bot works on it in a thread of its own, marked with who asked; its own
// changing tools still wait for the user's OK there, and it may do no more
// than the run that asked. Asks are bounded: a chain of asks is at most a
// few deep, never comes back to a bot already in it, one run asks only a
// few times, and an ask waits behind the asked bot's runs that work.
import { addMessage, getMessage } from "../threads/messages.js";
import { insertRun, newRunId } from "./runs_store.js";
import { findBot, listBotRows, requireBot } from "../store.js";
import { parsed } from "../json.js";
import { MAX_ASK_DEPTH } from "./run_rights.js";

export const MAX_ASKS_PER_RUN = 3;

function botNamed(db, wanted) {
  const key = String(wanted ?? "").trim().toLowerCase();
  return findBot(db, String(wanted ?? "")) ?? listBotRows(db).find((bot) => bot.name.toLowerCase() === key) ?? null;
}

// Named as the program's own MCP server names it, so the chat knows a step
// that hands work to another bot whichever way the bot runs.
export const ASK_BOT = "mcp__tavro-bots__ask_bot";

export const DELEGATION_TOOLS = {
  [ASK_BOT]: {
    description:
      "Ask another of the user's bots (by its name) to take on a piece of work. It works in its own thread; " +
      "tell it everything it needs in the text.",
    parameters: {
      type: "object",
      properties: {
        bot: { type: "string", description: "The other bot's name" },
        text: { type: "string", description: "What it should do" },
      },
      required: ["bot", "text"],
    },
    run: ({ bot: wanted, text }, { db, bot, run, engine }) => {
      const other = botNamed(db, wanted);
      if (!other || other.id === bot.id) return `There is no other bot named ${wanted}.`;
      const ask = String(text ?? "").trim();
      if (!ask) return "Say what the other bot should do.";
      const above = parsed(run.asked_by, null);
      const depth = (Number.isInteger(above?.depth) ? above.depth : above ? 1 : 0) + 1;
      const chain = [...(Array.isArray(above?.chain) ? above.chain : above ? [above.bot_id] : []), bot.id];
      if (depth > MAX_ASK_DEPTH)
        return `You were asked by another bot already, too many asks deep: do this part yourself, or tell the user.`;
      if (chain.includes(other.id))
        return `${other.name} is already part of this work (it asked for it): do this part yourself.`;
      const asked = db
        .prepare("SELECT count(*) FROM bot_runs WHERE json_extract(asked_by, '$.run_id') = ?")
        .pluck()
        .get(run.id);
      if (asked >= MAX_ASKS_PER_RUN)
        return `You have asked other bots ${asked} times in this task already: carry on with what you have.`;
      const id = newRunId();
      const askedBy = { bot_id: bot.id, run_id: run.id, bot_name: bot.name, depth, chain };
      const message = addMessage(db, {
        botId: other.id,
        role: "user",
        text: ask,
        runId: id,
        data: { run_id: id, from_bot: askedBy },
      });
      insertRun(db, { id, botId: other.id, thread: id, status: "pending", askMessageId: message.id });
      db.prepare("UPDATE bot_runs SET asked_by = ? WHERE id = ?").run(JSON.stringify(askedBy), id);
      engine.start(id);
      return engine.isWorking(id)
        ? `Asked ${other.name}; it works on it in its own thread.`
        : `Asked ${other.name}; it takes this on in its own thread once it has finished what it is doing.`;
    },
  },
};

const STATUS = { live: "working", pending: "queued", queued: "queued", done: "done", error: "error" };

function delegation(db, row) {
  const reply = getMessage(db, row.reply_message_id);
  const pending = db
    .prepare("SELECT id, card FROM bot_approvals WHERE run_id = ? AND status = 'pending' ORDER BY created_at")
    .all(row.id);
  const step = (reply?.data.steps ?? []).findLast((s) => s.status === "running");
  const failure = reply?.data.error?.message;
  return {
    run_id: row.id,
    bot: findBot(db, row.bot_id),
    ask: row.ask ?? "",
    answer: reply?.text ?? "",
    status: STATUS[row.status] ?? "stopped",
    approvals: pending.map((approval) => ({ id: approval.id, title: parsed(approval.card).title ?? "" })),
    step: step ? { name: step.name, label: step.label } : null,
    error: row.status === "error" && typeof failure === "string" ? failure : null,
    started_at: row.started_at ?? null,
    ended_at: row.ended_at ?? null,
  };
}

// The work each of the bot's runs handed to other bots, by asking run.
export function bots_delegations(params, { db }) {
  const bot = requireBot(db, params.bot_id);
  if (!Array.isArray(params.run_ids) || params.run_ids.some((run) => typeof run !== "string"))
    throw new Error("run_ids required");
  const asked = db.prepare(
    "SELECT r.*, m.text AS ask FROM bot_runs r LEFT JOIN bot_messages m ON m.id = r.ask_message_id " +
      "WHERE json_extract(r.asked_by, '$.bot_id') = ? AND json_extract(r.asked_by, '$.run_id') = ? " +
      "ORDER BY r.queued_at, r.rowid",
  );
  const runs = [...new Set(params.run_ids)].slice(0, 50);
  return Object.fromEntries(runs.map((run) => [run, asked.all(bot.id, run).map((row) => delegation(db, row))]));
}
