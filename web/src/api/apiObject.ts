// The api object: one method per command the screens call, derived from the
// method table, plus the account and support methods that are written out.
import { cachedAccount } from "./accountCache";
import { API_METHODS, type CommandMethodName } from "./apiMethods";
import { type CommandMethod, deriveMethod } from "./deriveMethod";
import { submitSupport, supportChat, supportChatEscalate, supportChatStatus } from "./supportMethods";

const derived = Object.fromEntries(
  Object.entries(API_METHODS).map(([name, row]) => [name, deriveMethod(row)]),
) as Record<CommandMethodName, CommandMethod>;

export const api = {
  ...derived,
  cachedAccount,
  submitSupport,
  supportChatStatus,
  supportChat,
  supportChatEscalate,
};

/** Commands that the written-out methods call directly, by method. */
export const DIRECT_METHOD_COMMANDS: Readonly<Record<string, string>> = {
  supportChatStatus: "support_chat_status",
  supportChat: "support_chat",
  supportChatEscalate: "support_chat_escalate",
  submitSupport: "support_submit",
};
