// The user's decision on a prepared email, sent to the bots engine. A
// failure reaches the user as a notice and is thrown on, so the card or the
// ship card that asked keeps its state.
import type { EmailEdits as EmailFields } from "./emailEdits";
import { type BotsCall, errorText } from "../../api/commandCall";
import type { ShowToast } from "../../ui/toast";

export type EmailDecision = "send" | "discard" | "skip";

const KNOWN: Record<string, string> = { email_not_pending: "This draft was already handled." };

export function emailAction(call: BotsCall, toast: ShowToast, reload: () => void) {
  return async (messageId: number, action: EmailDecision, email?: EmailFields) => {
    try {
      return await call("bots_email", { message_id: messageId, action, ...(email ? { email } : {}) });
    } catch (e) {
      const raw = e instanceof Error ? e.message : "";
      const text = KNOWN[raw] ?? errorText(e);
      toast(text);
      throw new Error(text);
    } finally {
      reload();
    }
  };
}
