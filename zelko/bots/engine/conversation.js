// What the model reads for one run: the bot's instructions and folder, what
// the user's memories and notes say about the ask, and the thread so far.
import { folderFileText } from "../files/folder_files.js";
import { attachedFilesNote } from "./attached.js";
import { parsed } from "../json.js";
import { recall } from "../memory.js";
import { MEMORY_FILE, readInstructions } from "../store.js";
import { OWN_BRIEF_INSTRUCTION } from "./reply_brief.js";

export const HISTORY_MESSAGES = 40;
// The rules file is the user's to write; a runaway one cannot crowd out the
// conversation.
const MEMORY_RULES_CHARS = 20_000;

// The bot's memory.md rules, as the user wrote or last saved them; a file
// that cannot be read (a link out of the folder, too large) gives none and
// the run goes on.
function memoryRules(bot) {
  try {
    return (folderFileText(bot.own_folder, MEMORY_FILE).text?.trim() ?? "").slice(0, MEMORY_RULES_CHARS);
  } catch {
    return "";
  }
}

function threadRows(db, run) {
  return db
    .prepare(
      "SELECT m.* FROM bot_messages m JOIN bot_runs r ON r.id = m.run_id " +
        "WHERE r.bot_id = ? AND r.thread = ? AND m.kind IS NULL ORDER BY m.id",
    )
    .all(run.bot_id, run.thread)
    .map((row) => ({ ...row, data: parsed(row.data) }));
}

function asTurn(row, places) {
  if (row.role === "user") {
    const files = Array.isArray(row.data.attachments) ? row.data.attachments.filter((f) => typeof f === "string") : [];
    return { role: "user", content: `${row.text}${attachedFilesNote(files, places)}` };
  }
  return row.text ? { role: "assistant", content: row.text } : null;
}

// The thread up to this run's reply, this run's tool rounds, then the
// messages folded into the run while it worked. `places` holds the run's
// tool folder and the bot's attachments folder.
export function conversationOf(db, run, rounds, places = {}) {
  const rows = threadRows(db, run).filter((row) => row.data.cancelled !== true && row.data.dropped !== true);
  const history = rows.filter((row) => row.id < run.reply_message_id).slice(-HISTORY_MESSAGES);
  const folded = rows.filter((row) => row.run_id === run.id && row.role === "user" && row.id > run.reply_message_id);
  const turn = (row) => asTurn(row, places);
  return [...history.map(turn), ...rounds, ...folded.map(turn)].filter(Boolean);
}

function noteName(file) {
  return file.split(/[\\/]/).pop().replace(/\.(md|markdown|txt|pdf)$/i, "");
}

// `ownBrief`: no small model writes briefs of long replies, so the bot
// writes its own.
export function systemPrompt(db, bot, run, { ownBrief = false } = {}) {
  const ask =
    db
      .prepare("SELECT text FROM bot_messages WHERE id = ?")
      .pluck()
      .get(run.ask_message_id ?? -1) ?? "";
  const known = recall(db, ask);
  const lines = [
    readInstructions(bot).trim() || `You are ${bot.name}. ${bot.role}`.trim(),
    "",
    `Your name is ${bot.name}. Your own folder holds your files; the file tools reach only that folder.`,
    "Tools that change something wait for the user's OK. If the user says no, carry on without it.",
  ];
  if (ownBrief) lines.push(OWN_BRIEF_INSTRUCTION);
  const rules = memoryRules(bot);
  if (rules) lines.push("", `Your rules from ${MEMORY_FILE}, kept by the user:`, rules);
  // What the notes say is not what the user said about themselves: each set
  // goes under its own heading, a note's memory with the note it came from.
  const fromNotes = known.memories.filter((m) => m.source);
  const told = known.memories.filter((m) => !m.source);
  if (fromNotes.length)
    lines.push("", "From your notes:", ...fromNotes.map((m) => `- ${m.fact} (${noteName(m.source)})`));
  if (told.length) lines.push("", "What you know about the user:", ...told.map((m) => `- ${m.fact}`));
  if (known.notes.length)
    lines.push(
      "",
      "From the user's notes:",
      ...known.notes.map((n) => `- ${n.title}: ${n.text.replace(/\s+/g, " ").slice(0, 300)}`),
    );
  return { role: "system", content: lines.join("\n") };
}
