// A bot made from a code folder: the folder is asked for (the system picker
// in the desktop shell, a prompt in a plain browser) and sent to the server.
import { HAS_DESKTOP_SHELL } from "../../api";
import { chooseFolder } from "../../api/windowControls";
import type { BotsCall } from "../../api/commandCall";

export type CodeBotResult = { botId: string | null; message: string };

export async function askCodeFolder(): Promise<string | null> {
  if (HAS_DESKTOP_SHELL) return chooseFolder("Choose a code folder");
  return window.prompt("Code folder path");
}

/** Sends a chosen folder to the server; the message is the toast text, the bot id is set on success. */
export async function createCodeBot(call: BotsCall, path: string): Promise<CodeBotResult> {
  try {
    const answer = await call("bots_create_project", { path: path.trim() });
    const name = answer?.bot?.name ?? "Your bot";
    return {
      botId: typeof answer?.bot?.id === "string" ? answer.bot.id : null,
      message: answer?.project?.git
        ? `${name} is ready. Each thread works on its own copy of the code.`
        : `${name} is ready to work in that folder.`,
    };
  } catch (e) {
    const text = e instanceof Error ? e.message : "";
    return {
      botId: null,
      message: text.includes("could not be opened") ? "Drop a folder there to make a code bot for it." : text || "Something went wrong.",
    };
  }
}

/** Asks for a folder and makes a bot from it; null when the user chose none. */
export async function pickAndCreateCodeBot(call: BotsCall): Promise<CodeBotResult | null> {
  let path: string | null;
  try {
    path = await askCodeFolder();
  } catch (e) {
    return { botId: null, message: e instanceof Error && e.message ? e.message : "Could not open the folder picker." };
  }
  if (!path || !path.trim()) return null;
  return createCodeBot(call, path);
}
