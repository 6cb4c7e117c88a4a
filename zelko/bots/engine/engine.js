// The run engine: it starts runs, streams each through the configured model
// with the bot's instructions, the thread's messages and what the user's
// memories and notes say, runs the tools the model asks for (those that
// change something only after the user's OK), and ends the run with its
// reply stored. One engine per database; its waits are promises, never a
// blocking loop, so the server answers every route while runs stream.
// A bot works on a few runs at a time, whoever started them (the user, a
// routine or another bot); the others wait in line, and another bot's ask
// waits until the asked bot has nothing working.
import { createRunEvents } from "./events.js";
import { addMessage, firstAskOfThread, getMessage, updateMessage } from "../threads/messages.js";
import { backupChatModel, botChatModel, noModelReply } from "../models/model.js";
import { attachPlace } from "../files/bot_files.js";
import { conversationOf, systemPrompt } from "./conversation.js";
import { createApprovalGate } from "./approval_gate.js";
import { busyRuns, getRun, liveRunOfThread, nextQueuedOfThread, queuedRuns, setRun } from "./runs_store.js";
import { findBot } from "../store.js";
import { streamTurn } from "./stream.js";
import { runTools } from "./run_tools.js";
import { createScheduler } from "../routines/scheduler.js";
import { logRunToTaskel } from "../apps/taskel_tickets.js";
import { threadTitle } from "../threads/title.js";
import { addUsage, recordUsage, startUsage } from "./usage_record.js";
import { errorText } from "../../core/reply.js";
import { toolCalled } from "./audit_entries.js";
import { doSmallJobs } from "./small_jobs.js";
import { splitBrief } from "./reply_brief.js";
import { choreModel } from "../models/chore_model.js";

export const MAX_TOOL_ROUNDS = 8;
export const MAX_LIVE_RUNS_PER_BOT = 3;
const THREAD_MESSAGES = "bot_messages m JOIN bot_runs r ON r.id = m.run_id WHERE r.bot_id = ? AND r.thread = ?";
// An approval or question card has a title of its own, which names a tool call, not the thread.
const NOT_A_CARD = "COALESCE(m.kind, '') <> 'approval'";
const engines = new WeakMap();

export function engineOf(context) {
  let engine = engines.get(context.db);
  if (!engine) {
    engine = createEngine(context);
    engines.set(context.db, engine);
  }
  return engine;
}

// Runs that were working when the server last stopped cannot go on.
function recover(db, now) {
  db.transaction(() => {
    for (const run of db.prepare("SELECT * FROM bot_runs WHERE status IN ('live', 'queued')").all()) {
      if (run.reply_message_id)
        updateMessage(db, run.reply_message_id, { data: { streaming: false, status: "stopped" } });
      if (run.status === "queued" && run.ask_message_id)
        updateMessage(db, run.ask_message_id, { data: { dropped: true } });
    }
    db.prepare(
      "UPDATE bot_runs SET status = 'stopped', end_reason = 'interrupted', ended_at = ? WHERE status IN ('live', 'queued')",
    ).run(now);
    db.prepare("UPDATE bot_approvals SET status = 'superseded' WHERE status = 'pending'").run();
  })();
}

