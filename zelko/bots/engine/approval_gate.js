// Between the model's tool call and the tool: a call that changes something
// becomes an approval card, and the run waits (a promise) for the user's
// decision. "always" lets later calls of that tool through for this bot,
// "app" every call of the tool's app (it becomes a trusted app); the bot's
// or the thread's skip-approvals choice does the same. A bot of the level
// read_only changes nothing, whatever it was allowed. Some calls ask every
// time, whatever was allowed: those that change the memory, and those a
// tool marks itself (a hidden file). A run another bot asked for is let
// through only where every run above it would be too.
import { randomBytes } from "node:crypto";
import { addMessage, updateMessage } from "../threads/messages.js";
import { trustedApps } from "../permissions.js";
import { findBot, trustApp } from "../store.js";
import { askersOf, looksOnly } from "./run_rights.js";
import { TOOLS, runTool } from "./tools.js";

// How much of the exact command a card carries; the rest is kept with the
// approval and fetched whole when the user asks, so nothing is approved
// unseen while the cards the page polls stay small.
export const CARD_CHARS = 4000;
export const DECISIONS = ["once", "always", "app", "deny", "edit", "dismiss"];
const MAX_OPTIONS = 6;
const GRANTED = { once: true, always: true, app: true };
export const LOOK_ONLY_TEXT =
  "This bot may only look: it cannot change anything, so this was not done. Carry on without it.";

// The program's own tools that change the memory are approved one call at a
// time: "always" would let a model rewrite what the user knows unseen.
export function changesMemory(tool) {
  const own = !tool.startsWith("mcp__") || tool.startsWith("mcp__tavro");
  return own && /remember|forget|memor/i.test(tool);
}

function skipsApprovals(db, bot, run) {
  const mark = db
    .prepare(
      "SELECT value FROM bot_thread_marks WHERE bot_id = ? AND map = 'skips' AND run_id IN " +
        "(SELECT id FROM bot_runs WHERE bot_id = ? AND thread = ?) ORDER BY stamp DESC LIMIT 1",
    )
    .pluck()
    .get(bot.id, bot.id, run.thread);
  if (mark !== undefined) return JSON.parse(mark) === true;
  if (run.skip_approvals !== null) return run.skip_approvals === 1;
  return bot.skip_approvals;
}

