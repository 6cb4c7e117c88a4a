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

  async function ask(bot, run, call, state, tool, everyTime) {
    const id = `ap_${randomBytes(6).toString("hex")}`;
    const shown = tool.card(call.arguments);
    const card = { ...shown, tool: call.name, why: `${bot.name} wants to ${shown.label}.`, status: "pending" };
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

  return {
    // `state.tools` is the run's tool set (its own and its MCP servers'),
    // `state.folder` the folder its file tools work in.
    async run(bot, run, call, state) {
      const tools = state.tools ?? TOOLS;
      const tool = Object.hasOwn(tools, call.name) ? tools[call.name] : null;
      const context = { db, bot, run, botId: bot.id, runId: run.id, folder: state.folder ?? bot.folder, ...extra };
      const go = async () => ({ result: String(await runTool(call.name, call.arguments, context, tools)) });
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
    decide(id, decision, answer) {
      if (!DECISIONS.includes(decision)) throw new Error("unknown_decision");
      const row = db.prepare("SELECT * FROM bot_approvals WHERE id = ?").get(String(id));
      const resolve = waiting.get(String(id));
      if (!row || row.status !== "pending" || !resolve) throw new Error("approval_not_pending");
      const everyTime = changesMemory(row.tool) || JSON.parse(row.card).every_time === true;
      if ((decision === "always" || decision === "app") && everyTime) throw new Error("always_not_allowed");
      const status = GRANTED[decision] ? "approved" : decision === "edit" ? "edit_requested" : "denied";
      db.prepare(
        "UPDATE bot_approvals SET status = ?, decision = ?, decided_at = ? WHERE id = ? AND status = 'pending'",
      ).run(status, decision, Date.now(), row.id);
      waiting.delete(row.id);
      resolve({ decision, answer: typeof answer === "string" ? answer.trim() : undefined });
      return row;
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
