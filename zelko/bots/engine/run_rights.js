// What a run may do is bounded by every run above it: a run started by
// another bot's ask answers to the run that asked, and that one to its own
// asker, so a bot that may only look, or that asks before each change,
// cannot have the work done by a bot that may do more.
import { levelOf } from "../permissions.js";
import { findBot } from "../store.js";
import { getRun } from "./runs_store.js";
import { parsed } from "../json.js";

// The deepest chain of asks a run may stand at the end of.
export const MAX_ASK_DEPTH = 3;

// The runs that asked for this one, nearest first, each with its bot read
// fresh; an asker that is gone counts as null.
export function askersOf(db, run) {
  const askers = [];
  let current = run;
  while (current?.asked_by && askers.length <= MAX_ASK_DEPTH) {
    const asked = parsed(current.asked_by, null);
    const askerRun = getRun(db, asked?.run_id);
    const askerBot = askerRun ? findBot(db, askerRun.bot_id) : null;
    if (!askerRun || !askerBot) {
      askers.push(null);
      break;
    }
    askers.push({ bot: askerBot, run: askerRun });
    current = askerRun;
  }
  return askers;
}

// True when the bot, or any run above this one, may only look. An asker
// that is gone leaves no rights to inherit, so nothing is changed.
export function looksOnly(db, bot, run) {
  return [{ bot }, ...askersOf(db, run)].some((link) => link === null || levelOf(link.bot.permissions) === "read_only");
}
