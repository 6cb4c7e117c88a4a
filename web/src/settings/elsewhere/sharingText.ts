// What the memory pages say about the AI apps' connectors and about Grok
// Bot's chats.
export type Reach = { installed?: boolean; apps?: unknown };
export type SharingState = { on?: boolean; reach?: Record<string, Reach>; webhook_url?: string; key_set?: boolean };

const SHOWN_NAMES = 8;

export function reachLine(reach: Reach | undefined): string {
  if (!reach?.installed) return "Not on this computer";
  const names = Array.isArray(reach.apps) ? reach.apps.filter((name): name is string => typeof name === "string") : [];
  if (names.length === 0) return "No connectors added yet";
  const more = names.length - SHOWN_NAMES;
  return names.slice(0, SHOWN_NAMES).join(", ") + (more > 0 ? ` and ${more} more` : "");
}

export const GROK_BOT_MEMORY_LINE =
  "Not available yet: Grok Bot's chats would reach your memory through an MCP endpoint on Tavro's team server, which this version does not have.";

export const GROK_BOT_URL = "https://grokbot.app";
