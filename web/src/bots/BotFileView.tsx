// A bot's own files: its instructions, memory and strategy notes, in the
// notes browser rooted at (and kept within) the bot's folder.
import { useState } from "react";
import { platformWords, revealPath } from "../ui";
import { useOtherScreens } from "../ui/otherScreens";
import { BotMark } from "../ui/BotMark";
import type { Bot } from "./data/useBotsData";

export function BotFileView({ bot, path, close, reveal = revealPath }: {
  bot: Bot & { folder: string };
  path?: string | null;
  close: () => void;
  reveal?: (path: string) => Promise<unknown>;
}) {
  const { NotesView } = useOtherScreens();
  const [open, setOpen] = useState<string | null>(path || `${bot.folder}/instructions.md`);
  const [tag, setTag] = useState<string | null>(null);
  const words = platformWords();
  return (
    <section className="b-file-view" aria-label={`${bot.name}'s files`}>
      <header className="bf-head">
        <button type="button" className="btn" onClick={close}>Back</button>
        <BotMark bot={bot} size={28} />
        <div>
          <h2>{`${bot.name}'s files`}</h2>
          <p>Instructions, memory and strategy files. Changes save as you type.</p>
        </div>
        <button type="button" className="link" onClick={() => void reveal(bot.folder).catch(() => {})}>{words.reveal}</button>
      </header>
      <NotesView root={bot.folder} scoped openNotePath={open} setOpenNotePath={setOpen} tagFilter={tag} setTagFilter={setTag} />
    </section>
  );
}
