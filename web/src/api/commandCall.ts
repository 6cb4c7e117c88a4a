// The one road from the page to the native program. Each call is answered by
// the demo world in demo mode, by the fallback table in a plain browser, and
// by the real command inside the desktop program.
import { demoAnswer } from "../demo/demoAnswers";
import { demoBotsAnswer } from "../demo/demoBots";
import { isDemoMode } from "./previewMode";
import { hasBridge, invoke } from "./bridge";
import { fallbackAnswer } from "../demo/fallbackAnswers";

export type CommandArgs = Record<string, unknown>;

/** True for the life of the page when it runs inside the desktop program. */
export const HAS_DESKTOP_SHELL: boolean = hasBridge();

// Answers are JSON from the native side whose shape each screen knows.
export type Answer = any;

export function callCommand(command: string, args: CommandArgs = {}): Promise<Answer> {
  if (isDemoMode()) return demoAnswer(command, args);
  if (!HAS_DESKTOP_SHELL) return Promise.resolve(fallbackAnswer(command));
  return invoke(command, args);
}

/** A call of a bots route as the screens get it, so that checks can answer in its place. */
export type BotsCall = (route: string, args?: Record<string, unknown>) => Promise<any>;

/** The text to show for a failed call: its own message, else a general one. */
export const errorText = (e: unknown) => (e instanceof Error && e.message ? e.message : "Something went wrong.");

export async function callBotsRoute(route: string, args: CommandArgs = {}): Promise<Answer> {
  if (isDemoMode()) return demoBotsAnswer(route, args);
  if (!HAS_DESKTOP_SHELL) throw new Error("Bots run inside the Tavro desktop app.");
  const answer = await invoke<Answer>("bots_call", { route, args });
  if (answer !== null && typeof answer === "object" && answer.ok === true) return answer.data;
  const error = answer !== null && typeof answer === "object" ? answer.error : undefined;
  throw new Error(typeof error === "string" && error !== "" ? error : "Something went wrong.");
}
