// Which bot dialog the interface shows over itself.
import type { Bot } from "../data/useBotsData";
import { DeleteBotDialog, type DialogSeams, NameBotDialog, NewBotDialog, RenameBotDialog } from "./BotDialogs";
import { IconPicker } from "./IconPicker";
import "./dialogs.css";

export type Layer = { kind: "newbot" } | { kind: "name" | "icon" | "rename" | "delete"; bot: Bot };

export function BotLayer({ layer, seams, close, chosen, deleted, openImport }: {
  layer: Layer;
  seams: DialogSeams;
  close: () => void;
  chosen: (botId: string) => void;
  deleted: (botId: string) => void;
  openImport: () => void;
}) {
  switch (layer.kind) {
    case "newbot": return <NewBotDialog seams={seams} close={close} chosen={chosen} openImport={openImport} />;
    case "name": return <NameBotDialog bot={layer.bot} seams={seams} close={close} />;
    case "rename": return <RenameBotDialog bot={layer.bot} seams={seams} close={close} />;
    case "icon": return <IconPicker bot={layer.bot} seams={seams} close={close} />;
    case "delete": return <DeleteBotDialog bot={layer.bot} seams={seams} close={close} deleted={deleted} />;
    default: {
      const unknown: never = layer;
      return unknown;
    }
  }
}
