// The small jobs done when a run ends, by the model chosen under Small jobs:
// the first reply of a thread gets a title in a few words, a long reply the
// brief the chat shows above it, and a routine's reply a one-line summary,
// which the daily report lists. Without that model the plain title stays,
// the bot writes its own briefs, and the report takes the reply's first line.
import { errorText } from "../../core/reply.js";
import { choreModel } from "../models/chore_model.js";
import { firstAskOfThread, getMessage, updateMessage } from "../threads/messages.js";
import { LONG_REPLY_CHARS } from "./reply_brief.js";

const TITLE_CHARS = 40;
const SUMMARY_CHARS = 200;
const BRIEF_CHARS = 400;
const REPLY_CHARS = 8000;

const cleaned = (text, limit, ending = /["'“”]+$/) => {
  const line = (String(text).split("\n").find((l) => l.trim() !== "") ?? "").replace(/^["'“”]+/, "").replace(ending, "").trim();
  return line.length > limit ? `${line.slice(0, limit - 1)}…` : line;
};

export async function smallJobsAfterRun(context, run, { text }) {
  const reply = run?.reply_message_id ? getMessage(context.db, run.reply_message_id) : null;
  if (!reply || run.status !== "done") return;
  const wantsTitle = Boolean(reply.data?.title);
  const wantsSummary = run.kind === "job" && String(text ?? "").trim() !== "";
  const wantsBrief = !reply.data?.brief && String(text ?? "").trim().length >= LONG_REPLY_CHARS;
  if (!wantsTitle && !wantsSummary && !wantsBrief) return;
  const model = await choreModel(context);
  if (!model) return;
  const data = {};
  if (wantsTitle) {
    const ask = firstAskOfThread(context.db, run.bot_id, run.thread) ?? "";
    const title = cleaned(await model.ask(`Write a title of at most six words for a chat that starts with this request. Answer with the title only.\n\n${ask}`), TITLE_CHARS, /["'“”.]+$/);
    if (title) data.title = title;
  }
  if (wantsSummary) {
    const summary = cleaned(await model.ask(`Summarise this in one sentence of at most 25 words. Answer with the sentence only.\n\n${String(text).slice(0, REPLY_CHARS)}`), SUMMARY_CHARS);
    if (summary) data.summary = summary;
  }
  if (wantsBrief) {
    const brief = (await model.ask(`Write a brief of one to three sentences that says what matters in this reply, for a reader who may not open the rest. Answer with the brief only.\n\n${String(text).slice(0, REPLY_CHARS)}`)).trim();
    if (brief) data.brief = brief.length > BRIEF_CHARS ? `${brief.slice(0, BRIEF_CHARS - 1)}…` : brief;
  }
  if (Object.keys(data).length) updateMessage(context.db, reply.id, { data });
}

export function doSmallJobs(context, engine) {
  engine.onEnd((run, end) => {
    smallJobsAfterRun(context, run, end).catch((error) => context.log?.(`a small job failed: ${errorText(error)}`));
  });
}
