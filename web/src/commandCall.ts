// The one road from the page to the native program. Each call is answered by
// the demo world in demo mode, by the fallback table in a plain browser, and
// by the real command inside the desktop program.
import { demoAnswer } from "./demoAnswers";
import { demoBotsAnswer } from "./demoBots";
import { desktopBridge } from "./desktopBridge";
import { fallbackAnswer } from "./fallbackAnswers";
import { isDemoMode } from "./previewMode";

export type CommandArgs = Record<string, unknown>;

const bridge = desktopBridge();

/** True for the life of the page when it runs inside the desktop program. */
export const HAS_DESKTOP_SHELL: boolean = bridge !== null;

// Answers are JSON from the native side whose shape each screen knows.
export type Answer = any;

/** Invokes a command through the bridge, skipping the demo and fallback answers. */
export function invokeDirect(command: string, args: CommandArgs = {}): Promise<Answer> {
  if (!bridge) return Promise.reject(new Error("The desktop program is not here."));
  return bridge.invoke(command, args);
}

export function callCommand(command: string, args: CommandArgs = {}): Promise<Answer> {
  if (isDemoMode()) return demoAnswer(command, args);
  if (!bridge) return Promise.resolve(fallbackAnswer(command));
  return bridge.invoke(command, args);
}

export async function callBotsRoute(route: string, args: CommandArgs = {}): Promise<Answer> {
  if (isDemoMode()) return demoBotsAnswer(route, args);
  if (!bridge) throw new Error("Bots run inside the Tavro desktop app.");
  const answer = (await bridge.invoke("bots_call", { route, args })) as Answer;
  if (answer !== null && typeof answer === "object" && answer.ok === true) return answer.data;
  const error = answer !== null && typeof answer === "object" ? answer.error : undefined;
  throw new Error(typeof error === "string" && error !== "" ? error : "Something went wrong.");
}
