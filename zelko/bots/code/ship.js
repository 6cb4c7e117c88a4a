// The ship data of a bot: what its threads made for the outside world and
// that waits for the user's OK: e-mail drafts, content sets, the file edits
// of runs in the bot's folder, and the code copies with work on them.
import { shipContent } from "./content_sets.js";
import { copiesWithWork, copyFolders } from "./code_copies.js";
import { pendingEmail } from "./email.js";
import { fileRecord, runsWithEdits } from "../files/file_changes.js";
import { parsed } from "../json.js";
import { requireBot } from "../store.js";

function emailsOf(db, botId) {
  return db
    .prepare("SELECT * FROM bot_messages WHERE bot_id = ? AND kind = 'email' ORDER BY id")
    .all(botId)
    .map((row) => ({ ...row, data: parsed(row.data) }))
    .filter((row) => pendingEmail(row))
    .map((row) => {
      const { from, to, cc, subject, body, thread } = row.data.email;
      const reply = Array.isArray(thread) && thread.length > 0;
      return { message_id: row.id, run_id: row.run_id, reply, from, to, cc, subject, body };
    });
}

export async function bots_ship(params, { db }) {
  const bot = requireBot(db, params.id);
  const files = runsWithEdits(db, bot.id, { exceptFolders: copyFolders(db, bot.id) })
    .map((runId) => fileRecord(db, runId))
    .filter((record) => record.files.some((file) => !file.undone) || record.other.length);
  return { emails: emailsOf(db, bot.id), content: shipContent(db, bot.id), files, code: await copiesWithWork(db, bot) };
}