// `extra` joins every tool's context (the engine's way to start other runs).
export function createApprovalGate({ db }, events, extra = {}) {
  const waiting = new Map();

  // A tool of an MCP server is also let through when its app is trusted.
  function granted(bot, run, name, tool) {
    const trusted = tool.app && trustedApps(bot.permissions).includes(tool.app);
    return (
      trusted ||
      skipsApprovals(db, bot, run) ||
      db.prepare("SELECT 1 FROM bot_tool_grants WHERE bot_id = ? AND tool = ?").get(bot.id, name) !== undefined
    );
  }

  function grantedAlong(bot, run, name, tool) {
    const links = [{ bot, run }, ...askersOf(db, run)];
    return links.every((link) => link !== null && granted(link.bot, link.run, name, tool));
  }

  async function ask(bot, run, call, state, tool, everyTime, given = null) {
    const id = `ap_${randomBytes(6).toString("hex")}`;
    const shown = tool.card(call.arguments);
    const why = given?.why || `${bot.name} wants to ${shown.label}.`;
    const card = { ...shown, tool: call.name, why, status: "pending" };
    if (everyTime) card.every_time = true;
    const whole = typeof card.command === "string" && card.command.length > CARD_CHARS ? card.command : null;
    if (whole !== null) Object.assign(card, { command: whole.slice(0, CARD_CHARS), command_chars: whole.length });
    const now = Date.now();
    const message = addMessage(
      db,
      {
        botId: bot.id,
        role: "bot",
        kind: "approval",
        runId: run.id,
        text: card.title,
        data: { approval_id: id, ...card },
      },
      now,
    );
    db.prepare(
      "INSERT INTO bot_approvals (id, bot_id, run_id, message_id, tool, card, status, created_at, whole_command) " +
        "VALUES (?, ?, ?, ?, ?, ?, 'pending', ?, ?)",
    ).run(id, bot.id, run.id, message.id, call.name, JSON.stringify(card), now, whole);
    const decided = new Promise((resolve) => waiting.set(id, resolve));
    state.waiting = id;
    events.emit(run.id, "approval", { id, tool: call.name });
    events.emit(run.id, "status", { text: "Waiting for your OK", bot_set: false, needs_you: true });
    const { decision, answer } = await decided;
    state.waiting = null;
    waiting.delete(id);
    events.emit(run.id, "status", { text: "Working", bot_set: false, needs_you: false });
    return { decision, answer, messageId: message.id };
  }

  // A question with choices waits like an approval; the user's picks are
  // the tool's answer.
  async function question(bot, run, call, state) {
    const args = call.arguments ?? {};
    const options = (Array.isArray(args.options) ? args.options : [])
      .filter((o) => typeof o === "string" && o.trim())
      .map((o) => o.trim().slice(0, 200))
      .slice(0, MAX_OPTIONS);
    const asked = typeof args.question === "string" ? args.question.trim().slice(0, 500) : "";
    if (!asked || options.length < 1) return { blocked: true, result: "A question needs its text and at least one choice." };
    const card = {
      title: asked,
      label: "ask you a question",
      question: asked,
      why: typeof args.why === "string" ? args.why.trim().slice(0, 500) : "",
      context: typeof args.context === "string" ? args.context.slice(0, CARD_CHARS) : "",
      options,
      ...(args.multi === true ? { mode: "multi" } : {}),
    };
    const tool = { card: () => card };
    const { decision, answer, messageId } = await ask(bot, run, call, state, tool, true, card);
    if (decision === "answer") {
      updateMessage(db, messageId, { data: { status: "answered", answer } });
      return { result: `The user answered: ${answer.join("; ")}` };
    }
    updateMessage(db, messageId, { data: { status: decision === "stopped" ? "superseded" : "denied", decision } });
    return { blocked: true, result: "The user did not answer. Carry on without it, or ask in your reply." };
  }

  // Pending cards the same bot asked with the same tool and command, folded
  // into one item: deciding one decides them all.
  function siblings(row) {
    const command = JSON.parse(row.card).command ?? null;
    return db
      .prepare("SELECT * FROM bot_approvals WHERE status = 'pending' AND bot_id = ? AND tool = ? AND id <> ?")
      .all(row.bot_id, row.tool, row.id)
      .filter((other) => (JSON.parse(other.card).command ?? null) === command && waiting.has(other.id));
  }

  function settle(row, decision, answer) {
    const status = decision === "answer" ? "answered" : GRANTED[decision] ? "approved" : decision === "edit" ? "edit_requested" : "denied";
    db.prepare(
      "UPDATE bot_approvals SET status = ?, decision = ?, decided_at = ? WHERE id = ? AND status = 'pending'",
    ).run(status, decision, Date.now(), row.id);
    const resolve = waiting.get(row.id);
    waiting.delete(row.id);
    resolve({ decision, answer });
  }

  return {
    // `state.tools` is the run's tool set (its own and its MCP servers'),
    // `state.folder` the folder its file tools work in.
    async run(bot, run, call, state) {
      const tools = state.tools ?? TOOLS;
      const tool = Object.hasOwn(tools, call.name) ? tools[call.name] : null;
      const context = { db, bot, run, botId: bot.id, runId: run.id, folder: state.folder ?? bot.folder, ...extra };
      const go = async () => ({ result: String(await runTool(call.name, call.arguments, context, tools)) });
      if (tool?.question) return question(bot, run, call, state);
      const asksAnyway = Boolean(tool?.asks?.(call.arguments ?? {}));
      if (!tool?.changes && !asksAnyway) return go();
      // Read fresh, so a permission changed while the run works counts at once.
      const now = findBot(db, bot.id) ?? bot;
      if (tool.changes && looksOnly(db, now, run)) return { blocked: true, result: LOOK_ONLY_TEXT };
      const everyTime = asksAnyway || changesMemory(call.name);
      if (!everyTime && grantedAlong(now, run, call.name, tool)) return go();
      const { decision, answer, messageId } = await ask(bot, run, call, state, tool, everyTime);
      if (decision === "app" && tool.app) trustApp(db, bot.id, tool.app);
      else if (decision === "always" || decision === "app")
        db.prepare("INSERT OR IGNORE INTO bot_tool_grants (bot_id, tool, granted_at) VALUES (?, ?, ?)").run(
          bot.id,
          call.name,
          Date.now(),
        );
      if (GRANTED[decision]) {
        updateMessage(db, messageId, { data: { status: "approved", decision } });
        return go();
      }
      if (decision === "edit") {
        updateMessage(db, messageId, { data: { status: "edit_requested", decision, edit_note: answer ?? "" } });
        return { blocked: true, result: `The user did not allow this yet and asks for changes: ${answer ?? ""}` };
      }
      const status = decision === "stopped" ? "superseded" : "denied";
      updateMessage(db, messageId, { data: { status, decision } });
      return { blocked: true, result: "The user said no to this. Do not try it again; carry on without it." };
    },
    // Records the user's decision once; a second decision, or one for a
    // card whose run is gone, answers approval_not_pending.
    // A question is answered with a list of its options.
    decide(id, decision, answer) {
      const row = db.prepare("SELECT * FROM bot_approvals WHERE id = ?").get(String(id));
      if (!row || row.status !== "pending") throw new Error("approval_not_pending");
      if (!waiting.has(row.id)) {
        // Nothing waits on it any more: it can only be cleared away.
        if (decision !== "dismiss") throw new Error("approval_not_pending");
        db.prepare("UPDATE bot_approvals SET status = 'superseded', decided_at = ? WHERE id = ?").run(Date.now(), row.id);
        return row;
      }
      if (TOOLS[row.tool]?.question && Array.isArray(answer) && (decision === undefined || decision === "other")) {
        const { options, mode } = JSON.parse(row.card);
        const picked = [...new Set(answer)].filter((a) => options.includes(a));
        if (picked.length === 0 || (mode !== "multi" && picked.length > 1)) throw new Error("answer_not_an_option");
        settle(row, "answer", picked);
        return row;
      }
      if (!DECISIONS.includes(decision)) throw new Error("unknown_decision");
      const everyTime = changesMemory(row.tool) || JSON.parse(row.card).every_time === true;
      if ((decision === "always" || decision === "app") && everyTime) throw new Error("always_not_allowed");
      const text = typeof answer === "string" ? answer.trim() : undefined;
      const folded = everyTime ? [] : siblings(row);
      settle(row, decision, text);
      for (const other of folded) settle(other, decision, text);
      return row;
    },
    isWaiting(id) {
      return waiting.has(String(id));
    },
    // The card's exact command whole, however long.
    wholeCommand(id) {
      const row = db.prepare("SELECT card, whole_command FROM bot_approvals WHERE id = ?").get(String(id));
      if (!row) throw new Error("approval_not_found");
      return row.whole_command ?? JSON.parse(row.card).command ?? "";
    },
    // A stopped run lets go of the card it waits on.
    release(state) {
      if (!state.waiting) return;
      db.prepare("UPDATE bot_approvals SET status = 'superseded' WHERE id = ?").run(state.waiting);
      waiting.get(state.waiting)?.({ decision: "stopped" });
    },
  };
}
