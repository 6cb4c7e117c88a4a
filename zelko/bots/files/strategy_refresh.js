// "Refresh files" of a bot's details: puts back the standard files missing
// from the bot's own folder. A file that is there is left exactly as it is,
// edited or not, and a project bot's folder is the user's code, so nothing
// is added to it.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../../core/atomic_file.js";
import { INSTRUCTIONS_FILE, MEMORY_FILE, requireBot, startingInstructions } from "../store.js";

function standardFiles(bot) {
  if (bot.project) return [];
  return [
    { name: INSTRUCTIONS_FILE, text: `${startingInstructions(bot)}\n` },
    { name: MEMORY_FILE, text: "" },
  ];
}

export function bots_strategy_refresh(params, { db }) {
  const bot = requireBot(db, params.id);
  const files = standardFiles(bot);
  const created = [];
  const kept = [];
  if (files.length) {
    fs.mkdirSync(bot.folder, { recursive: true });
    const root = fs.realpathSync(bot.folder);
    // Linked in only where nothing stands, not even a link, so no file is
    // overwritten and no write follows a link out of the folder.
    for (const file of files)
      (writeFileAtomic(path.join(root, file.name), file.text, { exclusive: true }) ? created : kept).push(file.name);
  }
  return { created, kept };
}

export const routes = { bots_strategy_refresh };