function createEngine(context) {
  const { db } = context;
  const events = createRunEvents();
  const working = new Map();
  const ended = [];
  // Tools may start runs of other bots (delegations) through the engine.
  const engineRef = {};
  const gate = createApprovalGate(context, events, { engine: engineRef });
  recover(db, Date.now());

  function firstTitle(run) {
    const replies = db
      .prepare(`SELECT m.data FROM ${THREAD_MESSAGES} AND m.role = 'bot' AND m.id <> ? AND ${NOT_A_CARD}`)
      .pluck()
      .all(run.bot_id, run.thread, run.reply_message_id);
    if (replies.some((data) => JSON.parse(data).title)) return null;
    const ask = firstAskOfThread(db, run.bot_id, run.thread);
    return ask === null ? null : threadTitle(ask);
  }

  function finish(runId, status, { text, kind, data = {} } = {}) {
    const run = getRun(db, runId);
    const state = working.get(runId);
    if (!run) {
      // Its bot was deleted while it worked: nothing is left to store.
      events.emit(runId, "end", { status });
      events.close(runId);
      working.delete(runId);
      return;
    }
    const now = Date.now();
    const title = firstTitle(run);
    // A brief the bot wrote before its details is kept apart from them.
    const written = splitBrief(text ?? state?.text ?? "");
    updateMessage(db, run.reply_message_id, {
      text: written.details,
      data: {
        ...(written.brief ? { brief: written.brief } : {}),
        streaming: false,
        status,
        steps: state?.steps ?? [],
        thinking: state?.thinking || undefined,
        took_ms: now - (run.started_at ?? now),
        ...(state?.backup ? { backup: state.backup } : {}),
        ...(title ? { title } : {}),
        ...data,
      },
    });
    if (kind) db.prepare("UPDATE bot_messages SET kind = ? WHERE id = ?").run(kind, run.reply_message_id);
    setRun(db, runId, { status, end_reason: data.error ? "failed" : status, ended_at: now });
    if (state?.usage) recordUsage(db, runId, state.usage);
    for (const listener of ended) {
      try {
        listener(getRun(db, runId), { text: written.details, error: data.error });
      } catch (error) {
        context.log?.(`a run's end could not be noted: ${errorText(error)}`);
      }
    }
    if (title) events.emit(runId, "title", { title });
    events.emit(runId, "end", { status });
    events.close(runId);
    working.delete(runId);
    const next = nextQueuedOfThread(db, run.bot_id, run.thread);
    if (next && mayStart(next)) begin(next.id);
    startWaiting(run.bot_id);
  }

  // Whether the bot has room for the run now.
  function mayStart(run) {
    const live = busyRuns(db, run.bot_id).length;
    if (live >= MAX_LIVE_RUNS_PER_BOT) return false;
    return !(run.asked_by && live > 0);
  }

  // Starts the bot's waiting runs, oldest first, while it has room; a run
  // waiting behind a working run of its own thread starts when that ends.
  function startWaiting(botId) {
    for (const run of queuedRuns(db, botId)) {
      if (liveRunOfThread(db, botId, run.thread)) continue;
      if (!mayStart(run)) return;
      begin(run.id);
    }
  }

  async function turnLoop(runId, state) {
    const run = getRun(db, runId);
    let model = await botChatModel(context, run);
    if (!model)
      return finish(runId, "done", { text: await noModelReply(context), kind: "note", data: { settings: "model", no_model: true } });
    state.usage = startUsage(model);
    const bot = findBot(db, run.bot_id);
    const ownBrief = (await choreModel(context).catch(() => null)) === null;
    const system = systemPrompt(db, bot, run, { ownBrief });
    const { folder, tools, list } = await runTools(context, bot, run);
    state.folder = folder;
    state.tools = tools;
    const rounds = [];
    for (let round = 0; round < MAX_TOOL_ROUNDS; round += 1) {
      // Each round reads the thread again, so a message steered in before it is already in.
      state.steered = false;
      state.turn = new AbortController();
      state.seen = db.prepare("SELECT max(id) FROM bot_messages").pluck().get() ?? 0;
      let turn;
      // A round's words start a paragraph of their own, so the reply does not read "list.Done".
      let separator = /\S$/.test(state.text) ? "\n\n" : "";
      try {
        turn = await streamTurn(model, {
          messages: [system, ...conversationOf(db, run, rounds, { folder, attachRoot: attachPlace(bot, context.dataDir)[1] })],
          tools: list,
          signal: AbortSignal.any([state.stop.signal, state.turn.signal]),
          onText: (text) => {
            const delta = separator + text;
            separator = "";
            state.text += delta;
            events.emit(runId, "text", { delta });
          },
          onThinking: (delta) => {
            state.thinking += delta;
            events.emit(runId, "thinking", { delta });
          },
          onUsage: (usage) => addUsage(state.usage, usage),
        });
      } catch (error) {
        if (state.stop.signal.aborted) return finish(runId, "stopped");
        const backup = state.steered || state.backup ? null : await backupChatModel(context, model);
        if (backup) {
          // The backup answers once the main model fails; the reply says so.
          context.log?.(`a bot run went to its backup model: ${errorText(error)}`);
          model = backup;
          state.backup = { preset: backup.preset, model: backup.model, provider: backup.provider };
          state.usage = startUsage(backup);
          if (state.text !== "") {
            state.text = "";
            events.emit(runId, "text_reset", { text: "" });
          }
          events.emit(runId, "status", {
            text: `Your main model did not answer, so ${backup.model} at ${backup.provider} answers`,
            bot_set: false,
            needs_you: false,
          });
          round -= 1;
          continue;
        }
        if (!state.steered) {
          const message = errorText(error);
          return finish(runId, "error", {
            data: {
              error: {
                code: "model_failed",
                message,
                hint: "Check the model in Settings > AI and models, then try again.",
                action: "retry",
              },
            },
          });
        }
      }
      // A message steered in during the turn replaces what it wrote, even
      // when the turn had just finished.
      if (state.steered) {
        state.steered = false;
        state.text = "";
        events.emit(runId, "text_reset", { text: "" });
        round -= 1;
        continue;
      }
      if (turn.toolCalls.length === 0) return finish(runId, "done");
      rounds.push({ role: "assistant", content: turn.text, tool_calls: turn.toolCalls });
      for (const call of turn.toolCalls) {
        const step = { id: call.id, name: call.name, label: call.name.replaceAll("_", " "), status: "running" };
        state.steps.push(step);
        updateMessage(db, run.reply_message_id, { data: { steps: state.steps } });
        events.emit(runId, "step", step);
        const outcome = await gate.run(bot, run, call, state);
        if (!outcome.blocked) toolCalled(db, bot, runId, call);
        Object.assign(step, { status: outcome.blocked ? "blocked" : "done", summary: outcome.result.slice(0, 200) });
        updateMessage(db, run.reply_message_id, { data: { steps: state.steps } });
        events.emit(runId, "step", step);
        rounds.push({ role: "tool", tool_call_id: call.id, name: call.name, content: outcome.result });
        if (state.stop.signal.aborted) return finish(runId, "stopped");
      }
    }
    return finish(runId, "done", { data: { note: "Stopped after many tool steps in a row." } });
  }

  // Starts the run, or puts it in line when its bot has no room.
  function start(runId) {
    const run = getRun(db, runId);
    if (mayStart(run)) return begin(runId);
    setRun(db, runId, { status: "queued" });
    events.open(runId);
  }

  function begin(runId) {
    const run = getRun(db, runId);
    const reply = addMessage(db, { botId: run.bot_id, role: "bot", runId, data: { streaming: true, steps: [] } });
    setRun(db, runId, { status: "live", started_at: Date.now(), reply_message_id: reply.id });
    const state = {
      stop: new AbortController(),
      turn: null,
      steered: false,
      text: "",
      thinking: "",
      steps: [],
      waiting: null,
    };
    working.set(runId, state);
    events.open(runId);
    events.emit(runId, "start", { message_id: reply.id });
    events.emit(runId, "status", { text: "Thinking", bot_set: false, needs_you: false });
    turnLoop(runId, state).catch((error) => {
      context.log?.(`a bot run failed: ${errorText(error)}`);
      try {
        if (working.has(runId))
          finish(runId, "error", { data: { error: { code: "run_failed", message: errorText(error), action: "retry" } } });
      } catch (again) {
        // The database is gone (the server is stopping); the run ends with it.
        context.log?.(`a bot run could not store its end: ${errorText(again)}`);
        events.close(runId);
        working.delete(runId);
      }
    });
  }

  const engine = {
    events,
    gate,
    start,
    // Called with the run's row and its reply once a run has ended.
    onEnd: (listener) => ended.push(listener),
    queue(runId) {
      events.open(runId);
    },
    isWorking: (runId) => working.has(runId),
    // A run that waits for an approval cannot be redirected mid-answer.
    // The newest message the run's model has read, while it works.
    seenUpTo(runId) {
      return working.get(runId)?.seen ?? null;
    },
    steer(runId) {
      const state = working.get(runId);
      if (!state || state.waiting || !state.turn) return false;
      state.steered = true;
      state.turn.abort();
      return true;
    },
    stop(runId) {
      const run = getRun(db, runId);
      if (!run) return false;
      if (run.status === "queued") {
        setRun(db, runId, { status: "stopped", end_reason: "stopped", ended_at: Date.now() });
        if (run.ask_message_id) updateMessage(db, run.ask_message_id, { data: { dropped: true } });
        events.close(runId);
        return true;
      }
      const state = working.get(runId);
      if (!state) return false;
      state.stop.abort();
      gate.release(state);
      return true;
    },
    cancelQueued(runId, messageId) {
      setRun(db, runId, { status: "cancelled", end_reason: "cancelled", ended_at: Date.now() });
      updateMessage(db, messageId, { data: { cancelled: true } });
      events.close(runId);
    },
    message: (id) => getMessage(db, id),
  };
  Object.assign(engineRef, engine);
  engine.scheduler = createScheduler(context, engine);
  engine.onEnd((run) => {
    logRunToTaskel(context, run);
  });
  doSmallJobs(context, engine);
  return engine;
}
