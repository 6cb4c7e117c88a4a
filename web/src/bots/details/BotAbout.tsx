// The About section of a bot's details, folded at first: what it may do,
// which AI it uses, its live session and its folders.
import { chooseFolder } from "../../api/windowControls";
import { BotAiChoiceRow } from "../../settings/ai";
import type { AiBot } from "../../settings/ai/botAiOptions";
import type { BotsCall } from "../../api/commandCall";
import { Switch } from "./AppPermissions";
import { homeShort, type levelOf } from "./detailsModel";

export type AboutBot = AiBot & {
  folder?: string; live?: boolean; project?: { home?: string; git?: unknown; default_branch?: string } | null;
};
type Props = {
  bot: AboutBot;
  level: ReturnType<typeof levelOf>;
  open: boolean;
  onToggle: () => void;
  call: BotsCall;
  act: (run: () => Promise<unknown>, notice?: string) => void;
  onChanged?: () => void;
  onOpenFiles?: (path?: string) => void;
};

export function BotAbout({ bot, level, open, onToggle, call, act, onChanged, onOpenFiles }: Props) {
  const project = bot.project;
  // Only a server that runs live sessions names `live` in the bot's record.
  const liveOffered = typeof bot.live === "boolean";
  const chooseCode = async () => {
    const path = await chooseFolder("Choose the code folder").catch(() => null);
    if (path) act(() => call("bots_project_set", { id: bot.id, path }), "Code folder changed");
  };

  return (
    <section className="bd-section">
      <button type="button" className="bd-fold" aria-expanded={open} onClick={onToggle}>
        About {!open && <span className="bd-hint">{level.name}</span>}
      </button>
      {open && (
        <>
          <dl className="bd-about">
            <dt>Can do</dt><dd><b>{level.name}</b> <span className="bd-hint">{level.description}</span></dd>
          </dl>
          <BotAiChoiceRow bot={bot} call={call} onChanged={onChanged} />
          <dl className="bd-about">
            <dt>Live session</dt>
            <dd>
              {bot.live ? <>Chats open in a Claude Code terminal you can watch <code>{`Watch it: tmux attach -t tavro-${bot.id}`}</code></>
                : <>Off: each chat runs in the background {liveOffered && <span className="bd-hint">Turn on to see the conversation live in Terminal. Scheduled tasks stay in the background.</span>}</>}
              {liveOffered && <Switch on={Boolean(bot.live)} label="Live session in Claude Code" onFlip={() => {
                const live = !bot.live;
                act(async () => {
                  const answer = await call("bots_update", { id: bot.id, patch: { live } });
                  if (answer?.bot?.live !== live) throw new Error("The live session did not change.");
                }, live ? "Live session on" : "Live session off");
              }} />}
            </dd>
            {bot.folder && (
              <><dt>Folder</dt><dd>{homeShort(bot.folder)}{" "}
                {onOpenFiles && <button type="button" className="btn-link" onClick={() => onOpenFiles()}>Open</button>}</dd></>
            )}
            {project?.home && (
              <><dt>Code</dt><dd>{homeShort(project.home)}{project.git ? ` · ${project.default_branch || "main"} branch` : ""}{" "}
                <button type="button" className="btn-link" onClick={() => void chooseCode()}>Change</button></dd></>
            )}
          </dl>
        </>
      )}
    </section>
  );
}
