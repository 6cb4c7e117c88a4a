// What the security log keeps of a bot's work: each tool it ran (what it
// opened, never what it read there) and each routine run's start and end.
import { recordAudit } from "../../account/audit_store.js";

const SUMMARY_LIMIT = 200;

// The place or question the tool was given, the part a person checking the
// log needs; contents and facts stay out of the log.
function summaryOf(args) {
  const named = args?.path ?? args?.query ?? args?.url ?? "";
  return typeof named === "string" ? named.slice(0, SUMMARY_LIMIT) : "";
}

const botActor = (bot) => ({ actorType: "agent", actorName: bot.name, targetType: "bot", targetLabel: bot.name });

export function toolCalled(db, bot, runId, call) {
  recordAudit(db, { action: "bot.tool.called", ...botActor(bot), detail: { tool: call.name, summary: summaryOf(call.arguments), run_id: runId } });
}

export function routineStarted(db, bot, runId, routine) {
  recordAudit(db, { action: "bot.run.started", ...botActor(bot), detail: { routine, run_id: runId } });
}

export function routineFinished(db, bot, run, routine) {
  recordAudit(db, {
    action: "bot.run.finished", ...botActor(bot), result: run.status === "error" ? "failure" : "success",
    detail: { routine, status: run.status, run_id: run.id },
  });
}
