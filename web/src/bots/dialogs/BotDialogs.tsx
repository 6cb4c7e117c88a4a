// The dialogs that name, create, rename and delete bots. Each calls its
// route, shows the outcome in the toast and reloads the bot list, so the
// rail always shows what the server holds.
import { useState } from "react";
import { BotMark } from "../../ui/BotMark";
import { errorText, type BotsCall } from "../../api/commandCall";
import type { Bot } from "../data/useBotsData";
import type { ShowToast } from "../../ui/toast";
import { pickAndCreateCodeBot } from "./codeFolderBot";
import { Modal } from "./Modal";

export type DialogSeams = { call: BotsCall; toast: ShowToast; reloadBots: () => void };

const SUGGESTIONS = ["Sunny", "Pip", "Juniper", "Otto", "Maple", "Nova"];

export function NameBotDialog({ bot, seams, close }: { bot: Bot; seams: DialogSeams; close: () => void }) {
  const [text, setText] = useState(bot.name);
  const finish = async (name: string) => {
    await seams.call("bots_update", { id: bot.id, patch: { name } }).catch((e) => seams.toast(errorText(e)));
    await seams.call("bots_meta_set", { key: "name_prompt_done", value: "1" }).catch(() => {});
    close();
    seams.reloadBots();
  };
  const save = () => void finish(text.trim() || bot.name);
  const keep = () => void finish(bot.name);
  return (
    <Modal label="Name your bot" onClose={null} className="b-name-prompt">
      <BotMark bot={{ ...bot, name: text.trim() || bot.name }} size={80} />
      <h2>Name your bot</h2>
      <p>This is your everyday helper. It chats, remembers how you like things done and runs jobs for you on a schedule. Give it a name you like.</p>
      <input aria-label="Name" value={text} maxLength={40} autoFocus onFocus={(e) => e.currentTarget.select()}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter") save();
          if (e.key === "Escape") keep();
        }} />
      <div className="b-suggestions">
        {SUGGESTIONS.filter((s) => s !== text).slice(0, 4).map((s) => (
          <button key={s} type="button" className="chip" onClick={() => setText(s)}>{s}</button>
        ))}
      </div>
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={keep}>{`Keep "${bot.name}"`}</button>
        <button type="button" className="btn primary" onClick={save}>Save name</button>
      </div>
    </Modal>
  );
}

export function NewBotDialog({ seams, close, chosen, openImport }: {
  seams: DialogSeams;
  close: () => void;
  chosen: (botId: string) => void;
  openImport: () => void;
}) {
  const [name, setName] = useState("");
  const [role, setRole] = useState("");
  const [busy, setBusy] = useState(false);
  const blank = name.trim() === "";
  const create = async () => {
    if (blank || busy) return;
    setBusy(true);
    try {
      const answer = await seams.call("bots_create", { name: name.trim(), role: role.trim() });
      close();
      seams.reloadBots();
      if (typeof answer?.id === "string") chosen(answer.id);
    } catch (e) {
      seams.toast(errorText(e));
      setBusy(false);
    }
  };
  const fromFolder = async () => {
    const made = await pickAndCreateCodeBot(seams.call);
    if (!made) return;
    seams.toast(made.message);
    if (!made.botId) return;
    close();
    seams.reloadBots();
    chosen(made.botId);
  };
  const onEnter = (e: React.KeyboardEvent) => e.key === "Enter" && void create();
  return (
    <Modal label="New bot" onClose={close} className="b-new-bot">
      <h2>New bot</h2>
      <p>Give each kind of work its own bot, with its own instructions, memory, folder and scheduled tasks.</p>
      <BotMark bot={{ id: "new", name: name.trim() || "New bot" }} size={56} />
      <label>Name
        <input value={name} maxLength={40} autoFocus placeholder="For example: Scout" onChange={(e) => setName(e.target.value)}
          onKeyDown={(e) => (e.key === "Escape" ? close() : onEnter(e))} />
      </label>
      <label>What does it do?
        <input value={role} maxLength={120} placeholder="For example: Watches competitors and tells me what changed"
          onChange={(e) => setRole(e.target.value)} onKeyDown={onEnter} />
      </label>
      <p className="b-hint">You can change its look, instructions and what it may do later, in its details.</p>
      <button type="button" className="b-entry" onClick={() => void fromFolder()}>
        <strong>From a code folder</strong>
        <span>A bot that lives in your project and works on its own copy of it.</span>
      </button>
      <p className="b-hint">
        Already have bots in Grok Bot or skills in Claude?{" "}
        <button type="button" className="link" onClick={() => {
          close();
          openImport();
        }}>Import them</button>
      </p>
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={close}>Cancel</button>
        <button type="button" className="btn primary" disabled={blank || busy} onClick={() => void create()}>Create bot</button>
      </div>
    </Modal>
  );
}

export function RenameBotDialog({ bot, seams, close }: { bot: Bot; seams: DialogSeams; close: () => void }) {
  const [text, setText] = useState(bot.name);
  const save = async () => {
    const name = text.trim();
    close();
    if (!name) return;
    try {
      await seams.call("bots_update", { id: bot.id, patch: { name } });
      seams.toast(`Renamed to ${name}`);
    } catch (e) {
      seams.toast(errorText(e));
    }
    seams.reloadBots();
  };
  return (
    <Modal label={`Rename ${bot.name}`} onClose={close}>
      <h2>{`Rename ${bot.name}`}</h2>
      <input aria-label="Name" value={text} maxLength={40} autoFocus onFocus={(e) => e.currentTarget.select()}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter") void save();
          if (e.key === "Escape") close();
        }} />
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={close}>Cancel</button>
        <button type="button" className="btn primary" onClick={() => void save()}>Save name</button>
      </div>
    </Modal>
  );
}

export function DeleteBotDialog({ bot, seams, close, deleted }: {
  bot: Bot;
  seams: DialogSeams;
  close: () => void;
  deleted: (botId: string) => void;
}) {
  const go = async () => {
    close();
    try {
      await seams.call("bots_delete", { id: bot.id });
      deleted(bot.id);
      seams.toast(`Deleted ${bot.name}`);
    } catch (e) {
      seams.toast(errorText(e));
    }
    seams.reloadBots();
  };
  return (
    <Modal label={`Delete ${bot.name}?`} onClose={close}>
      <h2>{`Delete ${bot.name}?`}</h2>
      <p>Its chats stop and its folder moves to the bots trash, so you can still get it back.</p>
      <div className="dialog-actions">
        <button type="button" className="btn" autoFocus onClick={close}>Cancel</button>
        <button type="button" className="btn danger" onClick={() => void go()}>Delete</button>
      </div>
    </Modal>
  );
}
