// Which bot dialog the interface shows over itself.
import { OverlayPlaceholder } from "../../ui/Placeholder";
import type { Bot } from "../data/useBotsData";
import { DeleteBotDialog, type DialogSeams, NameBotDialog, NewBotDialog, RenameBotDialog } from "./BotDialogs";
import { IconPicker } from "./IconPicker";
import "./dialogs.css";

export type LayerKind = "newbot" | "name" | "icon" | "rename" | "delete";

export function BotLayer({ kind, bot, seams, close, chosen, deleted, openImport, label }: {
  kind: LayerKind;
  bot: Bot | null;
  seams: DialogSeams;
  close: () => void;
  chosen: (botId: string) => void;
  deleted: (botId: string) => void;
  openImport: () => void;
  label: string;
}) {
  if (kind === "newbot") return <NewBotDialog seams={seams} close={close} chosen={chosen} openImport={openImport} />;
  if (kind === "name" && bot) return <NameBotDialog bot={bot} seams={seams} close={close} />;
  if (kind === "rename" && bot) return <RenameBotDialog bot={bot} seams={seams} close={close} />;
  if (kind === "icon" && bot) return <IconPicker bot={bot} seams={seams} close={close} />;
  if (kind === "delete" && bot) return <DeleteBotDialog bot={bot} seams={seams} close={close} deleted={deleted} />;
  return <OverlayPlaceholder label={label} onClose={close} />;
}
